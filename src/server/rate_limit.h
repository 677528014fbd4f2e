// How many games a player key or an address may send: N a minute, counted over the last 60
// seconds. Safe from any thread; forgets who has been quiet for a minute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvalin::server {

class RateLimit {
 public:
  // At most `maxTracked` callers are remembered at once. When that many have all been heard
  // within the minute, a caller not among them waits until the sweep frees a place: a flood of
  // new addresses then holds back only newcomers, never lifts anyone's limit, and the memory
  // stays bounded.
  static constexpr std::size_t kMaxTracked = 100'000;
  explicit RateLimit(int perMinute, std::size_t maxTracked = kMaxTracked);
  ~RateLimit();
  // 0 when `who` may go on now (and it counts), else the seconds to wait (Retry-After).
  // A limit of 0 lets everything through.
  int Take(const std::string& who, std::int64_t nowMillis);
  // How many callers are remembered now.
  std::size_t Tracked();

 private:
  void Sweep(std::int64_t nowMillis);

  int perMinute_;
  std::size_t maxTracked_;
  std::mutex mutex_;
  struct Window;
  std::unordered_map<std::string, std::unique_ptr<Window>> windows_;
  std::int64_t nextSweepMillis_ = 0;
  std::int64_t roomAtMillis_ = 0;  // when full: when the first remembered caller may be forgotten
};

}  // namespace korvalin::server
