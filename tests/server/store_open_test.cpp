// Opening the store: the SQLite file kept across restarts, and the reasons given when a
// database cannot be opened.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/support/test_store.h"
#include "support/temp_dir.h"

namespace korvalin::server {
namespace {

using korvalin::testing::TempDir;

std::unique_ptr<Store> OpenSqlite(const std::filesystem::path& state) {
  std::string error;
  auto store = OpenStore("", state, error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(SqliteStoreOpen, ReopenedKeepsEverythingInAPrivateFolder) {
  TempDir dir;
  const auto state = dir.path() / "var" / "korvalin";
  std::int64_t id = 0, pendingId = 0;
  std::string token;
  {
    auto store = OpenSqlite(state);
    ASSERT_TRUE(store);
    id = store->Submit({"h1", "k1", "Zoé", "default", "bytes1", 10}).id;
    pendingId = store->Submit({"h2", "k1", "Zoé", "default", "bytes2", 11}).id;
    const auto lease = store->TakeWork("w", 20, 60);
    ASSERT_TRUE(lease);
    Verdict v;
    v.score = 1234;
    v.ranked = true;
    ASSERT_TRUE(store->WriteVerdict(*lease, v, 21));
    token = store->TakeWork("w", 22, 60)->token;
    ASSERT_EQ(store->AddSet({"00000000000000aa", "Niveaux", "Zoé", 2, 30, 0, 0}, "k1", "tgz"),
              SetAdded::Created);
  }
  struct stat info {};
  ASSERT_EQ(::stat(state.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  auto store = OpenSqlite(state);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Game(id)->score, 1234);
  EXPECT_EQ(store->Board("default", 10).size(), 1u);
  EXPECT_EQ(store->ReplayBytes(pendingId), "bytes2");
  EXPECT_EQ(store->Submit({"h1", "k2", "Autre", "default", "bytes1", 40}).kind,
            Submitted::Kind::Existing);
  EXPECT_EQ(store->NameOwnedBy("k1"), "Zoé");
  EXPECT_EQ(store->SetArchive("00000000000000aa"), "tgz");
  // The lease taken before the restart still holds until it runs out.
  EXPECT_FALSE(store->TakeWork("w2", 50, 60));
  const auto retaken = store->TakeWork("w2", 83, 60);
  ASSERT_TRUE(retaken);
  EXPECT_EQ(retaken->id, pendingId);
  EXPECT_EQ(retaken->attempt, 2);
}

TEST(SqliteStoreOpen, RefusesADatabaseWrittenByANewerServer) {
  TempDir dir;
  ASSERT_TRUE(OpenSqlite(dir.path()));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "korvalin.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  std::string error;
  EXPECT_FALSE(OpenStore("", dir.path(), error));
  EXPECT_NE(error.find("newer server (schema 99"), std::string::npos) << error;
}

TEST(StoreOpen, ABadPlaceGivesTheReasonAndNeverThePassword) {
  TempDir dir;
  dir.Write("file", "not a folder");
  struct Case {
    std::string url;
    std::filesystem::path state;
    std::string says;
  };
  const Case cases[] = {
      {"", dir.path() / "file" / "state", "file/state"},
      {"mysql://ana:s3cret@127.0.0.1/korvalin", dir.path(), "not a PostgreSQL URL"},
      // Nothing listens on port 1 of the loopback: refused at once.
      {"postgresql://ana:s3cret@127.0.0.1:1/korvalin", dir.path(), "127.0.0.1"},
      {"postgres://ana@127.0.0.1:1/korvalin?password=s3cret", dir.path(), "PostgreSQL"},
      {"postgresql://ana:s3cr%65t@127.0.0.1:1/korvalin", dir.path(), "PostgreSQL"},
      {"postgresql://ana:s3cret@[::1/x", dir.path(), "PostgreSQL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    EXPECT_FALSE(OpenStore(c.url, c.state, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cr"), std::string::npos) << error;
  }
}

void RunOnPostgres(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  PGresult* result = PQexec(conn, ("SET client_min_messages = warning; " + sql).c_str());
  EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
}

// Servers and workers started together on one new database: the tables are made once.
TEST(PostgresStoreOpen, ServersStartingAtOnceMakeTheTablesOnce) {
  const char* server = std::getenv("KORVALIN_TEST_POSTGRES");
  if (!server || !*server) GTEST_SKIP() << korvalin::testing::kNoTestPostgres;
  const std::string schema = "korvalin_start_" + std::to_string(::getpid());
  const std::string url = std::string(server) +
                          (std::string(server).find('?') == std::string::npos ? "?" : "&") +
                          "options=-csearch_path%3D" + schema;
  RunOnPostgres(server, "CREATE SCHEMA " + schema);
  TempDir dir;
  constexpr int kServers = 6;
  std::vector<std::string> errors(kServers);
  std::vector<std::unique_ptr<Store>> stores(kServers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kServers; ++i)
    threads.emplace_back([&, i] { stores[i] = OpenStore(url, dir.path(), errors[i]); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kServers; ++i) ASSERT_TRUE(stores[i]) << errors[i];
  EXPECT_EQ(stores[0]->Submit({"h", "k", "Zoé", "default", "b", 1}).kind, Submitted::Kind::Created);
  EXPECT_EQ(stores[kServers - 1]->Submit({"h", "k", "Zoé", "default", "b", 1}).kind,
            Submitted::Kind::Existing);
  stores.clear();
  RunOnPostgres(server, "DROP SCHEMA " + schema + " CASCADE");
}

}  // namespace
}  // namespace korvalin::server
