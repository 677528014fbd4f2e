// How many games a player key or an address may send: N a minute, counted over the last 60
// seconds. Safe from any thread; forgets who has been quiet for a minute.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvalin::server {

class RateLimit {
 public:
  explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
  // 0 when `who` may go on now (and it counts), else the seconds to wait (Retry-After).
  // A limit of 0 lets everything through.
  int Take(const std::string& who, std::int64_t nowMillis);

 private:
  int perMinute_;
  std::mutex mutex_;
  struct Window;
  std::unordered_map<std::string, std::unique_ptr<Window>> windows_;
};

}  // namespace korvalin::server
