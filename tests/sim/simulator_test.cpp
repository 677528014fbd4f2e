/*
 * Checks that a script line the simulator cannot carry out ends the run with status 2 and a
 * message naming that line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim_runner.h"

namespace korvalin {
namespace {

TEST(Simulator, BadLinesNameTheirNumberAndExitWithTwo) {
  struct Case {
    const char* script;
    const char* want;
  } cases[] = {
      {"# comment\n\nfly 3\n", "line 3: unknown command \"fly\""},
      {"mouse 3\nkey F13\n", "line 2: unknown key \"F13\""},
      {"frames 2\n", "line 1: frames before start"},
      {"set Nothing 3\n", "line 1: cannot set Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SimRunner sim(KORVALIN_PROGRAM_DIR, 1);
    std::istringstream in(c.script);
    std::ostringstream out, err;
    EXPECT_EQ(sim.Run(in, out, err), 2);
    EXPECT_NE(err.str().find(c.want), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace korvalin
