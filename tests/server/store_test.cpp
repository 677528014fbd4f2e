// The store's promises, the same on SQLite and PostgreSQL: one game per bytes, a name kept by
// its first key, the queue's leases and once-only verdicts, the table and the sets.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "server/support/test_store.h"
#include "support/temp_dir.h"

namespace korvalin::server {
namespace {

using korvalin::testing::TempDir;

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    store_ = korvalin::testing::OpenTestStore(GetParam(), dir_.path());
    if (!store_) GTEST_SKIP() << korvalin::testing::kNoTestPostgres;
  }

  static NewGame Game(const std::string& bytes, const std::string& name, const std::string& key,
                      std::int64_t now = 1000, const std::string& set = "default") {
    return {"hash-" + std::to_string(std::hash<std::string>{}(bytes)), key, name, set, bytes, now};
  }
  std::int64_t Submit(const std::string& bytes, const std::string& name,
                      const std::string& set = "default", std::int64_t now = 1000) {
    const Submitted s = store_->Submit(Game(bytes, name, "key-" + name, now, set));
    EXPECT_EQ(s.kind, Submitted::Kind::Created) << bytes;
    return s.id;
  }
  // Takes the oldest pending game and decides it.
  std::int64_t Decide(GameStatus status, std::int32_t score, bool ranked) {
    const auto lease = store_->TakeWork("w", 2000, 60);
    EXPECT_TRUE(lease);
    if (!lease) return 0;
    Verdict v;
    v.status = status;
    v.score = score;
    v.level = score / 100;
    v.ranked = ranked;
    EXPECT_TRUE(store_->WriteVerdict(*lease, v, 2000));
    return lease->id;
  }

  TempDir dir_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, SameBytesAreOneGameAndANameStaysWithItsFirstKey) {
  const std::string bytes("KRV\0\xff\x01 replay", 14);
  const Submitted first = store_->Submit(Game(bytes, "Zoé", "k1"));
  ASSERT_EQ(first.kind, Submitted::Kind::Created);

  // The same bytes from anyone, under any name, are the game already kept.
  const Submitted again = store_->Submit(Game(bytes, "Autre", "k2"));
  EXPECT_EQ(again.kind, Submitted::Kind::Existing);
  EXPECT_EQ(again.id, first.id);

  // Another key's game under the name keeps nothing; the owner's next game is kept.
  EXPECT_EQ(store_->Submit(Game("other", "Zoé", "k2")).kind, Submitted::Kind::NameTaken);
  EXPECT_EQ(store_->CountGames(GameStatus::Pending), 1);
  const Submitted second = store_->Submit(Game("second", "Zoé", "k1", 1500, "0123456789abcdef"));
  ASSERT_EQ(second.kind, Submitted::Kind::Created);
  EXPECT_NE(second.id, first.id);

  EXPECT_EQ(store_->ReplayBytes(first.id), bytes);
  const auto row = store_->Game(second.id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, GameStatus::Pending);
  EXPECT_EQ(row->name, "Zoé");
  EXPECT_EQ(row->set, "0123456789abcdef");
  EXPECT_EQ(row->received, 1500);
  EXPECT_EQ(row->attempts, 0);
  EXPECT_FALSE(store_->Game(second.id + 100));
  EXPECT_FALSE(store_->ReplayBytes(second.id + 100));

  // A key's first name is its author's name, whatever it claims after.
  ASSERT_EQ(store_->Submit(Game("b1", "Bruno", "k2")).kind, Submitted::Kind::Created);
  ASSERT_EQ(store_->Submit(Game("b2", "Carla", "k2")).kind, Submitted::Kind::Created);
  EXPECT_EQ(store_->NameOwnedBy("k1"), "Zoé");
  EXPECT_EQ(store_->NameOwnedBy("k2"), "Bruno");
  EXPECT_FALSE(store_->NameOwnedBy("k3"));
}

