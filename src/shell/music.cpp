// Music through the media-control commands, and the watchdog that loops it: the media service
// plays a piece once, so once a second the position is asked for, and when it has not moved
// since the tick before the piece starts again from its beginning.
#include "audio/audio_paths.h"
#include "data/paths.h"
#include "shell/game.h"

namespace korvalin {

namespace {

// The game window's handle as the media service is told it; nothing is ever drawn through it.
constexpr int kGameWindowHandle = 1;

std::string Command(Game& g, const std::string& text) {
  g.musicLog.push_back(text);
  return g.sys.media.Send(text);
}

std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

void Game::PlayMusic(const std::string& path) {
  if (!MusicOn) return;
  // The intro comes as the program folder followed by its game name, a level's piece as the
  // game name its file gives; both are looked up below the program folder, and a name that
  // would leave it is as silent as a missing file. Blanks around the name are not part of it:
  // the media command line never passed them on.
  std::string game = TrimBlanks(path);
  if (auto below = GameNameBelow(AppPath, game)) game = *below;
  if (!IsSafeGameName(game)) return;
  // A level set may carry pieces of its own; whatever it lacks comes from the game.
  const std::filesystem::path file = SetOrGameFile(game).value_or(GamePath(game));
  if (!sys.media.HasFile(file)) return;
  Command(*this, "close sequence");
  Command(*this, "open " + file.string() + " alias sequence");
  EnsureGameWindow();
  Command(*this, "Window sequence handle " + std::to_string(kGameWindowHandle));
  Command(*this, "play sequence");
  SetTimer(TimerId::Timer_Midi, true);
}

void Game::CloseMusic() {
  Command(*this, "close sequence");
}

void Game::OnMusicTimer() {
  MusicPosition = PositionAnswer(Command(*this, "status sequence position"));
  // Kept on purpose: with no piece open both answers are empty and so equal, and the restart
  // commands go out at every tick and fail without a sound.
  if (TrimAtNul(MusicPosition) == TrimAtNul(PreviousMusicPosition)) {
    Command(*this, "seek sequence to start");
    Command(*this, "play sequence");
  }
  PreviousMusicPosition = MusicPosition;
}

}  // namespace korvalin
