#include "server/support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace korvalin::testing {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Returns a descriptor the caller must close, or -1 with nothing left open.
int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// send() may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed peer into a false return instead of a SIGPIPE that could end the test
// process.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads into `into` until `done` says the answer is whole, the peer closes or time runs out.
template <typename Done>
void ReadUntil(int fd, std::string& into, int timeoutMs, Done done) {
  // The deadline is fixed once, so a server that trickles bytes cannot stretch the wait: with 9990
  // of 10000 ms gone, the next poll waits 10 ms at most.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[16384];
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string HttpAnswer::Header(const std::string& lowerName) const {
  const auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

HttpAnswer Http(std::uint16_t port, const HttpCall& call, int timeoutMs) {
  HttpAnswer answer;
  const int fd = Connect(port);
  if (fd < 0) return answer;
  std::string request = call.method + " " + call.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        "Connection: close\r\n";
  bool length = false;
  for (const auto& [name, value] : call.headers) {
    request += name + ": " + value + "\r\n";
    length = length || Lower(name) == "content-length";
  }
  // A length given by the caller is left alone, so a test can announce one that differs from the
  // body. A POST with an empty body still sends 0.
  if (!length && (!call.body.empty() || call.method == "POST"))
    request += "Content-Length: " + std::to_string(call.body.size()) + "\r\n";
  request += "\r\n" + call.body;
  // The server may answer and close before taking the whole body (a 413): read anyway.
  SendAll(fd, request);
  std::string raw;
  std::size_t headEnd = std::string::npos, want = std::string::npos;
  ReadUntil(fd, raw, timeoutMs, [&] {
    if (headEnd == std::string::npos) {
      headEnd = raw.find("\r\n\r\n");
      if (headEnd == std::string::npos) return false;
      const std::string head = Lower(raw.substr(0, headEnd));
      const auto at = head.find("\r\ncontent-length:");
      // 17 is the length of the searched text, line break and colon included, so the number is
      // read from just after the colon.
      if (at != std::string::npos) want = std::stoull(head.substr(at + 17));
      // An answer to HEAD may announce a length but carries no body, so waiting for one would last
      // until the close or the timeout.
      if (call.method == "HEAD") want = 0;
    }
    // With headEnd at 40 and a length of 5, the answer is whole at 49 bytes. Without a length,
    // `want` stays npos and reading goes on to the close.
    return want != std::string::npos && raw.size() >= headEnd + 4 + want;
  });
  ::close(fd);
  headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) return answer;
  const std::string head = raw.substr(0, headEnd);
  answer.status = std::atoi(head.c_str() + head.find(' ') + 1);
  std::size_t at = head.find("\r\n");
  // `at` sits on the line break before each header, which skips the status line. The last header
  // has no break after it and runs to the end of `head`.
  while (at != std::string::npos && at < head.size()) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string line =
        head.substr(at + 2, (next == std::string::npos ? head.size() : next) - at - 2);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      // A repeated header keeps its last value.
      answer.headers[Lower(line.substr(0, colon))] = value;
    }
    at = next;
  }
  answer.body = raw.substr(headEnd + 4);
  if (want != std::string::npos && answer.body.size() > want) answer.body.resize(want);
  return answer;
}

HttpAnswer Get(std::uint16_t port, const std::string& target) {
  HttpCall call;
  call.target = target;
  return Http(port, call);
}

RawConnection::RawConnection(std::uint16_t port) : fd_(Connect(port)) {}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  return fd_ >= 0 && SendAll(fd_, bytes);
}

std::string RawConnection::ReadAll(int timeoutMs) {
  std::string raw;
  bool closed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (!closed && fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0)
      closed = true;
    else
      raw.append(buffer, static_cast<std::size_t>(n));
  }
  return raw;
}

// A connection that never opened counts as closed. Bytes that arrive while waiting are thrown
// away, so a later ReadAll() will not return them.
bool RawConnection::ClosedWithin(int timeoutMs) {
  if (fd_ < 0) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Both an orderly close (0) and an error such as a reset (-1) count as closed.
    if (n <= 0) return true;
  }
}

}  // namespace korvalin::testing
