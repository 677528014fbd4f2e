// A server's address as a player gives it (`server=` in the settings, `--server URL`): http or
// https, a host, perhaps a port and a path; kept without its trailing slash so API paths join.
#pragma once

#include <optional>
#include <string>

namespace korvalin::online {

// "https://korvalin.example/" → "https://korvalin.example". Nothing, with the reason in `why`,
// for anything else than an http(s) address with a host (spaces, no scheme, other schemes).
std::optional<std::string> NormalServerAddress(const std::string& text, std::string& why);

}  // namespace korvalin::online
