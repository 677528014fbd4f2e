// Test-play: the game binary started as a child process with an argument vector (no shell),
// its standard error kept in a file, and its end reported from a waiting thread so the
// editor's window can sleep on its event queue meanwhile.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace korvalin {

class ChildGame {
 public:
  ChildGame() = default;
  ~ChildGame();
  ChildGame(const ChildGame&) = delete;
  ChildGame& operator=(const ChildGame&) = delete;

  // Starts `program` with `args` (argv[0] is the program), standard error into `errorFile`.
  // `onEnd` runs on the waiting thread when the child has ended. An error text, "" when started.
  std::string Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& errorFile, void (*onEnd)());
  bool Running() const { return running_; }
  // After the end: the exit status, or 128 + the signal that ended it.
  int Status() const { return status_; }
  // Joins the waiting thread; blocks until the child has ended.
  void Reap();

 private:
  pid_t pid_ = -1;
  std::atomic<bool> running_{false};
  std::atomic<int> status_{0};
  std::thread waiter_;
};

}  // namespace korvalin
