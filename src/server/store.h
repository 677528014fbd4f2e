// What the server keeps: players (by their key's hash), names and who owns them, games with
// their replay and verdict, and published level sets. One interface, two databases: SQLite in
// the state folder (the default) or PostgreSQL, shared by several machines.
//
// Every call is one transaction, committed when it returns, and safe from any thread. A failing
// database (disk full, the server gone) throws std::runtime_error with the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalin::server {

// pending: waiting for a worker; verified / rejected: the verdict, written once; review: it
// failed three attempts (a crash, the time budget) and waits for a person.
enum class GameStatus { Pending, Verified, Rejected, Review };
const char* StatusName(GameStatus s);

struct GameRow {
  std::int64_t id = 0;
  GameStatus status = GameStatus::Pending;
  std::string name;  // the player's name as the replay gives it (UTF-8)
  std::string set;   // "default" or a published set's id
  // The server's own figures, once verified; never the client's.
  std::int32_t score = 0, level = 0;
  std::uint32_t passes = 0;
  std::int32_t startLevel = 1;
  bool ranked = false;                     // verified and fit for the table (see verify.h)
  std::string reason;                      // why it was rejected or held
  std::int64_t received = 0, decided = 0;  // Unix seconds; decided 0 while pending
  std::int32_t attempts = 0;
};

struct NewGame {
  std::string hash;     // SHA-256 of the bytes, hex: the same bytes are one game
  std::string keyHash;  // SHA-256 of the player's key, hex
  std::string name;
  std::string set;
  std::string bytes;
  std::int64_t now = 0;
};

struct Submitted {
  enum class Kind { Created, Existing, NameTaken } kind = Kind::Created;
  std::int64_t id = 0;  // the game's id (Created, Existing)
};

// A game handed to a worker until `until`; after that another worker may take it.
struct Lease {
  std::int64_t id = 0;
  std::string bytes;
  std::string set;
  std::int32_t attempt = 0;  // 1 for the first
  std::string token;         // the worker's mark on this lease
};

struct Verdict {
  GameStatus status = GameStatus::Verified;  // Verified or Rejected
  std::int32_t score = 0, level = 0;
  std::uint32_t passes = 0;
  std::int32_t startLevel = 1;
  bool ranked = false;
  std::string reason;
};

struct BoardLine {
  std::int32_t rank = 0;
  std::string name;
  std::int32_t score = 0, level = 0;
  std::int64_t game = 0, date = 0;
};

struct SetRow {
  std::string id;  // the levels' digest, 16 hex digits, as replays name it
  std::string name, author;
  std::int32_t levels = 0;
  std::int64_t created = 0;
  std::int64_t games = 0;  // verified games on it
  std::int32_t best = 0;   // the best verified score, 0 without one
};

enum class SetAdded { Created, Existing, NameTaken };

class Store {
 public:
  virtual ~Store() = default;

  // Keeps the game, or finds it when these bytes came before (by hash, whoever sent them). The
  // first key to send a game under a name owns the name; another key's game under it is not
  // kept (NameTaken).
  virtual Submitted Submit(const NewGame& game) = 0;
  virtual std::optional<GameRow> Game(std::int64_t id) = 0;
  // The first name this key claimed: the author of the sets it publishes.
  virtual std::optional<std::string> NameOwnedBy(const std::string& keyHash) = 0;
  virtual std::optional<std::string> ReplayBytes(std::int64_t id) = 0;

  // Hands out the oldest pending game that no live lease holds, for `leaseSeconds`. A game
  // taken for the fourth time is not handed out but marked Review. Nothing when none waits.
  virtual std::optional<Lease> TakeWork(const std::string& worker, std::int64_t now,
                                        std::int64_t leaseSeconds) = 0;
  // Writes the verdict if the lease is still this worker's and the game still pending; false
  // otherwise (the lease ran out and another worker took the game).
  virtual bool WriteVerdict(const Lease& lease, const Verdict& verdict, std::int64_t now) = 0;
  // Gives the game back to be tried again (a crash or the budget), keeping its attempt count.
  virtual void Release(const Lease& lease, const std::string& why) = 0;

  // The best ranked game of each name on a set, best first (score, then the earlier game).
  virtual std::vector<BoardLine> Board(const std::string& set, int limit) = 0;

  // Sets. The archive is kept in the database so that workers elsewhere can unpack it.
  virtual SetAdded AddSet(const SetRow& set, const std::string& keyHash,
                          const std::string& archive) = 0;
  virtual std::optional<SetRow> Set(const std::string& id) = 0;
  virtual std::vector<SetRow> Sets(int limit) = 0;  // newest first
  virtual std::optional<std::string> SetArchive(const std::string& id) = 0;

  // Counts by status, for the logs and the tests.
  virtual std::int64_t CountGames(GameStatus status) = 0;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL; empty opens (creating it when
// needed) SQLite in WAL mode at STATE/korvalin.sqlite. Nothing, with the reason, on failure.
std::unique_ptr<Store> OpenStore(const std::string& databaseUrl,
                                 const std::filesystem::path& stateDir, std::string& error);

}  // namespace korvalin::server
