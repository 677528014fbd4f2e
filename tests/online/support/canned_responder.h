// A tiny HTTP responder on a free loopback port, answering GET paths with canned bodies: what a
// hostile or broken server could send, which the real one never would. One connection at a
// time, "Connection: close"; it stops with the object.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>

namespace korvalin::testing {

class CannedResponder {
 public:
  struct Canned {
    int status = 200;
    std::string body;
    std::string type = "application/json";
  };
  // path ("/api/sets/ID") -> answer; any other path is a 404.
  explicit CannedResponder(std::map<std::string, Canned> answers);
  ~CannedResponder();
  CannedResponder(const CannedResponder&) = delete;
  CannedResponder& operator=(const CannedResponder&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve();
  std::map<std::string, Canned> answers_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace korvalin::testing
