// The two sound-effect channels: the file channel (PlayWav) and the buffer channel
// (LoadSoundBuffer + PlaySoundBuffer). Both are silent while SoundOn is off and skip a missing
// file; neither waits for its sound.
#include "audio/audio_paths.h"
#include "data/paths.h"
#include "shell/game.h"

namespace korvalin {

void Game::PlayWav(const std::string& name) {
  if (!SoundOn) return;
  const std::string game = "\\sons\\" + name;
  if (!IsSafeGameName(game)) return;
  const std::filesystem::path file = GamePath(game);
  if (!sys.sound.HasFile(file)) return;
  // A file that cannot be played is as silent as a missing one.
  if (sys.sound.PlayFile(file.string())) soundLog.push_back({false, name});
}

void Game::LoadSoundBuffer(const std::filesystem::path& path) {
  // Whatever happens below, the PlaySoundBuffer that follows plays only what this call loads.
  bufferLoaded = false;
  if (!SoundOn) return;
  // Callers name the file as the program folder followed by a game name; the game name is
  // looked up like every other game path (any letter case, backslashes).
  std::filesystem::path file = path;
  std::string logged = path.string();
  if (auto game = GameNameBelow(AppPath, path.string())) {
    if (!IsSafeGameName(*game)) return;
    file = GamePath(*game);
    logged = *game;
  }
  if (!sys.sound.HasFile(file)) return;
  if (!sys.sound.LoadBuffer(file.string())) return;
  bufferLoaded = true;
  bufferFile = logged;
}

void Game::PlaySoundBuffer() {
  if (!SoundOn) return;
  // Nothing loaded just before: nothing new is heard, an older buffer sound plays on.
  if (!bufferLoaded) return;
  sys.sound.PlayBuffer();
  soundLog.push_back({true, bufferFile});
}

}  // namespace korvalin
