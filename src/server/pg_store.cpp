// The store in PostgreSQL, shared by the web front and by workers on other machines. Every
// query is parameterised. Workers share the queue through FOR UPDATE SKIP LOCKED: each takes
// the oldest game no other transaction holds, without waiting for the others.
#include <libpq-fe.h>
#include <poll.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "server/pg_schema.h"
#include "server/store_backends.h"

namespace korvalin::server {
namespace {

// Limits the connections kept for reuse, not those open at once: Take opens another whenever none
// is idle, and Give closes what exceeds this number.
constexpr std::size_t kIdleConnections = 16;

// Marks a string to be sent as binary instead of text. It holds a reference, so the string must
// live until the query has run.
struct Blob {
  const std::string& bytes;
};

// A query's answer, freed with it.
class Result {
 public:
  // Takes ownership of the answer, which may be null, as PQclear accepts that. The move below
  // leaves null behind and copying is deleted, so one answer is freed once.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(r_); }
  // A database NULL reads as an empty string here, so the two cannot be told apart. Taking the
  // length from libpq avoids searching for the terminator.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(r_, row, column),
                       static_cast<std::size_t>(PQgetlength(r_, row, column)));
  }
  // An empty text makes stoll throw, so a column read this way must not be NULL.
  std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
  bool Bool(int row, int column) const { return Text(row, column) == "t"; }
  // Answers come in text format, where a bytea is written in an escaped form; PQunescapeBytea
  // turns it back into bytes in a buffer of its own, which has to be released with PQfreemem.
  std::string Bytes(int row, int column) const {
    std::size_t size = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, column)), &size);
    if (!bytes) throw std::runtime_error("PostgreSQL: out of memory reading bytes");
    std::string out(reinterpret_cast<const char*>(bytes), size);
    PQfreemem(bytes);
    return out;
  }
  // Rows an UPDATE touched.
  int Changed() const { return std::atoi(PQcmdTuples(r_)); }

 private:
  PGresult* r_;
};

// Parameters as libpq takes them: text, but bytes in binary.
class Params {
 public:
  template <class... Args>
  explicit Params(const Args&... args) {
    values_.reserve(sizeof...(args));
    (Add(args), ...);
    // Pointers are taken only after every value has been added: a growing vector moves its
    // strings, and the characters of a short string may move with it. They point into this object
    // and into the callers' blobs, so a Params is used in place and not copied.
    for (std::size_t i = 0; i < values_.size(); ++i) {
      // libpq reads a text value up to its terminator and ignores its length, while a binary value
      // needs the length. An empty blob still has a non-null pointer, so it is stored as empty
      // bytes and not as NULL.
      pointers_.push_back(blobs_[i] ? blobs_[i]->data() : values_[i].c_str());
      lengths_.push_back(static_cast<int>(blobs_[i] ? blobs_[i]->size() : values_[i].size()));
      formats_.push_back(blobs_[i] ? 1 : 0);
    }
  }
  int Count() const { return static_cast<int>(values_.size()); }
  const char* const* Values() const { return pointers_.data(); }
  const int* Lengths() const { return lengths_.data(); }
  const int* Formats() const { return formats_.data(); }

 private:
  void Add(const std::string& v) { Push(v, nullptr); }
  // Without this overload a string literal would choose bool over std::string, because pointer to
  // bool is a built-in conversion, and would be sent as "true".
  void Add(const char* v) { Push(v, nullptr); }
  void Add(std::int64_t v) { Push(std::to_string(v), nullptr); }
  void Add(std::int32_t v) { Push(std::to_string(v), nullptr); }
  void Add(std::uint32_t v) { Push(std::to_string(v), nullptr); }
  void Add(bool v) { Push(v ? "true" : "false", nullptr); }
  void Add(const Blob& v) { Push({}, &v.bytes); }
  void Push(std::string text, const std::string* blob) {
    values_.push_back(std::move(text));
    blobs_.push_back(blob);
  }

  std::vector<std::string> values_;
  std::vector<const std::string*> blobs_;
  std::vector<const char*> pointers_;
  std::vector<int> lengths_, formats_;
};

