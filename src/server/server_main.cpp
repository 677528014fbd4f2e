// korvalin-server: Korvalin en ligne. Takes games and level sets over HTTP, plays every game
// again on worker threads, and serves the world table and its pages. No SDL: the rules run
// headless here. See --help.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "server/server.h"
#include "server/server_options.h"
#include "shell/launch.h"

namespace {

using korvalin::server::ServerArgs;
namespace fs = std::filesystem;

// The content as the game finds it: beside the program or installed; else the build's own.
std::optional<fs::path> FindContent(const char* argv0) {
  if (const auto found =
          korvalin::FindProgramFolder(korvalin::ExecutableFolder(argv0), KORVALIN_DATA_RELATIVE))
    return found->path;
  if (korvalin::HoldsGameContent(KORVALIN_PROGRAM_DIR)) return fs::path(KORVALIN_PROGRAM_DIR);
  return std::nullopt;
}

std::optional<fs::path> DefaultState() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
    return fs::path(xdg) / "korvalin" / "server";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0)
    return fs::path(home) / ".local" / "state" / "korvalin" / "server";
  return std::nullopt;
}

// Log lines wait until the listening address is out: it is always the first line.
class StartLog {
 public:
  void Line(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (held_) {
      waiting_.push_back(line);
    } else {
      std::cerr << line << '\n' << std::flush;
    }
  }
  void Open(const std::string& first) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::cerr << first << '\n';
    for (const auto& line : waiting_) std::cerr << line << '\n';
    std::cerr << std::flush;
    waiting_.clear();
    held_ = false;
  }

 private:
  std::mutex mutex_;
  bool held_ = true;
  std::vector<std::string> waiting_;
};

}  // namespace

int main(int argc, char** argv) {
  const ServerArgs args = korvalin::server::ParseServerArgs(argc, argv);
  if (args.action == ServerArgs::Action::Help) {
    std::cout << korvalin::server::ServerUsage();
    return 0;
  }
  if (args.action == ServerArgs::Action::Error) {
    std::cerr << "korvalin-server: " << args.error << "\n\n" << korvalin::server::ServerUsage();
    return 2;
  }
  korvalin::server::ServerConfig config;
  korvalin::server::ParseListen(args.listen, config.front);
  const auto content = args.data ? std::optional<fs::path>(*args.data) : FindContent(argv[0]);
  if (!content || !korvalin::HoldsGameContent(*content)) {
    std::cerr << "korvalin-server: no game content"
              << (args.data ? " in " + *args.data : std::string(" found: give --data DIR")) << '\n';
    return 1;
  }
  config.content = *content;
  const auto state = args.state ? std::optional<fs::path>(*args.state) : DefaultState();
  if (!state) {
    std::cerr << "korvalin-server: no state folder: give --state DIR\n";
    return 1;
  }
  config.state = *state;
  std::error_code ec;
  fs::create_directories(config.state, ec);
  if (ec) {
    std::cerr << "korvalin-server: cannot make " << config.state << ": " << ec.message() << '\n';
    return 1;
  }
  if (args.web) config.web = *args.web;
  config.http = !args.workersOnly;
  config.workers = args.workers
                       ? *args.workers
                       : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  config.ratePerMinute = args.rate;
  config.front.threads = std::max(2u, std::thread::hardware_concurrency());

  // SIGTERM and SIGINT are waited for here, never delivered to a worker or an HTTP thread.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  signal(SIGPIPE, SIG_IGN);

  StartLog log;
  config.log = [&log](const std::string& line) { log.Line(line); };
  std::string error;
  auto store = korvalin::server::OpenStore(args.database, config.state, error);
  if (!store) {
    std::cerr << "korvalin-server: " << error << '\n';
    return 1;
  }
  auto server = korvalin::server::Server::Start(config, std::move(store), error);
  if (!server) {
    std::cerr << "korvalin-server: " << error << '\n';
    return 1;
  }
  log.Open(config.http ? "listening on http://" + server->Address() + "/"
                       : "verifying, " + std::to_string(config.workers) + " workers, no HTTP");
  int signal = 0;
  sigwait(&stops, &signal);
  log.Line(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
  server->Stop();
  log.Line("stopped");
  return 0;
}
