/*
 * Wires a store, the unpacked level sets, the verification workers and an HTTP front into one
 * running server, and takes them down again. Start builds each part after those it refers to and
 * hands back a server only once the front has started, if HTTP is wanted. Site and workers share
 * one store, and the site gets a callback that wakes the workers.
 */
#include "server/server.h"

#include <iostream>
#include <mutex>

#include "server/site.h"
#include "server/workers.h"

namespace korvalin::server {

// Members are destroyed last to first, so workers and front go before the site, sets and store
// handed to them by reference; keep this order. A null front or workers means that half is
// switched off.
struct Server::Parts {
  ServerConfig config;
  std::unique_ptr<Store> store;
  std::unique_ptr<SetFolders> sets;
  std::unique_ptr<Site> site;
  std::unique_ptr<HttpFront> front;
  std::unique_ptr<Workers> workers;
};

Server::Server(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Server::~Server() {
  Stop();
}

std::unique_ptr<Server> Server::Start(ServerConfig config, std::unique_ptr<Store> store,
                                      std::string& error) {
  if (!config.log) {
    config.log = [](const std::string& line) {
      static std::mutex mutex;
      const std::lock_guard<std::mutex> lock(mutex);
      std::cerr << line << '\n' << std::flush;
    };
  }
  auto parts = std::make_unique<Parts>();
  parts->config = config;
  parts->store = std::move(store);
  parts->sets = std::make_unique<SetFolders>(*parts->store, config.state, config.content);
  // The callback below keeps this raw pointer, which stays good because moving the unique_ptr into
  // the Server does not move the Parts on the heap.
  Parts* p = parts.get();
  if (config.workers > 0) {
    WorkerSetup setup;
    setup.content = config.content;
    setup.gameVersion = config.gameVersion;
    setup.threads = config.workers;
    setup.leaseSeconds = config.leaseSeconds;
    setup.idleMillis = config.idleMillis;
    setup.maxSeconds = config.maxSeconds;
    setup.log = config.log;
    parts->workers = std::make_unique<Workers>(*parts->store, *parts->sets, setup);
  }
  if (config.http) {
    SiteSetup setup;
    setup.content = config.content;
    setup.web = config.web;
    setup.gameVersion = config.gameVersion;
    setup.ratePerMinute = config.ratePerMinute;
    setup.accepted = [p] {
      if (p->workers) p->workers->Wake();
    };
    setup.log = config.log;
    parts->site = std::make_unique<Site>(*parts->store, *parts->sets, setup);
    parts->front = std::make_unique<HttpFront>(*parts->site, config.log);
    if (!parts->front->Start(config.front, error)) {
      if (parts->workers) parts->workers->Stop();
      return nullptr;
    }
  }
  return std::unique_ptr<Server>(new Server(std::move(parts)));
}

std::uint16_t Server::Port() const {
  return parts_->front ? parts_->front->Port() : 0;
}

std::string Server::Address() const {
  const std::string& host = parts_->config.front.address;
  const std::string port = std::to_string(Port());
  // An IPv6 host holds colons itself and needs brackets: ::1 with port 8080 gives [::1]:8080.
  return host.find(':') != std::string::npos ? "[" + host + "]:" + port : host + ":" + port;
}

Store& Server::store() {
  return *parts_->store;
}

void Server::Stop() {
  if (!parts_) return;
  // The front stops first, so no new game comes in while the workers wind down. The destructor
  // comes here again after an explicit Stop.
  if (parts_->front) parts_->front->Stop();
  if (parts_->workers) parts_->workers->Stop();
}

}  // namespace korvalin::server
