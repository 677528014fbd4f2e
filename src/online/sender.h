// Sends the outbox's games on a thread of its own, so a pass never waits for the network:
// what earlier runs left first, then each game as it ends. A server away or busy means a
// longer wait before the next try (its Retry-After when it gives one); a game it turns down
// is set aside with its reason. Quitting stops it within about a second.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "online/outbox.h"

namespace korvalin::online {

struct SenderSetup {
  std::filesystem::path outbox;
  std::string server;  // as NormalServerAddress keeps it
  std::string key;
  long verdictWaitMs = 2500;  // how long a game just ended is watched for its verdict
  long firstRetryMs = 2000;   // doubled at each failure in a row, up to longestRetryMs
  long longestRetryMs = 120000;
  // One line for the player's terminal about a game set aside or a server away (never the
  // key); called from the sender's thread.
  std::function<void(const std::string&)> note;
};

// The wait before the next try after `failures` in a row: `firstMs` doubled each time, up to
// `longestMs`, and never shorter than the server's Retry-After (seconds; -1: none).
long RetryWaitMs(int failures, long retryAfterSeconds, long firstMs, long longestMs);

class Sender {
 public:
  explicit Sender(SenderSetup setup);
  ~Sender();
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  // A game just ended: kept in the outbox, then sent. False, with the reason in `why`, when it
  // could not be kept.
  bool Post(const std::string& bytes, std::string& why);

  // What became of the last game posted in this run, in one French line; empty before any.
  std::string LastLine() const;

  // True once nothing waits in the outbox and the last game's line is final, within `ms`.
  bool WaitSettled(long ms);

  void Stop();

 private:
  void Run();
  bool Pause(long ms);  // false: stopping
  void SendWaiting();
  void SetLine(const std::string& name, const std::string& line, bool final);

  SenderSetup setup_;
  Outbox outbox_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool posted_ = false;
  bool settled_ = false;
  std::string fresh_;  // the last game posted in this run
  std::string line_;
  std::atomic<int> failures_{0};
  std::string awayLine_;  // why the last try failed, for a game posted while we wait
  std::chrono::steady_clock::time_point notBefore_{};
  std::thread thread_;
};

}  // namespace korvalin::online
