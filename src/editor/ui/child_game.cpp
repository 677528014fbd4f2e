/*
 * Runs the game as a child process and waits for it on a thread. Start spawns it and hands its pid
 * to the waiter, which stores the status, clears running_ and calls onEnd. Reap joins that thread,
 * which must happen before waiter_ is assigned again or destroyed.
 */
#include "child_game.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "core/tr.h"
#include "editor/file_ops.h"

extern char** environ;

namespace korvalin {

ChildGame::~ChildGame() {
  // The editor is closing while the game runs: the game goes with it.
  if (running_ && pid_ > 0) ::kill(pid_, SIGTERM);
  Reap();
}

std::string ChildGame::Start(const std::filesystem::path& program,
                             const std::vector<std::string>& args,
                             const std::filesystem::path& errorFile, void (*onEnd)()) {
  if (running_) return Tr("le jeu tourne déjà");
  Reap();
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0) return Impossible(N_("de lancer"), program, std::strerror(error));
  pid_ = pid;
  running_ = true;
  waiter_ = std::thread([this, pid, onEnd] {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Exit code 3 gives 3, an end by SIGTERM (15) gives 143, and 127 also stands for a failed
    // waitpid. The status is stored before running_ is cleared, so whoever sees the game ended
    // reads its final status.
    status_ = got < 0 ? 127 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    running_ = false;
    if (onEnd != nullptr) onEnd();
  });
  return {};
}

void ChildGame::Reap() {
  if (waiter_.joinable()) waiter_.join();
}

}  // namespace korvalin
