// `korvalin --submit FILE|last|best`: one game sent now, its verdict awaited a bounded time.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace korvalin::online {

struct SubmitSetup {
  std::string server;
  std::string key;
  std::filesystem::path replay;
  std::filesystem::path outbox;  // told of the game, so the background sender skips it
  long verdictWaitMs = 10000;
};

// Prints the verdict and the game's page on `out`; a failure is one line on `err` naming the
// file. Returns the process status: 0 when the server took the game, 1 otherwise.
int SubmitGame(const SubmitSetup& setup, std::ostream& out, std::ostream& err);

}  // namespace korvalin::online
