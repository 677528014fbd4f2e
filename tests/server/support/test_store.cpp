/*
 * Gives each test a store of its own on the backend it names. SQLite gets a subfolder of the
 * test's temporary folder. PostgreSQL gets a new schema, created by RunOnServer on a short-lived
 * connection, and the store is then opened with a search_path that leads its unqualified table
 * names there. SchemaStore wraps that store, forwards the calls to it and drops the schema when
 * destroyed.
 */
#include "server/support/test_store.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "server/store_backends.h"

namespace korvalin::testing {
namespace {

using server::Store;

// Runs one command that returns no rows. The error text is copied into `why` because PQclear and
// PQfinish free libpq's own; the throw waits until both have run, so nothing leaks on failure.
void RunOnServer(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  std::string why;
  if (PQstatus(conn) != CONNECTION_OK) {
    why = PQerrorMessage(conn);
  } else {
    // PQexec returns the result of the last statement run, so the status checked below is that of
    // `sql` unless the SET itself failed. The SET hushes notices, such as the list of objects a
    // DROP ... CASCADE removes.
    PGresult* result = PQexec(conn, ("SET client_min_messages = warning; " + sql).c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) why = PQresultErrorMessage(result);
    PQclear(result);
  }
  PQfinish(conn);
  if (!why.empty()) throw std::runtime_error("KORVALIN_TEST_POSTGRES: " + sql + ": " + why);
}

// The store of one test, its schema dropped when the test lets it go.
class SchemaStore final : public Store {
 public:
  SchemaStore(std::unique_ptr<Store> inner, std::string url, std::string schema)
      : inner_(std::move(inner)), url_(std::move(url)), schema_(std::move(schema)) {}
  ~SchemaStore() override {
    inner_.reset();  // its connections closed first
    try {
      // Connections still open could hold locks on the tables and keep this waiting, hence the
      // reset before it.
      RunOnServer(url_, "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception& e) {
      // An exception leaving a destructor would end the whole test program; this marks the test
      // failed and lets the others run.
      ADD_FAILURE() << e.what();
    }
  }

  server::Submitted Submit(const server::NewGame& g) override { return inner_->Submit(g); }
  std::optional<server::GameRow> Game(std::int64_t id) override { return inner_->Game(id); }
  std::optional<std::string> NameOwnedBy(const std::string& key) override {
    return inner_->NameOwnedBy(key);
  }
  std::optional<std::string> ReplayBytes(std::int64_t id) override {
    return inner_->ReplayBytes(id);
  }
  std::optional<server::Lease> TakeWork(const std::string& worker, std::int64_t now,
                                        std::int64_t seconds) override {
    return inner_->TakeWork(worker, now, seconds);
  }
  bool WriteVerdict(const server::Lease& l, const server::Verdict& v, std::int64_t now) override {
    return inner_->WriteVerdict(l, v, now);
  }
  void Release(const server::Lease& l, const std::string& why) override { inner_->Release(l, why); }
  std::vector<server::BoardLine> Board(const std::string& set, int limit) override {
    return inner_->Board(set, limit);
  }
  server::SetAdded AddSet(const server::SetRow& s, const std::string& key,
                          const std::string& archive) override {
    return inner_->AddSet(s, key, archive);
  }
  std::optional<server::SetRow> Set(const std::string& id) override { return inner_->Set(id); }
  std::vector<server::SetRow> Sets(int limit) override { return inner_->Sets(limit); }
  std::optional<std::string> SetArchive(const std::string& id) override {
    return inner_->SetArchive(id);
  }
  std::int64_t CountGames(server::GameStatus s) override { return inner_->CountGames(s); }

 private:
  std::unique_ptr<Store> inner_;
  // The address here is the plain one, without the search_path option, as the schema is dropped
  // from outside it.
  std::string url_, schema_;
};

std::unique_ptr<Store> Open(const std::string& url, const std::filesystem::path& dir) {
  std::string error;
  auto store = server::OpenStore(url, dir, error);
  if (!store) throw std::runtime_error("cannot open the test store: " + error);
  return store;
}

}  // namespace

std::vector<std::string> TestBackends() {
  return {"Sqlite", "Postgres"};
}

std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

std::unique_ptr<Store> OpenTestStore(const std::string& backend,
                                     const std::filesystem::path& tempDir) {
  if (backend == "Sqlite") return Open("", tempDir / "state");
  if (backend != "Postgres") throw std::invalid_argument("no test backend " + backend);
  const char* server = std::getenv("KORVALIN_TEST_POSTGRES");
  // A variable set but empty counts as not set.
  if (!server || !*server) return nullptr;
  static std::atomic<int> counter{0};
  // The process id keeps test programs running at once apart, the counter keeps stores within one
  // program apart, and the token guards against a schema left by an earlier process with the same
  // id. The name goes into SQL unquoted, so each part must suit a plain identifier.
  const std::string schema = "korvalin_test_" + std::to_string(::getpid()) + "_" +
                             std::to_string(counter++) + "_" + server::NewLeaseToken().substr(0, 8);
  const std::string url = server;
  RunOnServer(url, "CREATE SCHEMA " + schema);
  // The option is part of a URI, so its inner equals sign is written %3D and libpq decodes it to
  // -csearch_path=<schema>. An address that already has parameters, such as ?sslmode=disable, is
  // continued with & instead of a second question mark.
  const std::string inSchema =
      url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
  return std::make_unique<SchemaStore>(Open(inSchema, tempDir), url, schema);
}

}  // namespace korvalin::testing
