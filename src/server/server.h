// The whole server in one process: the store, the HTTP front with its site and the
// verification workers. korvalin-server runs one; the tests run one on a free port.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/http_front.h"
#include "server/store.h"

namespace korvalin::server {

struct ServerConfig {
  FrontOptions front;
  bool http = true;  // false: verification only (--workers-only)
  std::filesystem::path content, state, web;
  std::string gameVersion = KORVALIN_VERSION;
  int workers = 1;
  int ratePerMinute = 10;
  std::int64_t leaseSeconds = 120;
  int idleMillis = 200;
  double maxSeconds = 30;
  std::function<void(const std::string&)> log;  // one line, no newline; stderr when empty
};

class Server {
 public:
  // Starts serving over `store`; nothing, with the reason in `error`, when it cannot listen.
  static std::unique_ptr<Server> Start(ServerConfig config, std::unique_ptr<Store> store,
                                       std::string& error);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t Port() const;
  // "ADDR:PORT" as a client would reach it.
  std::string Address() const;
  Store& store();
  // Stops taking connections, lets the workers finish the game in hand, then returns.
  void Stop();

 private:
  struct Parts;
  explicit Server(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace korvalin::server
