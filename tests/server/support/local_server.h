// A whole server on a free loopback port over SQLite in a folder of its own: what a client
// test (the game's outbox, the level tools) talks to. Stop() and Restart() let a test take it
// down and bring it back on the same port and database.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/server.h"
#include "support/temp_dir.h"

namespace korvalin::testing {

class LocalServer {
 public:
  explicit LocalServer(int ratePerMinute = 0);
  ~LocalServer();

  bool Running() const { return server_ != nullptr; }
  std::uint16_t Port() const { return port_; }
  std::string Url() const;  // "http://127.0.0.1:PORT"
  server::Store& store() { return server_->store(); }
  void Stop();
  // Starts again on the same port and database; false with the reason in `error`.
  bool Restart(std::string& error);
  // Every log line so far (verdicts, requests), one a line.
  std::string Log();

 private:
  bool Start(std::string& error);
  TempDir dir_;
  int rate_;
  std::uint16_t port_ = 0;
  std::unique_ptr<server::Server> server_;
  std::mutex logMutex_;
  std::string log_;
};

}  // namespace korvalin::testing