TEST_P(StoreTest, LeasesRunOutAndOnlyTheCurrentHolderWritesTheVerdict) {
  const std::int64_t a = Submit("a", "Ana");
  const std::int64_t b = Submit("b", "Ben", "0123456789abcdef");

  const auto first = store_->TakeWork("w1", 100, 60);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, a);  // oldest first
  EXPECT_EQ(first->bytes, "a");
  EXPECT_EQ(first->attempt, 1);
  const auto other = store_->TakeWork("w2", 100, 60);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->id, b);
  EXPECT_EQ(other->set, "0123456789abcdef");
  EXPECT_FALSE(store_->TakeWork("w3", 159, 60));  // both leases live

  // w1 went silent: after its lease, the game goes to w3 and w1's word no longer counts.
  const auto retaken = store_->TakeWork("w3", 160, 60);
  ASSERT_TRUE(retaken);
  EXPECT_EQ(retaken->id, a);
  EXPECT_EQ(retaken->attempt, 2);
  EXPECT_NE(retaken->token, first->token);
  Verdict v;
  v.score = 4200;
  v.level = 7;
  v.passes = 123456;
  v.startLevel = 1;
  v.ranked = true;
  EXPECT_FALSE(store_->WriteVerdict(*first, v, 170));
  store_->Release(*first, "late");  // nothing: the lease is w3's
  EXPECT_TRUE(store_->WriteVerdict(*retaken, v, 170));
  EXPECT_FALSE(store_->WriteVerdict(*retaken, v, 171));  // written once

  const auto row = store_->Game(a);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, GameStatus::Verified);
  EXPECT_EQ(row->score, 4200);
  EXPECT_EQ(row->level, 7);
  EXPECT_EQ(row->passes, 123456u);
  EXPECT_TRUE(row->ranked);
  EXPECT_EQ(row->decided, 170);
  EXPECT_EQ(row->attempts, 2);

  // A rejection, and a released game waits for the next worker with its count kept.
  store_->Release(*other, "out of time");
  const auto third = store_->TakeWork("w1", 161, 60);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->id, b);
  EXPECT_EQ(third->attempt, 2);
  Verdict no;
  no.status = GameStatus::Rejected;
  no.reason = "drift at pass 812";
  EXPECT_TRUE(store_->WriteVerdict(*third, no, 180));
  EXPECT_EQ(store_->Game(b)->reason, "drift at pass 812");
  EXPECT_FALSE(store_->TakeWork("w1", 1000, 60));
}

// Each case: how a worker lets go of its lease; the reason the game is held with.
TEST_P(StoreTest, AGameFailingThreeTimesIsHeldForReviewAndTheQueueMovesOn) {
  struct Case {
    bool release;
    const char* reason;
  };
  for (const Case& c : {Case{true, "three attempts failed: over the 30 s budget"},
                        Case{false, "three attempts failed: the lease ran out"}}) {
    SCOPED_TRACE(c.reason);
    const std::int64_t stuck = Submit(std::string("stuck") + c.reason, "Sam");
    const std::int64_t next = Submit(std::string("next") + c.reason, "Sam");
    std::int64_t now = 100;
    for (int attempt = 1; attempt <= 3; ++attempt, now += 100) {
      const auto lease = store_->TakeWork("w", now, 60);
      ASSERT_TRUE(lease);
      ASSERT_EQ(lease->id, stuck);
      EXPECT_EQ(lease->attempt, attempt);
      if (c.release) store_->Release(*lease, "over the 30 s budget");
    }
    // The fourth taking holds it and hands out the next one instead.
    const auto lease = store_->TakeWork("w", now, 60);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->id, next);
    const auto row = store_->Game(stuck);
    EXPECT_EQ(row->status, GameStatus::Review);
    EXPECT_EQ(row->reason, c.reason);
    EXPECT_EQ(row->decided, now);
    EXPECT_TRUE(store_->WriteVerdict(*lease, Verdict{}, now));
  }
  EXPECT_EQ(store_->CountGames(GameStatus::Review), 2);
}

