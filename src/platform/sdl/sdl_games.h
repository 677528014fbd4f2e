// The game on SDL: the menu, then games until the program ends; every game is recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "data/settings.h"
#include "data/user_files.h"
#include "shell/game.h"
#include "shell/kept_settings.h"
#include "shell/launch.h"

namespace korvalin {

class FrameDigest;
class RealPacer;
class SdlWindow;
class SoftDisplay;
class VirtualClock;

// What a run plays: the game's content, the level set (empty: the game's own levels), the
// command line, the player's folders and kept settings.
struct Launch {
  std::filesystem::path folder, levelSet;
  const CommandLine& cl;
  UserFolders user;
  Settings& settings;
  PlayerSwitches kept;
  std::string gameVersion;  // written into every replay
  // With online play on: takes a finished game's replay to send it, and tells what became of
  // the last one (a line for the game-over screen). Both empty offline.
  std::function<void(const std::string& replay)> sendGame;
  std::function<std::string()> sentGameLine;
};

// Runs the menu (or, for --test-play, level 1 at once) and the games that follow; keeps their
// replays and the player's switches. Returns the process status.
int PlayGames(const Launch& launch, Services services, SdlWindow& window, SoftDisplay& display,
              VirtualClock& clock, RealPacer& pacer, FrameDigest& digest);

}  // namespace korvalin