class Connection {
 public:
  explicit Connection(const std::string& url) : url_(url) {
    // Ours first: what the URL says overrides them.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "korvalin-server", url.c_str(), nullptr};
    // The final 1 makes libpq expand the dbname entry as a whole connection URL; with 0 it would
    // be taken as a plain database name. Expansion happens in list order, which is why the
    // defaults stand before it.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      // The destructor does not run for a constructor that throws, so the handle is released here,
      // after its error message has been copied out.
      PQfinish(conn_);
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw std::runtime_error(HidePassword(url, "PostgreSQL " + url + ": " + why));
    }
    Run("SET client_min_messages = warning");
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Tells what libpq already knows. A socket closed while idle goes unnoticed until the next use,
  // hence the poll in StillOpen.
  bool Broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  // Whether an idle connection survived. An idle connection has nothing to read: a server
  // restarted or a backend ended has sent its farewell and closed the socket. (Anything else
  // waiting only costs a new connection.)
  bool StillOpen() const {
    if (Broken()) return false;
    // A timeout of 0 makes poll return at once. Only the answer 0, nothing waiting, counts as
    // open; readable data, a hang-up or a failed poll does not.
    pollfd waiting{PQsocket(conn_), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
  }

  // Statements without parameters, several at once.
  void Run(const char* sql) { Check(PQexec(conn_, sql)); }

  // Runs one statement with $1, $2 and so on taken from the arguments in order. Parameter types
  // are left to the server to infer, and the last 0 asks for text answers, which Int, Bool and
  // Bytes of Result rely on.
  template <class... Args>
  Result Query(const char* sql, const Args&... args) {
    const Params p(args...);
    return Check(
        PQexecParams(conn_, sql, p.Count(), nullptr, p.Values(), p.Lengths(), p.Formats(), 0));
  }

 private:
  Result Check(PGresult* r) {
    // Wrapped before the check, so that the throw below frees it too. A null answer has the status
    // of a fatal error, and its message then comes from the connection.
    Result result(r);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
      while (!why.empty() && why.back() == '\n') why.pop_back();
      throw std::runtime_error(HidePassword(url_, "PostgreSQL: " + why));
    }
    return result;
  }

  std::string url_;
  PGconn* conn_ = nullptr;
};

