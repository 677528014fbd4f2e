// Runs the real game code from a script, with a virtual clock, no window and no sound device.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "display/soft_display.h"
#include "platform/headless/headless_game.h"
#include "replay/recorder.h"
#include "shell/game.h"

namespace korvalin {

// korvalin-sim --replay: plays a replay headless and prints its final score, level and passes;
// with `verify`, a final score other than it fails. Returns the process status.
int ReplayHeadless(const std::filesystem::path& dataDir, std::filesystem::path levelSet,
                   const std::filesystem::path& file, const std::optional<long>& verify,
                   std::ostream& out, std::ostream& err);

class SimRunner {
 public:
  SimRunner(const std::filesystem::path& dataDir, std::uint64_t seed);
  // Runs the whole script; returns the process status (0, 1 after a failure, 2 on a bad line).
  int Run(std::istream& script, std::ostream& out, std::ostream& err);
  // One line; returns -1 to go on, or a status to stop with.
  int Execute(const std::string& line, int lineNumber, std::ostream& out, std::ostream& err);

  SoftDisplay display;
  ScriptInput input;
  // Every game of a script may be recorded (the `record FILE` command).
  replay::Recorder recorder{input};

 private:
  HeadlessGame headless_;  // pieces play in the virtual time of its clock

 public:
  VirtualClock& clock = headless_.clock;
  ClockMedia& media = headless_.clockMedia;
  Game& game = headless_.game;

 private:
  int RunFrames(long n);
  int Fail(int lineNumber, const std::string& why, std::ostream& err);
  bool Set(const std::string& field, const std::string& value);
  std::filesystem::path recordTo_;
  std::string recordError_;
};

}  // namespace korvalin
