// Opening the store: the SQLite file kept across restarts, and the reasons given when a
// database cannot be opened.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

// A 202 goes out once Submit returns: a server killed between two games keeps every one it
// acknowledged.
TEST(SqliteStoreOpen, AKilledServerKeepsEveryAcknowledgedGame) {
  TempDir dir;
  ASSERT_TRUE(OpenSqlite(dir.path()));
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    try {
      std::string error;
      auto store = OpenStore("", dir.path(), error);
      for (int i = 0; store && i < 100000; ++i) {
        const std::string bytes = "game " + std::to_string(i);
        const std::int64_t id = store->Submit({bytes, "k", "Zoé", "default", bytes, i}).id;
        if (::write(pipeEnds[1], &id, sizeof id) != sizeof id) break;
      }
    } catch (...) {
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::vector<std::int64_t> acknowledged;
  std::int64_t id = 0;
  while (acknowledged.size() < 40 && ::read(pipeEnds[0], &id, sizeof id) == sizeof id)
    acknowledged.push_back(id);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  while (::read(pipeEnds[0], &id, sizeof id) == sizeof id) acknowledged.push_back(id);
  ::close(pipeEnds[0]);
  ASSERT_GE(acknowledged.size(), 40u);

  auto store = OpenSqlite(dir.path());
  ASSERT_TRUE(store);
  for (std::int64_t kept : acknowledged) EXPECT_TRUE(store->Game(kept)) << kept;
  EXPECT_GE(store->CountGames(GameStatus::Pending), std::int64_t(acknowledged.size()));
}

// A database of the first version has no table of bests: they are gathered when it is opened.
TEST(SqliteStoreOpen, AnOlderDatabaseIsBroughtUpToDate) {
  TempDir dir;
  {
    auto store = OpenSqlite(dir.path());
    ASSERT_TRUE(store);
    for (int score : {300, 500, 400}) {
      const std::string bytes = std::to_string(score);
      store->Submit({bytes, "k", "Zoé", "default", bytes, score});
      const auto lease = store->TakeWork("w", 1, 60);
      Verdict v;
      v.score = score;
      v.ranked = true;
      ASSERT_TRUE(store->WriteVerdict(*lease, v, 1));
    }
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "korvalin.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE bests; UPDATE schema_version SET version = 1", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = OpenSqlite(dir.path());
  ASSERT_TRUE(store);
  const auto board = store->Board("default", 10);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].score, 500);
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
  const ExecStatusType status = PQresultStatus(result);
  EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQerrorMessage(conn);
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

// The database restarted under a running server: its idle connections are dead, and the next
// calls open new ones instead of failing.
TEST(PostgresStoreOpen, ConnectionsTheServerClosedAreReplaced) {
  const char* server = std::getenv("KORVALIN_TEST_POSTGRES");
  if (!server || !*server) GTEST_SKIP() << korvalin::testing::kNoTestPostgres;
  const std::string tag = "korvalin_closed_" + std::to_string(::getpid());
  const std::string url = std::string(server) +
                          (std::string(server).find('?') == std::string::npos ? "?" : "&") +
                          "options=-csearch_path%3D" + tag + "&application_name=" + tag;
  RunOnPostgres(server, "CREATE SCHEMA " + tag);
  {
    TempDir dir;
    std::string error;
    auto store = OpenStore(url, dir.path(), error);
    ASSERT_TRUE(store) << error;
    std::vector<std::thread> threads;  // a few connections in the pool
    for (int i = 0; i < 3; ++i)
      threads.emplace_back([&, i] {
        const std::string bytes = "b" + std::to_string(i);
        store->Submit({bytes, "k", "Zoé", "default", bytes, 1});
      });
    for (auto& t : threads) t.join();
    RunOnPostgres(server,
                  "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                  "WHERE application_name = '" +
                      tag + "'");
    EXPECT_EQ(store->CountGames(GameStatus::Pending), 3);
    EXPECT_EQ(store->Submit({"b3", "k", "Zoé", "default", "b3", 1}).kind, Submitted::Kind::Created);
  }
  RunOnPostgres(server, "DROP SCHEMA " + tag + " CASCADE");
}

}  // namespace
}  // namespace korvalin::server
