// One HTTP exchange with a Korvalin server, through libcurl: what the game, the level tools
// and the editor need, and no more. Blocking; callers that must not wait run it on a thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace korvalin::online {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  long timeoutMs = 15000;            // the whole exchange, connection included
  long connectTimeoutMs = 5000;
  std::size_t maxAnswer = 64u << 20;  // a longer answer is cut and counts as a failure
  // Set from another thread, it ends the exchange within a moment (a game quitting while a
  // send waits on the network); the answer then says "cancelled".
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpAnswer {
  // 0 when no answer came; `failure` then says why in one line (never the request's headers,
  // which may carry the player's key).
  long status = 0;
  std::string failure;
  std::string body;
  std::string contentType;
  long retryAfterSeconds = -1;  // -1: no Retry-After header

  bool Answered() const { return status != 0; }
};

HttpAnswer Exchange(const HttpRequest& request);

// The header that carries a player key.
std::string BearerHeader(const std::string& key);

}  // namespace korvalin::online
