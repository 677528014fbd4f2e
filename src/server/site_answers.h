// The shapes of the site's answers: JSON with its status, errors as {"error": reason}, pages
// with their security headers.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "server/http_front.h"

namespace korvalin::server {

// Pages load nothing from elsewhere and run no script of their own. connect-src 'self' opens
// nothing to a page without scripts, but lets tools that read a page's robots.txt through the
// page (Lighthouse does) reach it.
inline constexpr const char* kPagePolicy =
    "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; frame-src 'self'; "
    "connect-src 'self'; "
    "frame-ancestors 'self'; base-uri 'none'; form-action 'none'";

// Text a player typed may be any bytes: bad UTF-8 is replaced, never a reason to fail.
inline std::string DumpJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline Response JsonAnswer(int status, const nlohmann::json& value) {
  return {status,
          "application/json; charset=utf-8",
          DumpJson(value),
          {},
          {{"Cache-Control", "no-store"}}};
}

inline Response ErrorAnswer(int status, const std::string& reason) {
  return JsonAnswer(status, {{"error", reason}});
}

inline Response PageAnswer(int status, std::string html) {
  return {status,
          "text/html; charset=utf-8",
          std::move(html),
          {},
          {{"Content-Security-Policy", kPagePolicy}, {"Referrer-Policy", "same-origin"}}};
}

// The non-empty parts of a path between its slashes.
inline std::vector<std::string> PathParts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

}  // namespace korvalin::server
