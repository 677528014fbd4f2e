// A Game on stand-ins, for the tests, the tools, the benchmarks and the fuzzers: a virtual
// clock, no window, no sound device. Each stand-in is the one held here unless the caller gives
// its own (a display that draws, a replay's input...), which must then outlive the game.
#pragma once

#include <cstdint>

#include "core/clock.h"
#include "display/display.h"
#include "platform/headless/clock_media.h"
#include "platform/headless/headless.h"
#include "shell/game.h"

namespace korvalin {

struct StandIns {
  Display* display = nullptr;
  SoundOut* sound = nullptr;
  MediaService* media = nullptr;
  InputSource* input = nullptr;
  // Without a media service of the caller's: pieces "play" in the clock's time (clockMedia)
  // rather than every query answering nothing (media).
  bool clockMusic = false;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(std::uint64_t seed = 1, StandIns own = {})
      : game(Services{own.display != nullptr ? *own.display : display,
                      own.sound != nullptr ? *own.sound : sound,
                      own.media != nullptr ? *own.media
                      : own.clockMusic     ? static_cast<MediaService&>(clockMedia)
                                           : media,
                      clock, own.input != nullptr ? *own.input : input},
             seed) {}
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  NullDisplay display;
  SilentSound sound;
  SilentMedia media;
  VirtualClock clock;
  ClockMedia clockMedia{clock};
  ScriptInput input;
  Game game;
};

}  // namespace korvalin
