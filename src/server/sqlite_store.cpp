// The store in one SQLite file, STATE/korvalin.sqlite. WAL lets readers (the pages) run beside
// the one writer; synchronous=FULL makes every commit reach the disk before the call returns,
// so an acknowledged game survives the server being killed at any moment. Every write begins
// IMMEDIATE: it takes the write lock at once, so two writers wait their turn (busy timeout)
// instead of one failing when it upgrades a read lock.
#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "server/sqlite_schema.h"
#include "server/store_backends.h"

namespace korvalin::server {
namespace {

// How long SQLite retries a lock held by another connection. After these 15 seconds the statement
// fails as busy, which Exec and Step turn into an exception.
constexpr int kBusyMillis = 15000;
// The most connections kept open between calls. More may be open at once under load; those beyond
// 16 are closed when they are given back.
constexpr std::size_t kIdleConnections = 16;

// Marks a string to be bound as a BLOB, where a plain std::string is bound as TEXT. It holds a
// reference, so the string must live until the Query is built.
struct Blob {
  const std::string& bytes;
};

// One SQLite handle with its prepared statements. It is opened with NOMUTEX, so SQLite does no
// locking of its own for it and two threads must not use it at once; the pool sees to that by
// lending it to one Held at a time.
class Connection {
 public:
  explicit Connection(const std::filesystem::path& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails. The reason must be read from
      // it before it is closed, and it must be closed here because the destructor doesn't run
      // after a throwing constructor.
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw std::runtime_error(file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyMillis);
    // Both settings belong to the connection, not to the file, so each new connection has to set
    // them again. Without the first, SQLite would not enforce the REFERENCES clauses.
    Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a handle that still has some.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // Copied before the free below, as the text belongs to SQLite.
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw std::runtime_error("SQLite: " + why);
    }
  }
  // Statements are kept prepared, one per text, for the connection's life.
  sqlite3_stmt* Prepare(const char* sql) {
    // The map compares the pointer, not the characters. That suits string literals and the
    // schema's constants, whose addresses don't change; a text built at run time must not be
    // passed, since its address could later hold another query.
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
      Fail();
    statements_.emplace(sql, statement);
    return statement;
  }
  [[noreturn]] void Fail() {
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// One run of a prepared statement: Query q(c, SQL, args...); while (q.Step()) ...
class Query {
 public:
  // The arguments are bound from left to right to the parameters 1, 2, 3 and so on, so their order
  // must follow the question marks. Two live Query objects on the same SQL text and connection
  // would share one statement and disturb each other.
  template <class... Args>
  Query(Connection& c, const char* sql, const Args&... args) : c_(c), st_(c.Prepare(sql)) {
    int index = 0;
    (Bind(++index, args), ...);
  }
  ~Query() {
    // The statement stays in the connection's cache, so it must be left ready for its next run.
    // The reset also ends its read, which could otherwise hold an old view of the file open;
    // clearing drops the bound values.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // True means a row is ready for the column readers, false that the run is finished. Statements
  // that return no rows need one Step as well, or they do nothing.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    c_.Fail();
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(st_, column); }
  std::string Text(int column) {
    // The text is fetched before its length, because a conversion to text can change the byte
    // count. NULL reads as an empty string.
    const auto* text = sqlite3_column_text(st_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(st_, column)))
                : std::string();
  }
  std::string Bytes(int column) {
    // SQLite returns a null pointer for an empty blob too, so NULL and a blob of no bytes both
    // read as an empty string.
    const void* bytes = sqlite3_column_blob(st_, column);
    return bytes ? std::string(static_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(st_, column)))
                 : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) c_.Fail();
  }
  void Bind(int i, std::int64_t v) { Check(sqlite3_bind_int64(st_, i, v)); }
  void Bind(int i, std::int32_t v) { Check(sqlite3_bind_int64(st_, i, v)); }
  void Bind(int i, std::uint32_t v) { Check(sqlite3_bind_int64(st_, i, v)); }
  void Bind(int i, bool v) { Check(sqlite3_bind_int64(st_, i, v ? 1 : 0)); }
  void Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text. A named Query outlives the temporaries passed
    // to its constructor, so a borrowed pointer could dangle by the time of Step.
    Check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  // Without this overload a C string would turn into a bool, a conversion C++ prefers to building
  // a std::string. The text isn't copied, so it must outlive the Query, as a literal does.
  void Bind(int i, const char* v) { Check(sqlite3_bind_text(st_, i, v, -1, SQLITE_STATIC)); }
  void Bind(int i, const Blob& v) {
    Check(sqlite3_bind_blob64(st_, i, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT));
  }

