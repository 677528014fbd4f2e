// The menu window's logic: the saved name, "Jouer", "Quitter", its two one-tick timers.
// The real window (platform/sdl/sdl_menu) and the simulator drive these routines.
#include <iostream>

#include "core/filled.h"
#include "core/tr.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr const char* kDefaultName = "Joueur 1";
constexpr const char* kConfigFile = "\\config.txt";
constexpr const char* kIntroMusic = "\\musiques\\intro.mp3";
}  // namespace

const char* Game::MenuPrompt() const {
  return Tr(menuGreets ? N_("Bon jeu") : N_("Entrez votre nom"));
}

void Game::MenuLoad() {
  menuName = kDefaultName;
  menuPlayEnabled = false;
  menuGreets = false;
  // A missing or unreadable file is a first run: the default name, "Jouer" greyed.
  if (auto file = UserFileToRead(kConfigFile)) {
    if (auto lines = ReadTextLines(*file)) {
      // An empty file reads as an empty first line rather than failing the whole menu.
      // A hand-edited name longer than the box allows is cut, so the name the game records
      // always fits the high-score table.
      const std::string name = lines->empty() ? std::string() : lines->front();
      menuName = Utf8Prefix(name, kNameMaxChars);
      EnteredName = PlayerName = menuName;
      menuGreets = true;
      menuPlayEnabled = true;
    }
  }
  SetTimer(TimerId::MenuTimer2, true);
}

void Game::MenuNameChanged(const std::string& text) {
  // The box holds characters of the file's code page only, at most twelve of them.
  menuName = Utf8Prefix(Cp1252ToUtf8(Utf8ToCp1252(text)), kNameMaxChars);
  // Nothing greys "Jouer" again, not even typing the default name back.
  if (menuName != kDefaultName) menuPlayEnabled = true;
}

void Game::MenuJouer() {
  // The window calls this only while "Jouer" is enabled; the simulator's start presses it
  // regardless.
  if (menuRandomLevel) RandomLevels = true;
  MenuApplySet();
  // Rewritten from scratch on every "Jouer", through a temporary file and a rename, so a
  // crash never leaves it empty. A folder that cannot be written does not stop the game: the
  // typed name is used for this run and only the memory of it is lost.
  std::string failure;
  if (auto path = UserFileToWrite(kConfigFile, failure))
    failure = WriteTextLinesAtomically(*path, {menuName});
  if (!failure.empty())
    std::cerr << "korvalin: "
              << Filled(Tr("le nom du joueur n'est pas enregistré : {1}"), {failure}) << '\n';
  PlayerName = menuName;
  EnteredName = PlayerName;
  SetTimer(TimerId::MenuTimer1, true);
}

void Game::MenuQuitter() {
  CloseMusic();
  throw ProgramEnd{0};
}

void Game::OnMenuStartTimer() {
  StartStep();
}

void Game::OnMenuMusicTimer() {
  SetTimer(TimerId::MenuTimer2, false);
  MusicOn = startSwitches.music;
  SoundOn = startSwitches.sound;
  PlayMusic(kIntroMusic);  // silent when the player left the music off
}

}  // namespace korvalin