TEST_P(StoreTest, TheBoardHasEachNamesBestRankedGameBestFirst) {
  // Submitted and decided in this order, on `date`.
  struct Row {
    const char* name;
    const char* set;
    GameStatus status;
    std::int32_t score;
    bool ranked;
    std::int64_t date;
  };
  const GameStatus ok = GameStatus::Verified;
  const Row rows[] = {
      {"Ana", "default", ok, 100, true, 1000},
      {"Ana", "default", ok, 300, true, 1001},    // Ana's best...
      {"Ben", "default", ok, 300, true, 1002},    // ...level with Ben's but earlier
      {"Ana", "default", ok, 300, true, 1003},    // a later tie is not Ana's line
      {"Ana", "default", ok, 200, true, 1004},    // nor a lower score
      {"Cleo", "default", ok, 900, false, 1005},  // not fit for the table
      {"Dan", "default", GameStatus::Rejected, 950, false, 1006},
      {"Eve", "0123456789abcdef", ok, 990, true, 1007},  // another set
      {"Fay", "default", ok, 50, true, 1008},
      {"Ivy", "default", ok, 500, true, 3000},
      {"Ivy", "default", ok, 500, true, 2999},  // decided last but the earlier game
  };
  std::vector<std::int64_t> ids;
  for (const Row& r : rows) {
    Submit(std::string(r.name) + std::to_string(ids.size()), r.name, r.set, r.date);
    ids.push_back(Decide(r.status, r.score, r.ranked));
  }
  Submit("pending", "Gus", "default", 4000);

  const auto board = store_->Board("default", 10);
  ASSERT_EQ(board.size(), 4u);
  EXPECT_EQ(board[0].name, "Ivy");
  EXPECT_EQ(board[0].game, ids[10]);
  EXPECT_EQ(board[0].date, 2999);
  EXPECT_EQ(board[1].name, "Ana");
  EXPECT_EQ(board[1].game, ids[1]);
  EXPECT_EQ(board[1].score, 300);
  EXPECT_EQ(board[1].level, 3);
  EXPECT_EQ(board[2].name, "Ben");
  EXPECT_EQ(board[3].name, "Fay");
  for (std::size_t i = 0; i < board.size(); ++i) EXPECT_EQ(board[i].rank, int(i + 1));

  EXPECT_EQ(store_->Board("default", 2).size(), 2u);
  EXPECT_TRUE(store_->Board("default", 0).empty());
  ASSERT_EQ(store_->Board("0123456789abcdef", 10).size(), 1u);
  EXPECT_TRUE(store_->Board("ffffffffffffffff", 10).empty());
}

TEST_P(StoreTest, SetsKeepTheirArchiveANameStaysWithItsKeyAndNewestComeFirst) {
  const std::string archive("\x1f\x8b\x08\0 tar", 8);
  SetRow mine{"00000000000000aa", "Mes niveaux", "Zoé", 12, 5000, 0, 0};
  EXPECT_EQ(store_->AddSet(mine, "k1", archive), SetAdded::Created);
  EXPECT_EQ(store_->AddSet(mine, "k2", "other"), SetAdded::Existing);
  SetRow copy{"00000000000000bb", "Mes niveaux", "Bruno", 3, 6000, 0, 0};
  EXPECT_EQ(store_->AddSet(copy, "k2", archive), SetAdded::NameTaken);
  EXPECT_FALSE(store_->Set(copy.id));
  // The owner may publish another set under its name (a new version).
  SetRow second{"00000000000000cc", "Mes niveaux", "Zoé", 13, 7000, 0, 0};
  EXPECT_EQ(store_->AddSet(second, "k1", "v2"), SetAdded::Created);

  EXPECT_EQ(store_->SetArchive(mine.id), archive);
  EXPECT_FALSE(store_->SetArchive("00000000000000bb"));

  // Games on a set: only verified ones count, ranked or not.
  Submit("s1", "Ana", mine.id);
  Decide(GameStatus::Verified, 700, false);
  Submit("s2", "Ben", mine.id);
  Decide(GameStatus::Verified, 400, true);
  Submit("s3", "Cleo", mine.id);
  Decide(GameStatus::Rejected, 9000, false);
  Submit("s4", "Dan", mine.id);

  const auto sets = store_->Sets(10);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].id, second.id);
  EXPECT_EQ(sets[0].games, 0);
  EXPECT_EQ(sets[0].best, 0);
  EXPECT_EQ(sets[1].id, mine.id);
  EXPECT_EQ(sets[1].name, "Mes niveaux");
  EXPECT_EQ(sets[1].author, "Zoé");
  EXPECT_EQ(sets[1].levels, 12);
  EXPECT_EQ(sets[1].created, 5000);
  EXPECT_EQ(sets[1].games, 2);
  EXPECT_EQ(sets[1].best, 700);
  EXPECT_EQ(store_->Sets(1).size(), 1u);
  const auto one = store_->Set(mine.id);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->games, 2);
}

