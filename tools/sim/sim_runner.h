// Runs the real game code from a script, with a virtual clock, no window and no sound device.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "data/user_files.h"
#include "display/soft_display.h"
#include "platform/headless/headless_game.h"
#include "replay/recorder.h"
#include "shell/game.h"

namespace korvalin {

// korvalin-sim --replay: plays a replay headless and prints its final score, level and passes;
// with `verify`, a final score other than it, or a file cut short, fails. Returns the process
// status. It writes nothing into the program folder (the colour background goes to a temporary
// folder).
int ReplayHeadless(const std::filesystem::path& dataDir, std::filesystem::path levelSet,
                   const std::filesystem::path& file, const std::optional<long>& verify,
                   std::ostream& out, std::ostream& err);

// korvalin-sim SCRIPT: runs a script on `dataDir` (with `levelSet`, empty for the game's own
// levels) and returns the process status. The program folder is only read: the player's files
// of the run (config.txt, Hscore.kvx) and the colour background go to a temporary folder.
int RunScript(const std::filesystem::path& dataDir, const std::filesystem::path& levelSet,
              std::uint64_t seed, std::istream& script, std::ostream& out, std::ostream& err);

class SimRunner {
 public:
  // The colour background goes to a temporary folder of the runner's own; the player's files
  // (config.txt, Hscore.kvx) stay in `dataDir` unless game.UserPath is set.
  SimRunner(const std::filesystem::path& dataDir, std::uint64_t seed);
  // Runs the whole script; returns the process status (0, 1 after a failure, 2 on a bad line).
  int Run(std::istream& script, std::ostream& out, std::ostream& err);
  // One line; returns -1 to go on, or a status to stop with.
  int Execute(const std::string& line, int lineNumber, std::ostream& out, std::ostream& err);

  TemporaryFolder scratch;  // declared first: removed once the game is gone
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
