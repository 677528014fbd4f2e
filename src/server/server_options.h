// korvalin-server's command line.
#pragma once

#include <optional>
#include <string>

namespace korvalin::server {

struct ServerArgs {
  // Run stands unless the parser meets --help or a mistake.
  enum class Action { Run, Help, Error } action = Action::Run;
  std::string listen = "127.0.0.1:8080";
  std::optional<std::string> data, state, web;
  std::string database;
  // Unset differs from 0: unset lets main go by the cores, 0 starts no workers.
  std::optional<int> workers;
  bool workersOnly = false;
  int rate = 10;
  std::string error;  // what is wrong, for Action::Error
};

ServerArgs ParseServerArgs(int argc, const char* const* argv);
std::string ServerUsage();

}  // namespace korvalin::server
