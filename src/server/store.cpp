#include "server/store.h"

#include <random>
#include <vector>

#include "server/store_backends.h"

namespace korvalin::server {

const char* StatusName(GameStatus s) {
  switch (s) {
    case GameStatus::Pending:
      return "pending";
    case GameStatus::Verified:
      return "verified";
    case GameStatus::Rejected:
      return "rejected";
    case GameStatus::Review:
      return "review";
  }
  return "pending";
}

std::optional<GameStatus> StatusFromName(std::string_view name) {
  for (GameStatus s :
       {GameStatus::Pending, GameStatus::Verified, GameStatus::Rejected, GameStatus::Review})
    if (name == StatusName(s)) return s;
  return std::nullopt;
}

std::string NewLeaseToken() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) token += kHex[bits & 15];
  }
  return token;
}

std::string ReviewReason(const std::string& lastWhy) {
  return "three attempts failed: " + (lastWhy.empty() ? std::string("no reason given") : lastWhy);
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// scheme://user:password@host/db?password=...: the password may sit in either place.
std::vector<std::string> Passwords(const std::string& url) {
  std::vector<std::string> found;
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return found;
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?", start);
  const std::string authority =
      url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = authority.find(':');
  if (at != std::string::npos && colon < at)
    found.push_back(authority.substr(colon + 1, at - colon - 1));
  for (std::size_t key = url.find("password=", start); key != std::string::npos;
       key = url.find("password=", key + 1)) {
    const std::size_t from = key + 9;
    found.push_back(url.substr(from, url.find('&', from) - from));
  }
  return found;
}

}  // namespace

std::string HidePassword(const std::string& url, std::string text) {
  for (const std::string& password : Passwords(url)) {
    ReplaceAll(text, password, "***");
    ReplaceAll(text, PercentDecoded(password), "***");
  }
  return text;
}

std::unique_ptr<Store> OpenStore(const std::string& databaseUrl,
                                 const std::filesystem::path& stateDir, std::string& error) {
  if (databaseUrl.empty()) return OpenSqliteStore(stateDir, error);
  if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(databaseUrl, error);
  error =
      "database URL " + HidePassword(databaseUrl, databaseUrl) +
      ": not a PostgreSQL URL (postgresql://...); leave it empty for SQLite in the state folder";
  return nullptr;
}

}  // namespace korvalin::server
