/*
 * Chooses the database behind the Store interface by the form of its URL, and supplies the status
 * names, lease tokens and held-game reason that go with stored games.
 */
#include "server/store.h"

#include <random>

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

// Compares with StatusName's own output, so the two directions agree; a new status must also join
// this list, or its name gives nullopt.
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
    // Lowest four bits first: 0x1234abcd becomes "dcba4321", and four words make 32 digits.
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) token += kHex[bits & 15];
  }
  return token;
}

std::string ReviewReason(const std::string& lastWhy) {
  return "three attempts failed: " + (lastWhy.empty() ? std::string("no reason given") : lastWhy);
}

std::unique_ptr<Store> OpenStore(const std::string& databaseUrl,
                                 const std::filesystem::path& stateDir, std::string& error) {
  if (databaseUrl.empty()) return OpenSqliteStore(stateDir, error);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix,
  // case included.
  if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(databaseUrl, error);
  error =
      "database URL " + HidePassword(databaseUrl, databaseUrl) +
      ": not a PostgreSQL URL (postgresql://...); leave it empty for SQLite in the state folder";
  return nullptr;
}

}  // namespace korvalin::server