// Rolls back on destruction unless Commit or Rollback succeeded, so an early return or an
// exception undoes the work. Declare it after the Held it uses: it is then destroyed first, before
// the connection goes back to the others.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.Run("BEGIN"); }
  ~Transaction() {
    if (!done_) {
      try {
        c_.Run("ROLLBACK");
      } catch (const std::exception&) {
        // The connection is gone: the server rolls back by itself.
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    c_.Run("COMMIT");
    // Set only after the server has accepted the COMMIT; if that throws, the destructor still
    // tries a rollback.
    done_ = true;
  }
  void Rollback() {
    c_.Run("ROLLBACK");
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

// The indexes fix the column order that kOneSet and kNewestSets must select: id, name, author,
// levels, created, games, best. A set without games needs a number in the last two, since Int
// throws on NULL.
SetRow ReadSet(const Result& r, int row) {
  SetRow set;
  set.id = r.Text(row, 0);
  set.name = r.Text(row, 1);
  set.author = r.Text(row, 2);
  set.levels = static_cast<std::int32_t>(r.Int(row, 3));
  set.created = r.Int(row, 4);
  set.games = r.Int(row, 5);
  set.best = static_cast<std::int32_t>(r.Int(row, 6));
  return set;
}

// Each call borrows a connection of its own, so calls from several threads share only the idle
// list. Constructing the store connects to nothing; the first Take does.
class PgStore final : public Store {
 public:
  explicit PgStore(std::string url) : url_(std::move(url)) {}

  // Borrows a connection for one scope and gives it back on every way out, exceptions included.
  class Held {
   public:
    explicit Held(PgStore& store) : store_(store), c_(store.Take()) {}
    ~Held() { store_.Give(std::move(c_)); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Connection& operator*() { return *c_; }

   private:
    PgStore& store_;
    std::unique_ptr<Connection> c_;
  };

  void CreateSchema() {
    Held held(*this);
    Connection& c = *held;
    // PostgreSQL can roll back table creation too, so a failure at any step leaves the database as
    // it was. That includes the refusal of a newer schema below.
    Transaction tx(c);
    c.Run(pg_schema::kSchemaLock);
    c.Run(pg_schema::kTables);
    const Result version = c.Query("SELECT version FROM schema_version");
    // No row means a new database, which gets the current version number. Version 1 has kFillBests
    // run on it, and a number above kCurrent stops the start.
    if (version.Rows() == 0) {
      c.Query("INSERT INTO schema_version (version) VALUES ($1)",
              std::int64_t{pg_schema::kCurrent});
    } else if (version.Int(0, 0) == 1) {
      c.Run(pg_schema::kFillBests);
    } else if (version.Int(0, 0) > pg_schema::kCurrent) {
      throw std::runtime_error("the database was written by a newer server (schema " +
                               version.Text(0, 0) + ", this one knows " +
                               std::to_string(pg_schema::kCurrent) + ")");
    }
    tx.Commit();
  }

  Submitted Submit(const NewGame& game) override {
    RequireCleanText("the game's hash", game.hash);
    RequireCleanText("the key's hash", game.keyHash);
    RequireCleanText("the player's name", game.name);
    RequireCleanText("the set", game.set);
    Held held(*this);
    Connection& c = *held;
    {
      Transaction tx(c);
      // The hash decides before the name does: the same bytes sent again give the existing game's
      // number, whatever key or name comes with them.
      if (auto same = ExistingGame(c, game.hash)) return {Submitted::Kind::Existing, *same};
      // Two first claims at once: the second waits for the first and then finds its row.
      c.Query(
          "INSERT INTO names (name, key_hash, claimed) VALUES ($1, $2, $3) "
          "ON CONFLICT (name) DO NOTHING",
          game.name, game.keyHash, game.now);
      // Reads the owner whether the insert above added the row or found one. If key A holds a name
      // and key B sends it, nothing is inserted, the owner read is A, and B gets NameTaken.
      const Result owner = c.Query("SELECT key_hash FROM names WHERE name = $1", game.name);
      if (owner.Rows() != 1 || owner.Text(0, 0) != game.keyHash)
        return {Submitted::Kind::NameTaken, 0};
      const Result inserted = c.Query(
          "INSERT INTO games (hash, key_hash, name, set_id, bytes, received) "
          "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (hash) DO NOTHING RETURNING id",
          game.hash, game.keyHash, game.name, game.set, Blob{game.bytes}, game.now);
      // With ON CONFLICT DO NOTHING, RETURNING gives a row only for a real insert, so no row means
      // that another transaction stored this hash after the check above.
      if (inserted.Rows() == 1) {
        const Submitted created{Submitted::Kind::Created, inserted.Int(0, 0)};
        tx.Commit();
        return created;
      }
      // Also undoes a name claimed just above, so a submission that created no game leaves no
      // claim behind.
      tx.Rollback();  // the same bytes arrived at the same moment from elsewhere
    }
    return {Submitted::Kind::Existing, ExistingGame(c, game.hash).value_or(0)};
  }

  std::optional<GameRow> Game(std::int64_t id) override {
    Held held(*this);
    // The indexes below follow the column order of kGameColumns, so the two must change together.
    const Result r = (*held).Query(pg_schema::kGameColumns, id);
    if (r.Rows() == 0) return std::nullopt;
    GameRow row;
    row.id = r.Int(0, 0);
    // A status name this program does not know is read as Review, which the pages show as still
    // waiting.
    row.status = StatusFromName(r.Text(0, 1)).value_or(GameStatus::Review);
    row.name = r.Text(0, 2);
    row.set = r.Text(0, 3);
    row.score = static_cast<std::int32_t>(r.Int(0, 4));
    row.level = static_cast<std::int32_t>(r.Int(0, 5));
    row.passes = static_cast<std::uint32_t>(r.Int(0, 6));
    row.startLevel = static_cast<std::int32_t>(r.Int(0, 7));
    row.ranked = r.Bool(0, 8);
    row.reason = r.Text(0, 9);
    row.received = r.Int(0, 10);
    row.decided = r.Int(0, 11);
    row.attempts = static_cast<std::int32_t>(r.Int(0, 12));
    return row;
  }

  std::optional<std::string> NameOwnedBy(const std::string& keyHash) override {
    if (!IsCleanText(keyHash)) return std::nullopt;
    Held held(*this);
    // One key may own several names; the one with the lowest seq is returned.
    const Result r =
        (*held).Query("SELECT name FROM names WHERE key_hash = $1 ORDER BY seq LIMIT 1", keyHash);
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }

  std::optional<std::string> ReplayBytes(std::int64_t id) override {
    Held held(*this);
    const Result r = (*held).Query("SELECT bytes FROM games WHERE id = $1", id);
    if (r.Rows() == 0) return std::nullopt;
    return r.Bytes(0, 0);
  }

  std::optional<Lease> TakeWork(const std::string& worker, std::int64_t now,
                                std::int64_t leaseSeconds) override {
    Held held(*this);
    Connection& c = *held;
    Transaction tx(c);
    std::optional<Lease> lease;
    // Each turn either leases a game, moves an exhausted one to review, or finds none and stops.
    // All turns share one transaction, so a game moved to review no longer matches the next
    // SELECT.
    while (!lease) {
      const Result next = c.Query(
          "SELECT id, attempts, lease_token IS NOT NULL, last_failure FROM games "
          "WHERE status = 'pending' AND lease_until <= $1 ORDER BY id LIMIT 1 "
          "FOR UPDATE SKIP LOCKED",
          now);
      if (next.Rows() == 0) break;
      const std::int64_t id = next.Int(0, 0);
      const std::int64_t attempts = next.Int(0, 1);
      // A token still present means the last worker neither wrote a verdict nor released the game
      // before its time ended. Otherwise the reason is the one Release stored.
      const std::string why = next.Bool(0, 2) ? std::string(kLeaseRanOut) : next.Text(0, 3);
      // Attempts are counted when a game is taken, not when it fails, so a worker that dies counts
      // as well.
      if (attempts >= kMaxAttempts) {
        c.Query(
            "UPDATE games SET status = 'review', reason = $1, decided = $2, lease_token = NULL, "
            "lease_until = 0, last_failure = $3 WHERE id = $4",
            ReviewReason(why), now, why, id);
        continue;
      }
      Lease taken;
      taken.id = id;
      taken.attempt = static_cast<std::int32_t>(attempts + 1);
      // A fresh token for each attempt shuts out the previous holder: its late verdict or release
      // matches no row.
      taken.token = NewLeaseToken();
      // A lease taken at 1000 for 60 seconds runs until 1060, and a call whose now is 1060 or
      // later may take the game again. The replay's bytes are read only here, for the game really
      // taken.
      const Result r = c.Query(
          "UPDATE games SET attempts = $1, lease_token = $2, lease_worker = $3, "
          "lease_until = $4, last_failure = $5 WHERE id = $6 RETURNING bytes, set_id",
          taken.attempt, taken.token, CleanText(worker), now + leaseSeconds, why, id);
      taken.bytes = r.Bytes(0, 0);
      taken.set = r.Text(0, 1);
      lease = std::move(taken);
    }
    // Commits even without a lease, so that games moved to review on the way stay there.
    tx.Commit();
    return lease;
  }

  bool WriteVerdict(const Lease& lease, const Verdict& verdict, std::int64_t now) override {
    if (verdict.status != GameStatus::Verified && verdict.status != GameStatus::Rejected)
      throw std::invalid_argument("a verdict is verified or rejected");
    if (!IsCleanText(lease.token)) return false;
    Held held(*this);
    Connection& c = *held;
    Transaction tx(c);
    // The token is checked but not the time: a worker that overran its lease may still deliver, as
    // long as nobody else has taken the game. A second verdict finds the status changed and gives
    // false.
    const bool written = c.Query(
                              "UPDATE games SET status = $1, score = $2, level = $3, passes = $4, "
                              "start_level = $5, ranked = $6, reason = $7, decided = $8, "
                              "lease_token = NULL, lease_until = 0 "
                              "WHERE id = $9 AND status = 'pending' AND lease_token = $10",
                              StatusName(verdict.status), verdict.score, verdict.level,
                              verdict.passes, verdict.startLevel, verdict.ranked,
                              CleanText(verdict.reason), now, lease.id, lease.token)
                             .Changed() == 1;
    // Runs in the verdict's transaction, so both are stored or neither is. Rejected and unranked
    // games are left out.
    if (written && verdict.status == GameStatus::Verified && verdict.ranked)
      c.Query(pg_schema::kOfferBest, lease.id);
    tx.Commit();
    return written;
  }

  // Makes the game available at once, but the attempt stays counted, so repeated releases also
  // lead to review. A stale token changes nothing and is not reported.
  void Release(const Lease& lease, const std::string& why) override {
    if (!IsCleanText(lease.token)) return;
    Held held(*this);
    (*held).Query(
        "UPDATE games SET lease_token = NULL, lease_until = 0, last_failure = $1 "
        "WHERE id = $2 AND status = 'pending' AND lease_token = $3",
        CleanText(why), lease.id, lease.token);
  }

  std::vector<BoardLine> Board(const std::string& set, int limit) override {
    std::vector<BoardLine> lines;
    // PostgreSQL refuses a negative LIMIT, so such a call gets an empty board without a query.
    if (limit <= 0 || !IsCleanText(set)) return lines;
    Held held(*this);
    const Result r = (*held).Query(pg_schema::kBoard, set, std::int64_t{limit});
    for (int row = 0; row < r.Rows(); ++row) {
      BoardLine line;
      // The rank is the row's position in kBoard's order, so two equal scores still get different
      // ranks.
      line.rank = row + 1;
      line.name = r.Text(row, 0);
      line.score = static_cast<std::int32_t>(r.Int(row, 1));
      line.level = static_cast<std::int32_t>(r.Int(row, 2));
      line.game = r.Int(row, 3);
      line.date = r.Int(row, 4);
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
    Transaction tx(c);
    // Sets are published rarely: one at a time keeps a name with its first key.
    c.Run("LOCK TABLE sets IN SHARE ROW EXCLUSIVE MODE");
    // The lock above keeps other writers out until this transaction ends, so both checks still
    // hold at the INSERT. Readers are not blocked.
    if (c.Query("SELECT 1 FROM sets WHERE id = $1", set.id).Rows() > 0) return SetAdded::Existing;
    // The same key may publish several sets under one name; only a different key is turned away.
    if (c.Query("SELECT 1 FROM sets WHERE name = $1 AND key_hash <> $2", set.name, keyHash).Rows() >
        0)
      return SetAdded::NameTaken;
    c.Query(
        "INSERT INTO sets (id, name, author, key_hash, levels, created, archive) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        set.id, set.name, set.author, keyHash, set.levels, set.created, Blob{archive});
    tx.Commit();
    return SetAdded::Created;
  }

  std::optional<SetRow> Set(const std::string& id) override {
    if (!IsCleanText(id)) return std::nullopt;
    Held held(*this);
    const Result r = (*held).Query(pg_schema::kOneSet, id);
    if (r.Rows() == 0) return std::nullopt;
    return ReadSet(r, 0);
  }

  std::vector<SetRow> Sets(int limit) override {
    std::vector<SetRow> rows;
    if (limit <= 0) return rows;
    Held held(*this);
    const Result r = (*held).Query(pg_schema::kNewestSets, std::int64_t{limit});
    for (int row = 0; row < r.Rows(); ++row) rows.push_back(ReadSet(r, row));
    return rows;
  }

  std::optional<std::string> SetArchive(const std::string& id) override {
    if (!IsCleanText(id)) return std::nullopt;
    Held held(*this);
    const Result r = (*held).Query("SELECT archive FROM sets WHERE id = $1", id);
    if (r.Rows() == 0) return std::nullopt;
    return r.Bytes(0, 0);
  }

  std::int64_t CountGames(GameStatus status) override {
    Held held(*this);
    return (*held)
        .Query("SELECT COUNT(*) FROM games WHERE status = $1", StatusName(status))
        .Int(0, 0);
  }

 private:
  // Works on the caller's connection, so inside Submit it sees that transaction's own state and
  // borrows no second connection.
  static std::optional<std::int64_t> ExistingGame(Connection& c, const std::string& hash) {
    const Result r = c.Query("SELECT id FROM games WHERE hash = $1", hash);
    if (r.Rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }

  // Takes the most recently returned connection first and drops dead ones until one answers or
  // none is left. After a server restart with five idle, all five go and a new one is opened.
  // Polling and connecting happen outside the lock, so a slow connection attempt does not hold up
  // other threads.
  std::unique_ptr<Connection> Take() {
    for (;;) {
      std::unique_ptr<Connection> c;
      {
        std::lock_guard lock(mutex_);
        if (idle_.empty()) break;
        c = std::move(idle_.back());
        idle_.pop_back();
      }
      if (c->StillOpen()) return c;
    }
    return std::make_unique<Connection>(url_);
  }
  // A connection the server dropped is not kept: the next call opens a new one.
  void Give(std::unique_ptr<Connection> c) {
    if (c->Broken()) return;
    std::lock_guard lock(mutex_);
    if (idle_.size() < kIdleConnections) idle_.push_back(std::move(c));
  }

  std::string url_;
  // Guards idle_ alone; a borrowed connection belongs to one call and needs no lock.
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

// Turns a failure into null and a message, and leaves error untouched on success. Creating the
// schema here also makes a bad URL or an unreachable server show at start instead of at the first
// request.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string& error) {
  try {
    auto store = std::make_unique<PgStore>(url);
    store->CreateSchema();
    return store;
  } catch (const std::exception& e) {
    error = HidePassword(url, e.what());
    return nullptr;
  }
}

}  // namespace korvalin::server
