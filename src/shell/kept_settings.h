// The player's switches kept between runs in the settings file: sound (F4), music (F5), the
// control mode (F3), the frame-rate display (F10) and full screen (Alt+Enter).
#pragma once

#include <optional>
#include <string>

#include "data/settings.h"
#include "shell/game.h"

namespace korvalin {

// The kept switches; a missing or unknown value keeps its default.
PlayerSwitches ReadSwitches(const Settings& settings);

// Watches the switches after each pass and writes those that changed.
class SwitchKeeper {
 public:
  explicit SwitchKeeper(Settings& settings) : settings_(settings) {}

  // The switches as the game and its window have them now (`fullscreen` empty while no game
  // window is open). The first look only notes them: a run started with --windowed keeps
  // nothing until the player switches. Returns the reason of a failed write, once; the game
  // goes on with its switches either way.
  std::string Observe(const Game& game, std::optional<bool> fullscreen);

 private:
  Settings& settings_;
  std::optional<PlayerSwitches> seen_;
  std::optional<bool> seenFullscreen_;
  bool failed_ = false;
};

}  // namespace korvalin
