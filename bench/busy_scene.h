// The busiest screen the game can show, held still so that one frame pass can be timed: 300
// bricks of mixed codes with gear bricks among them, all twelve capsules falling, the three
// explosions, stars, hazard, visitor, banner and the head-up row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "display/display.h"
#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin::bench {

// The built default content, or the folder named by KORVALIN_PROGRAM_DIR.
std::filesystem::path ContentDir();

// The text of a level of `bricks` bricks (at most 300) on a grid of 17 columns, codes mixed,
// every ninth brick a gear.
std::string BusyLevelText(int bricks);

// A program folder of its own: the default content linked in, the busy level as level 1.
class BusyPack {
 public:
  explicit BusyPack(const std::filesystem::path& content);
  ~BusyPack();
  BusyPack(const BusyPack&) = delete;
  BusyPack& operator=(const BusyPack&) = delete;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A game on a virtual clock. With `draw` the frames are composed in a software back buffer as
// in the window (no draw records); without it the display draws nothing (the rules alone).
class BenchGame {
 public:
  BenchGame(const std::filesystem::path& programDir, bool draw);

  // The menu's start, the start screen, the catalogue, then the first pass loads level 1.
  void Start();
  // Puts the busy scene back: bricks 1..`bricks` present with their first codes, capsules,
  // explosions, hazard, visitor and ball where they draw but touch nothing. `pass` alternates
  // the hazard with its explosion, which the rules never show together.
  void Arm(int bricks, std::uint64_t pass);
  // One frame pass; the logs of what sounded are dropped as the game binary drops them.
  void Pass();

  std::unique_ptr<Display> display;

 private:
  HeadlessGame headless_;

 public:
  VirtualClock& clock = headless_.clock;
  ScriptInput& input = headless_.input;
  Game& game = headless_.game;
};

}  // namespace korvalin::bench
