#include "server/workers.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <exception>

#include "server/verify.h"

namespace korvalin::server {

namespace {

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "host";
  return name;
}

}  // namespace

Workers::Workers(Store& store, SetFolders& sets, WorkerSetup setup)
    : store_(store), sets_(sets), setup_(std::move(setup)) {
  for (int i = 0; i < setup_.threads; ++i) threads_.emplace_back([this, i] { Run(i); });
}

Workers::~Workers() {
  Stop();
}

void Workers::Wake() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

void Workers::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void Workers::Run(int index) {
  // Unique among the machines sharing a database: the lease's token says whose it is anyway.
  const std::string name =
      HostName() + ":" + std::to_string(::getpid()) + ":" + std::to_string(index);
  while (!stopping_) {
    bool worked = false;
    try {
      worked = WorkOnce(name);
    } catch (const std::exception& e) {
      setup_.log("worker " + std::to_string(index) + ": " + e.what());
    }
    if (worked) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(setup_.idleMillis),
                   [this] { return woken_ || stopping_.load(); });
    woken_ = false;
  }
}

bool Workers::WorkOnce(const std::string& name) {
  const auto lease = store_.TakeWork(name, Now(), setup_.leaseSeconds);
  if (!lease) return false;
  Outcome outcome;
  std::string why;
  try {
    VerifyOptions options;
    options.content = setup_.content;
    options.gameVersion = setup_.gameVersion;
    options.maxSeconds = setup_.maxSeconds;
    bool ready = true;
    if (lease->set != "default") {
      const auto folder = sets_.Folder(lease->set, why);
      if (folder) {
        options.setFolder = *folder;
      } else {
        ready = false;
        outcome.retry = true;
      }
    }
    if (ready) {
      outcome = VerifyReplay(lease->bytes, options);
      if (outcome.retry) why = outcome.verdict.reason;
    }
  } catch (const std::exception& e) {
    outcome.retry = true;
    why = e.what();
  }
  const std::string game = "game " + std::to_string(lease->id);
  if (outcome.retry) {
    if (why.empty()) why = "unexpected failure";
    store_.Release(*lease, why);
    setup_.log(game + ": attempt " + std::to_string(lease->attempt) + " given back: " + why);
    return true;
  }
  const Verdict& v = outcome.verdict;
  if (!store_.WriteVerdict(*lease, v, Now())) {
    setup_.log(game + ": verdict not written, the lease went to another worker");
    return true;
  }
  if (v.status == GameStatus::Verified) {
    setup_.log(game + ": verified, score " + std::to_string(v.score) + ", level " +
               std::to_string(v.level) + ", " + std::to_string(v.passes) + " passes" +
               (v.ranked ? "" : ", not ranked"));
  } else {
    setup_.log(game + ": rejected: " + v.reason);
  }
  return true;
}

}  // namespace korvalin::server
