// korvalin --replay: a recorded game in the window, with its sounds and music. The viewer's
// keys steer the replay and never reach the game.
#pragma once

#include <filesystem>
#include <string>

#include "core/input.h"
#include "data/user_files.h"
#include "replay/viewer_controls.h"
#include "shell/game.h"

namespace korvalin {
class FrameDigest;
class RealPacer;
class SdlWindow;
}  // namespace korvalin

namespace korvalin::replay {

struct ViewerSetup {
  std::string what;  // "last", "best" or a file, as --replay takes it
  std::filesystem::path programFolder;
  std::filesystem::path levelSet;  // --levels, empty for none
  UserFolders user;
  std::string gameVersion;
};

// Finds, checks and plays the replay; returns the process status: 1 for a replay refused or
// one that drifts from its record, else 0. One line on standard error says why it stopped
// early; a whole replay's end goes to standard output. Nothing is written into the program
// folder: the colour background goes to the player's cache folder, else a temporary one.
int WatchReplay(const ViewerSetup& setup, Services services, SdlWindow& window, RealPacer& pacer,
                FrameDigest& digest);

}  // namespace korvalin::replay
