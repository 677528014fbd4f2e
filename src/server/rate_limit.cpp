#include "server/rate_limit.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace korvalin::server {

namespace {
constexpr std::int64_t kWindowMillis = 60'000;

int SecondsUntil(std::int64_t atMillis, std::int64_t nowMillis) {
  // Rounded up and kept within the minute, so a clock that steps back never asks for more.
  const std::int64_t ms = std::clamp<std::int64_t>(atMillis - nowMillis, 1, kWindowMillis);
  return static_cast<int>((ms + 999) / 1000);
}
}  // namespace

struct RateLimit::Window {
  std::deque<std::int64_t> times;  // the counted requests of the last minute, oldest first
};

RateLimit::RateLimit(int perMinute, std::size_t maxTracked)
    : perMinute_(perMinute), maxTracked_(maxTracked) {}
RateLimit::~RateLimit() = default;

void RateLimit::Sweep(std::int64_t nowMillis) {
  // A caller remembered later can be forgotten no sooner than a minute from now.
  roomAtMillis_ = nowMillis + kWindowMillis;
  for (auto it = windows_.begin(); it != windows_.end();) {
    const auto& times = it->second->times;
    const std::int64_t last =
        times.empty() ? std::numeric_limits<std::int64_t>::min() : times.back();
    if (last <= nowMillis - kWindowMillis) {
      it = windows_.erase(it);
    } else {
      roomAtMillis_ = std::min(roomAtMillis_, last + kWindowMillis);
      ++it;
    }
  }
  roomAtMillis_ = std::max(roomAtMillis_, nowMillis + 1000);
  nextSweepMillis_ = nowMillis + kWindowMillis;
}

int RateLimit::Take(const std::string& who, std::int64_t nowMillis) {
  if (perMinute_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  if (nowMillis >= nextSweepMillis_) Sweep(nowMillis);

  auto it = windows_.find(who);
  if (it == windows_.end()) {
    // Full: sweep again only once a place may have come free (and at most once a second), so
    // a flood of newcomers does not walk the whole map on every request.
    if (windows_.size() >= maxTracked_ && nowMillis >= roomAtMillis_) Sweep(nowMillis);
    if (windows_.size() >= maxTracked_) return SecondsUntil(roomAtMillis_, nowMillis);
    it = windows_.emplace(who, std::make_unique<Window>()).first;
  }

  auto& times = it->second->times;
  while (!times.empty() && times.front() <= nowMillis - kWindowMillis) times.pop_front();
  if (times.size() >= static_cast<std::size_t>(perMinute_))
    return SecondsUntil(times.front() + kWindowMillis, nowMillis);
  times.push_back(nowMillis);
  return 0;
}

std::size_t RateLimit::Tracked() {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

}  // namespace korvalin::server
