/*
 * Serves fixed HTTP answers from a background thread, so client code can be tested against replies
 * chosen byte for byte. The constructor opens the socket and starts the thread, which takes one
 * connection at a time until the destructor shuts the listener down.
 */
#include "online/support/canned_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace korvalin::testing {

CannedResponder::CannedResponder(std::map<std::string, Canned> answers)
    : answers_(std::move(answers)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  // The port was left at 0, so the system picks a free one and getsockname reads it back for Url.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    throw std::runtime_error("no loopback port for the responder");
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket is listening and the members it reads are set.
  thread_ = std::thread([this] { Serve(); });
}

CannedResponder::~CannedResponder() {
  // Wakes the thread blocked in accept. Joining first would wait forever, and the descriptor is
  // closed only once the thread has finished with it.
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

void CannedResponder::Serve() {
  for (;;) {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;  // shut down
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      // A client that stays silent for five seconds is given up on.
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto found = answers_.find(path);
    const Canned answer =
        found != answers_.end() ? found->second : Canned{404, R"({"error":"no such set"})"};
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) +
                      " X\r\nContent-Type: " + answer.type +
                      "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + answer.body;
    // send may take only part of a large body, so it repeats from where it stopped.
    for (std::size_t sent = 0; sent < out.size();) {
      const ssize_t n = send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    close(client);
  }
}

}  // namespace korvalin::testing
