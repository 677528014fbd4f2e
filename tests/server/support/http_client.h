// A small HTTP/1.1 client over plain sockets, for talking to a server on loopback in tests:
// one request a connection, the answer read by its Content-Length (or to the close).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvalin::testing {

struct HttpAnswer {
  int status = 0;                              // 0: no answer (refused, cut, timed out)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& lowerName) const;
};

struct HttpCall {
  std::string method = "GET";
  std::string target = "/";  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Sends the call and reads the answer, giving up after `timeoutMs`.
HttpAnswer Http(std::uint16_t port, const HttpCall& call, int timeoutMs = 10000);
HttpAnswer Get(std::uint16_t port, const std::string& target);

// A connection to hold open: for slow clients.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool Send(const std::string& bytes);
  // True when the server closed the connection within `timeoutMs` (whatever it sent first).
  bool ClosedWithin(int timeoutMs);
  // Everything the server sends until it closes or `timeoutMs` pass.
  std::string ReadAll(int timeoutMs);

 private:
  int fd_ = -1;
};

}  // namespace korvalin::testing
