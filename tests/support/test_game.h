// A fresh game with a virtual clock, no window and no sound device.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin::testing {

struct TestGame : HeadlessGame {
  TestGame();
  // Every catalogue surface exists with the size the rules expect, without any file.
  void AssumeCatalogue();
  // The start values the menu's start step gives, then NewGameSetup; no frame loop.
  void StartValues();
  // The files of the sounds played since the last call.
  std::vector<std::string> TakeSounds();
};

}  // namespace korvalin::testing
