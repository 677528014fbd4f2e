// The verification threads: each takes a pending game from the store on a lease, plays it
// again with the game's rules and writes the verdict, or gives the game back to be tried later
// (out of budget, an unexpected failure). A worker that dies mid-game holds its lease until it
// runs out, and then another takes the game.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/set_folders.h"
#include "server/store.h"

namespace korvalin::server {

struct WorkerSetup {
  std::filesystem::path content;  // the game's own
  std::string gameVersion;
  int threads = 1;
  std::int64_t leaseSeconds = 120;
  int idleMillis = 200;    // how often an idle worker asks the store again
  double maxSeconds = 30;  // one attempt's budget
  std::function<void(const std::string&)> log;
};

class Workers {
 public:
  Workers(Store& store, SetFolders& sets, WorkerSetup setup);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // A game was just accepted here: an idle worker looks now rather than at its next poll.
  void Wake();
  // Each worker finishes the game in hand and ends.
  void Stop();

 private:
  void Run(int index);
  // One game taken and settled; false when none waits.
  bool WorkOnce(const std::string& name);

  Store& store_;
  SetFolders& sets_;
  WorkerSetup setup_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;
};

}  // namespace korvalin::server
