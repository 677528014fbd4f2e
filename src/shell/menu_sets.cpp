// The menu's choice of level set, and test-play, which starts a set at once without the menu.
#include <iostream>

#include "core/filled.h"
#include "core/tr.h"
#include "data/settings.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr const char* kSetKey = "level_set";
constexpr const char* kDefaultSetName = "Korvalin";
constexpr const char* kTesterName = "Testeur";
}  // namespace

void Game::MenuLoadSets(const std::vector<LevelSetInfo>& sets) {
  menuSets.clear();
  menuSetChoice = 0;
  // A set started in the editor without a first level yet cannot be played: not offered.
  for (const LevelSetInfo& s : sets)
    if (HoldsLevelSet(s.folder)) menuSets.push_back(s);
  const auto remembered = settings ? settings->Get(kSetKey) : std::nullopt;
  if (!remembered || remembered->empty()) return;
  // A remembered set that is gone leaves the game's own levels chosen.
  for (std::size_t i = 0; i < menuSets.size(); ++i)
    if (menuSets[i].name == *remembered) menuSetChoice = i + 1;
}

std::string Game::MenuSetLabel() const {
  const std::string label = Tr("Niveaux : ");
  if (!menuSetFixed.empty()) return label + menuSetFixed;
  if (menuSetChoice == 0 || menuSetChoice > menuSets.size()) return label + kDefaultSetName;
  return label + menuSets[menuSetChoice - 1].name;
}

void Game::MenuCycleSet(int step) {
  if (!MenuSetsChangeable()) return;
  const auto count = static_cast<long>(menuSets.size()) + 1;
  const long next = (static_cast<long>(menuSetChoice) + step % count + count) % count;
  menuSetChoice = static_cast<std::size_t>(next);
}

void Game::MenuApplySet() {
  // --levels has chosen for this run; with no set of the player's own there is no choice.
  if (!MenuSetsChangeable()) return;
  const bool own = menuSetChoice >= 1 && menuSetChoice <= menuSets.size();
  LevelSetPath = own ? menuSets[menuSetChoice - 1].folder : std::filesystem::path();
  if (settings == nullptr) return;
  // Like the name, a choice that cannot be remembered still plays.
  const std::string failure = settings->Set(kSetKey, own ? menuSets[menuSetChoice - 1].name : "");
  if (!failure.empty())
    std::cerr << "korvalin: "
              << Filled(Tr("le choix de niveaux n'est pas enregistré : {1}"), {failure}) << '\n';
}

void Game::TestPlayStart() {
  MenuLoad();
  if (!menuGreets) menuName = kTesterName;
  PlayerName = EnteredName = menuName;
  // No intro piece: sound and music as the menu's first tick leaves them (the player's kept
  // switches), the start step next.
  SetTimer(TimerId::MenuTimer2, false);
  MusicOn = startSwitches.music;
  SoundOn = startSwitches.sound;
  SetTimer(TimerId::MenuTimer1, true);
}

}  // namespace korvalin
