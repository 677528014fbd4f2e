/*
 * Runs a real server inside the test process, over a SQLite store in the object's own folder.
 * Start() opens the store, hands it to the server and remembers the port obtained, which lets
 * Restart() come back at the same address with the same data.
 */
#include "server/support/local_server.h"

#include <gtest/gtest.h>

#include "server/support/test_store.h"

namespace korvalin::testing {

LocalServer::LocalServer(int ratePerMinute) : rate_(ratePerMinute) {
  std::string error;
  EXPECT_TRUE(Start(error)) << error;
}

LocalServer::~LocalServer() {
  // Members are destroyed in reverse order, so the log and its mutex would go before the server
  // whose callback uses them.
  Stop();
}

std::string LocalServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalServer::Stop() {
  if (server_) server_->Stop();
  server_.reset();
}

bool LocalServer::Restart(std::string& error) {
  Stop();
  return Start(error);
}

std::string LocalServer::Log() {
  const std::lock_guard<std::mutex> lock(logMutex_);
  return log_;
}

bool LocalServer::Start(std::string& error) {
  auto store = OpenTestStore("Sqlite", dir_.path() / "db");
  if (!store) {
    error = "the SQLite store could not be opened";
    return false;
  }
  server::ServerConfig config;
  // 0 on the first start; afterwards the port remembered from the last successful one.
  config.front.port = port_;
  config.front.threads = 2;
  config.front.timeoutSeconds = 5;
  config.content = KORVALIN_PROGRAM_DIR;
  config.state = dir_.path() / "state";
  config.web = dir_.path() / "web";
  config.ratePerMinute = rate_;
  config.idleMillis = 50;
  config.log = [this](const std::string& line) {
    const std::lock_guard<std::mutex> lock(logMutex_);
    log_ += line + "\n";
  };
  server_ = server::Server::Start(config, std::move(store), error);
  if (server_) port_ = server_->Port();
  return server_ != nullptr;
}

}  // namespace korvalin::testing