  Connection& c_;
  sqlite3_stmt* st_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left early (an answer or a throw). The threads
// of one process queue on `turn` for the write lock: SQLite's busy handler would have them
// sleep and poll, up to a second under 32 writers, where a mutex hands the lock on at once.
// Other processes on the same file still wait through the busy timeout.
class WriteTransaction {
 public:
  // The mutex is taken before BEGIN. If BEGIN throws, the destructor's body doesn't run, but the
  // lock is a finished member and is let go.
  WriteTransaction(Connection& c, std::mutex& turn) : turn_(turn), c_(c) {
    c_.Exec("BEGIN IMMEDIATE");
  }
  // The rollback runs in the body and the mutex is released afterwards with the members, so the
  // next thread finds SQLite's write lock free. Exceptions stop here because a throw during
  // unwinding would end the process.
  ~WriteTransaction() {
    if (!done_) {
      try {
        c_.Exec("ROLLBACK");
      } catch (const std::exception&) {
        // The transaction is gone already (SQLite rolls back on some errors).
      }
    }
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void Commit() {
    c_.Exec("COMMIT");
    // Set after COMMIT has succeeded; if it throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  std::lock_guard<std::mutex> turn_;
  Connection& c_;
  bool done_ = false;
};

// The column numbers follow the SELECT in Game(), so the two must change together.
GameRow ReadGame(Query& q) {
  GameRow row;
  row.id = q.Int(0);
  // A status text this server doesn't know is read as Review, which the API shows to players as
  // pending.
  row.status = StatusFromName(q.Text(1)).value_or(GameStatus::Review);
  row.name = q.Text(2);
  row.set = q.Text(3);
  row.score = static_cast<std::int32_t>(q.Int(4));
  row.level = static_cast<std::int32_t>(q.Int(5));
  row.passes = static_cast<std::uint32_t>(q.Int(6));
  row.startLevel = static_cast<std::int32_t>(q.Int(7));
  row.ranked = q.Int(8) != 0;
  row.reason = q.Text(9);
  row.received = q.Int(10);
  row.decided = q.Int(11);
  row.attempts = static_cast<std::int32_t>(q.Int(12));
  return row;
}

// The column numbers follow the list shared by kOneSet and kNewestSets. games counts the verified
// games, and best is 0 for a set without any.
SetRow ReadSet(Query& q) {
  SetRow row;
  row.id = q.Text(0);
  row.name = q.Text(1);
  row.author = q.Text(2);
  row.levels = static_cast<std::int32_t>(q.Int(3));
  row.created = q.Int(4);
  row.games = q.Int(5);
  row.best = static_cast<std::int32_t>(q.Int(6));
  return row;
}

// Each call borrows a connection, so calls from several threads run side by side, and writers
// queue on writer_. The order of the locals matters: Held first, then WriteTransaction, then the
// queries. They are destroyed in reverse, so the statements are reset, the transaction is ended
// and then the connection returns to the pool, also after a throw.
class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::filesystem::path file) : file_(std::move(file)) {}

  // A connection of the pool for one call, given back when the call ends.
  class Held {
   public:
    explicit Held(SqliteStore& store) : store_(store), c_(store.Take()) {}
    ~Held() { store_.Give(std::move(c_)); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Connection& operator*() { return *c_; }

   private:
    SqliteStore& store_;
    std::unique_ptr<Connection> c_;
  };

  void CreateSchema() {
    Held held(*this);
    Connection& c = *held;
    // Must come before the transaction, since SQLite can't switch to WAL inside one. The mode is
    // stored in the file, so later connections need not ask for it.
    c.Exec("PRAGMA journal_mode = WAL");
    WriteTransaction tx(c, writer_);
    c.Exec(sqlite_schema::kTables);
    Query version(c, sqlite_schema::kVersion);
    // No row means the table was just made, so the file is new and gets the current number.
    if (!version.Step()) {
      Query(c, sqlite_schema::kSetVersion, std::int64_t{sqlite_schema::kCurrent}).Step();
    } else if (version.Int(0) == 1) {
      c.Exec(sqlite_schema::kFillBests);
    } else if (version.Int(0) > sqlite_schema::kCurrent) {
      // The throw leaves the transaction uncommitted, so whatever kTables added to the newer file
      // is rolled back. OpenSqliteStore turns the message into its error.
      throw std::runtime_error(file_.string() + ": written by a newer server (schema " +
                               std::to_string(version.Int(0)) + ", this one knows " +
                               std::to_string(sqlite_schema::kCurrent) + ")");
    }
    tx.Commit();
  }