TEST_P(StoreTest, ManyThreadsSubmitAndWorkAtOnce) {
  constexpr int kThreads = 8, kGames = 20;
  std::vector<std::thread> threads;
  std::vector<std::vector<std::int64_t>> acknowledged(kThreads);
  std::atomic<int> contestedWins{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string key = "key" + std::to_string(t);
      for (int g = 0; g < kGames; ++g) {
        const std::string bytes = "game " + std::to_string(t) + "/" + std::to_string(g);
        const Submitted s = store_->Submit(Game(bytes, "player" + std::to_string(t), key));
        if (s.kind == Submitted::Kind::Created) acknowledged[t].push_back(s.id);
      }
      // Every thread's key wants the same free name: one gets it.
      if (store_->Submit(Game("contested " + key, "Tous", key)).kind == Submitted::Kind::Created)
        ++contestedWins;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(contestedWins, 1);

  std::set<std::int64_t> ids;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(acknowledged[t].size(), std::size_t{kGames});
    for (std::int64_t id : acknowledged[t]) {
      ids.insert(id);
      const auto row = store_->Game(id);
      ASSERT_TRUE(row);
      EXPECT_EQ(row->name, "player" + std::to_string(t));
    }
  }
  EXPECT_EQ(ids.size(), std::size_t{kThreads * kGames});

  // Workers racing for the queue: every game handed out once and decided once.
  std::vector<std::thread> workers;
  std::vector<std::vector<std::int64_t>> decided(kThreads);
  for (int w = 0; w < kThreads; ++w) {
    workers.emplace_back([&, w] {
      while (auto lease = store_->TakeWork("w" + std::to_string(w), 5000, 600))
        if (store_->WriteVerdict(*lease, Verdict{}, 5000)) decided[w].push_back(lease->id);
    });
  }
  for (auto& w : workers) w.join();
  std::multiset<std::int64_t> handled;
  for (const auto& d : decided) handled.insert(d.begin(), d.end());
  EXPECT_EQ(handled.size(), ids.size() + 1);
  for (std::int64_t id : ids) EXPECT_EQ(handled.count(id), 1u) << id;
  EXPECT_EQ(store_->CountGames(GameStatus::Verified), kThreads * kGames + 1);
}

TEST_P(StoreTest, HostileTextIsKeptAsItIsOrRefusedAlikeOnBothDatabases) {
  // Kept byte for byte, found again by the same bytes.
  for (const std::string name : {"Robert'); DROP TABLE games;--", "<b>\"é\"</b>", "Ω😀", "%s\\x"}) {
    const std::int64_t id = Submit("game of " + name, name);
    EXPECT_EQ(store_->Game(id)->name, name);
    EXPECT_EQ(store_->NameOwnedBy("key-" + name), name);
  }
  // Not text: a NUL, a stray byte, an overlong '/', a surrogate, a cut sequence.
  for (const std::string& bad :
       {std::string("Zo\0é", 5), std::string("\xff\xfe"), std::string("\xc0\xaf"),
        std::string("\xed\xa0\x80"), std::string("Zo\xc3")}) {
    EXPECT_THROW(store_->Submit(Game("bad " + bad, bad, "k")), std::invalid_argument);
    EXPECT_THROW(store_->AddSet({"00000000000000aa", bad, "Zoé", 1, 1, 0, 0}, "k", "tgz"),
                 std::invalid_argument);
    EXPECT_TRUE(store_->Board(bad, 10).empty());
    EXPECT_FALSE(store_->Set(bad));
    EXPECT_FALSE(store_->SetArchive(bad));
    EXPECT_FALSE(store_->NameOwnedBy(bad));
  }
  EXPECT_EQ(store_->CountGames(GameStatus::Pending), 4);
  // The name before the NUL was not claimed by the refused game.
  EXPECT_EQ(store_->Submit(Game("zo", "Zo", "other")).kind, Submitted::Kind::Created);
  EXPECT_TRUE(store_->Sets(10).empty());

  // A reason with stray bytes is kept with them replaced.
  const auto lease = store_->TakeWork("w\xff", 2000, 60);
  ASSERT_TRUE(lease);
  Verdict no;
  no.status = GameStatus::Rejected;
  no.reason = std::string("bad byte \xff\0 here", 16);
  EXPECT_TRUE(store_->WriteVerdict(*lease, no, 2000));
  EXPECT_EQ(store_->Game(lease->id)->reason, "bad byte ?? here");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::ValuesIn(korvalin::testing::TestBackends()),
                         korvalin::testing::BackendName);

}  // namespace
}  // namespace korvalin::server