  // The checks and the inserts share one write transaction, so no other writer can take the name
  // or add the same game between them. Leaving early rolls back, so a refused game leaves no
  // trace.
  Submitted Submit(const NewGame& game) override {
    RequireCleanText("the game's hash", game.hash);
    RequireCleanText("the key's hash", game.keyHash);
    RequireCleanText("the player's name", game.name);
    RequireCleanText("the set", game.set);
    Held held(*this);
    Connection& c = *held;
    WriteTransaction tx(c, writer_);
    {
      // Looked up before the name: the same bytes sent again give the first game's id, whatever
      // key comes with them. The braces end the query before the next step.
      Query same(c, "SELECT id FROM games WHERE hash = ?", game.hash);
      if (same.Step()) return {Submitted::Kind::Existing, same.Int(0)};
    }
    {
      Query owner(c, "SELECT key_hash FROM names WHERE name = ?", game.name);
      // A name belongs to the first key that uses it. It must be claimed before the game is
      // inserted, because games.name refers to names.
      if (owner.Step()) {
        if (owner.Text(0) != game.keyHash) return {Submitted::Kind::NameTaken, 0};
      } else {
        Query(c, "INSERT INTO names (name, key_hash, claimed) VALUES (?, ?, ?)", game.name,
              game.keyHash, game.now)
            .Step();
      }
    }
    // The columns not listed take their defaults: pending, no attempts, lease_until 0. That makes
    // the game ready for TakeWork at once.
    Query(c,
          "INSERT INTO games (hash, key_hash, name, set_id, bytes, received) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          game.hash, game.keyHash, game.name, game.set, Blob{game.bytes}, game.now)
        .Step();
    // This is the connection's latest insert. Claiming a name is an insert too, so it must be
    // asked right after the one into games.
    Query id(c, "SELECT last_insert_rowid()");
    id.Step();
    const Submitted created{Submitted::Kind::Created, id.Int(0)};
    tx.Commit();
    return created;
  }

  std::optional<GameRow> Game(std::int64_t id) override {
    Held held(*this);
    Query q(*held,
            "SELECT id, status, name, set_id, score, level, passes, start_level, ranked, "
            "reason, received, decided, attempts FROM games WHERE id = ?",
            id);
    if (!q.Step()) return std::nullopt;
    return ReadGame(q);
  }

  std::optional<std::string> NameOwnedBy(const std::string& keyHash) override {
    if (!IsCleanText(keyHash)) return std::nullopt;
    Held held(*this);
    // A key may own several names; the order makes the answer the same one each time.
    Query q(*held, "SELECT name FROM names WHERE key_hash = ? ORDER BY rowid LIMIT 1", keyHash);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
  }

  std::optional<std::string> ReplayBytes(std::int64_t id) override {
    Held held(*this);
    Query q(*held, "SELECT bytes FROM games WHERE id = ?", id);
    if (!q.Step()) return std::nullopt;
    return q.Bytes(0);
  }

  // Gives the oldest waiting game to a worker, or nothing. A lease ends at now + leaseSeconds:
  // taken at 1000 for 60 seconds, the game is held at 1059 and free again at 1060. New and
  // released games have lease_until 0 and are free at once.
  std::optional<Lease> TakeWork(const std::string& worker, std::int64_t now,
                                std::int64_t leaseSeconds) override {
    Held held(*this);
    Connection& c = *held;
    WriteTransaction tx(c, writer_);
    std::optional<Lease> lease;
    while (!lease) {
      Query next(c,
                 "SELECT id, attempts, lease_token IS NOT NULL, last_failure FROM games "
                 "WHERE status = 'pending' AND lease_until <= ? ORDER BY id LIMIT 1",
                 now);
      if (!next.Step()) break;
      const std::int64_t id = next.Int(0);
      const std::int64_t attempts = next.Int(1);
      // A lease still marked but out of time: its worker died or hung.
      const std::string why = next.Int(2) ? std::string(kLeaseRanOut) : next.Text(3);
      // attempts counts the leases given so far and is never set back, so a game that keeps
      // failing ends with a person instead of going round forever. Each pass through here takes a
      // game out of pending, so the loop ends.
      if (attempts >= kMaxAttempts) {
        Query(c,
              "UPDATE games SET status = 'review', reason = ?, decided = ?, lease_token = NULL, "
              "lease_until = 0, last_failure = ? WHERE id = ?",
              ReviewReason(why), now, why, id)
            .Step();
        continue;
      }
      Lease taken;
      taken.id = id;
      taken.attempt = static_cast<std::int32_t>(attempts + 1);
      // A new token for each lease: it makes the previous worker's lease void, because
      // WriteVerdict and Release look for the token they were given.
      taken.token = NewLeaseToken();
      Query(c,
            "UPDATE games SET attempts = ?, lease_token = ?, lease_worker = ?, lease_until = ?, "
            "last_failure = ? WHERE id = ?",
            taken.attempt, taken.token, CleanText(worker), now + leaseSeconds, why, id)
          .Step();
      Query bytes(c, "SELECT bytes, set_id FROM games WHERE id = ?", id);
      bytes.Step();
      taken.bytes = bytes.Bytes(0);
      taken.set = bytes.Text(1);
      lease = std::move(taken);
    }
    // Reached without a lease as well, so that games just moved to review are saved even when no
    // work is left.
    tx.Commit();
    return lease;
  }

  // Returns false when the lease no longer holds: the game was decided already or given to another
  // worker. The time isn't tested, so a late verdict still counts while nobody else has taken the
  // game.
  bool WriteVerdict(const Lease& lease, const Verdict& verdict, std::int64_t now) override {
    if (verdict.status != GameStatus::Verified && verdict.status != GameStatus::Rejected)
      throw std::invalid_argument("a verdict is verified or rejected");
    if (!IsCleanText(lease.token)) return false;
    Held held(*this);
    Connection& c = *held;
    WriteTransaction tx(c, writer_);
    Query(c,
          "UPDATE games SET status = ?, score = ?, level = ?, passes = ?, start_level = ?, "
          "ranked = ?, reason = ?, decided = ?, lease_token = NULL, lease_until = 0 "
          "WHERE id = ? AND status = 'pending' AND lease_token = ?",
          StatusName(verdict.status), verdict.score, verdict.level, verdict.passes,
          verdict.startLevel, verdict.ranked, CleanText(verdict.reason), now, lease.id, lease.token)
        .Step();
    // changes() tells how many rows the UPDATE matched, 1 or 0 as id is unique. It must be read
    // before kOfferBest, which would replace the count.
    Query changed(c, "SELECT changes()");
    changed.Step();
    const bool written = changed.Int(0) == 1;
    // In the same transaction as the verdict, so the table of bests can't miss a verified game
    // after a crash.
    if (written && verdict.status == GameStatus::Verified && verdict.ranked)
      Query(c, sqlite_schema::kOfferBest, lease.id).Step();
    tx.Commit();
    return written;
  }

  void Release(const Lease& lease, const std::string& why) override {
    if (!IsCleanText(lease.token)) return;
    Held held(*this);
    Connection& c = *held;
    WriteTransaction tx(c, writer_);
    // The game is free again at once, but its attempt stays counted. The failure is kept because
    // TakeWork uses it as the reason if the attempts run out. With an outdated token nothing
    // matches and nothing changes.
    Query(c,
          "UPDATE games SET lease_token = NULL, lease_until = 0, last_failure = ? "
          "WHERE id = ? AND status = 'pending' AND lease_token = ?",
          CleanText(why), lease.id, lease.token)
        .Step();
    tx.Commit();
  }

  std::vector<BoardLine> Board(const std::string& set, int limit) override {
    std::vector<BoardLine> lines;
    // SQLite takes a negative LIMIT as no limit at all, so such values must end here; Sets has the
    // same guard.
    if (limit <= 0 || !IsCleanText(set)) return lines;
    Held held(*this);
    Query q(*held, sqlite_schema::kBoard, set, std::int64_t{limit});
    while (q.Step()) {
      BoardLine line;
      // The rank is the place in the list, so equal scores don't share one: 500, 500, 300 are
      // ranked 1, 2, 3, with the earlier of the two equal games first.
      line.rank = static_cast<std::int32_t>(lines.size() + 1);
      line.name = q.Text(0);
      line.score = static_cast<std::int32_t>(q.Int(1));
      line.level = static_cast<std::int32_t>(q.Int(2));
      line.game = q.Int(3);
      line.date = q.Int(4);
      lines.push_back(std::move(line));
    }
    return lines;
  }

  SetAdded AddSet(const SetRow& set, const std::string& keyHash,
                  const std::string& archive) override {
    RequireCleanText("the set's id", set.id);
    RequireCleanText("the set's name", set.name);
    RequireCleanText("the set's author", set.author);
    RequireCleanText("the key's hash", keyHash);
    Held held(*this);
    Connection& c = *held;
    WriteTransaction tx(c, writer_);
    if (Query(c, "SELECT 1 FROM sets WHERE id = ?", set.id).Step()) return SetAdded::Existing;
    // Only another key's use of the name is refused. The same player may publish changed levels
    // under the same name, which gives a second row with its own id.
    if (Query(c, "SELECT 1 FROM sets WHERE name = ? AND key_hash <> ?", set.name, keyHash).Step())
      return SetAdded::NameTaken;
    Query(c,
          "INSERT INTO sets (id, name, author, key_hash, levels, created, archive) "
          "VALUES (?, ?, ?, ?, ?, ?, ?)",
          set.id, set.name, set.author, keyHash, set.levels, set.created, Blob{archive})
        .Step();
    tx.Commit();
    return SetAdded::Created;
  }

  std::optional<SetRow> Set(const std::string& id) override {
    if (!IsCleanText(id)) return std::nullopt;
    Held held(*this);
    Query q(*held, sqlite_schema::kOneSet, id);
    // The game count and best score are computed by the query itself, so they follow new verdicts
    // without being stored.
    if (!q.Step()) return std::nullopt;
    return ReadSet(q);
  }

  std::vector<SetRow> Sets(int limit) override {
    std::vector<SetRow> rows;
    if (limit <= 0) return rows;
    Held held(*this);
    Query q(*held, sqlite_schema::kNewestSets, std::int64_t{limit});
    while (q.Step()) rows.push_back(ReadSet(q));
    return rows;
  }

  std::optional<std::string> SetArchive(const std::string& id) override {
    if (!IsCleanText(id)) return std::nullopt;
    Held held(*this);
    Query q(*held, "SELECT archive FROM sets WHERE id = ?", id);
    if (!q.Step()) return std::nullopt;
    return q.Bytes(0);
  }

  std::int64_t CountGames(GameStatus status) override {
    Held held(*this);
    Query q(*held, "SELECT COUNT(*) FROM games WHERE status = ?", StatusName(status));
    q.Step();
    return q.Int(0);
  }

 private:
  std::unique_ptr<Connection> Take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        // The one given back last is reused first; its statements are already prepared.
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    // Opened after the lock is released, so a slow open doesn't hold up calls that find an idle
    // connection.
    return std::make_unique<Connection>(file_);
  }
  void Give(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    // When the pool is full the connection isn't stored, and its destructor closes it.
    if (idle_.size() < kIdleConnections) idle_.push_back(std::move(c));
  }

  std::filesystem::path file_;
  std::mutex mutex_;
  std::mutex writer_;  // this process's writers, one at a time
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

// On failure the result is null and error says why; exceptions don't leave this function for the
// caller to catch.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& stateDir, std::string& error) {
  std::error_code ec;
  // A folder that is there already keeps its permissions; one made here is closed to other users.
  if (!std::filesystem::exists(stateDir, ec)) {
    std::filesystem::create_directories(stateDir, ec);
    if (ec) {
      error = stateDir.string() + ": cannot create the state folder: " + ec.message();
      return nullptr;
    }
    ::chmod(stateDir.c_str(), 0700);
  }
  try {
    auto store = std::make_unique<SqliteStore>(stateDir / "korvalin.sqlite");
    // The constructor merely remembers the path. This call opens the first connection, so a file
    // that can't be opened is reported at the start and not at the first request.
    store->CreateSchema();
    // The log and index files SQLite makes beside it take the same mode.
    ::chmod((stateDir / "korvalin.sqlite").c_str(), 0600);
    return store;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace korvalin::server
