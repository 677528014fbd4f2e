// The game's outbox against a real server on loopback: each game sent once, kept while the
// server is away, turned-down games set aside, a busy server's Retry-After heeded.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "online/outbox.h"
#include "online/player_key.h"
#include "online/sender.h"
#include "server/support/local_server.h"
#include "server/support/replay_files.h"
#include "support/temp_dir.h"

namespace korvalin::online {
namespace {

using korvalin::testing::GoldenBytes;
using korvalin::testing::LocalServer;
using korvalin::testing::TempDir;

constexpr long kSettle = 20000;  // a bound, not a measure: a slow machine still passes

// One player with a key and an outbox on disk. Senders made from the same Player share both, as
// successive runs of the game do.
struct Player {
  TempDir dir;
  std::string key;
  Player() {
    std::string why;
    key = LoadOrMakeKey(dir.path() / "player-key", why).value();
  }
  std::filesystem::path Outbox() const { return dir.path() / "outbox"; }
  SenderSetup Setup(const std::string& server) const {
    SenderSetup s;
    s.outbox = Outbox();
    s.server = server;
    s.key = key;
    // Short, so that a sender whose server comes back, or one that wrongly ignores Retry-After,
    // tries again within the time of a test.
    s.firstRetryMs = 100;
    s.verdictWaitMs = kSettle;
    return s;
  }
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each match, so it ends once the text runs out.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(OutboxSender, SendsEachGameOnceAndShowsItsVerdictAndRank) {
  LocalServer server;
  Player player;
  const std::string game = GoldenBytes("scripted.kvr");
  {
    Sender sender(player.Setup(server.Url()));
    std::string why;
    ASSERT_TRUE(sender.Post(game, why)) << why;
    ASSERT_TRUE(sender.WaitSettled(kSettle)) << sender.LastLine();
    EXPECT_EQ(sender.LastLine(), "Partie vérifiée : 1re du classement mondial");
    // Outbox names come from the bytes, so this copy has the name of a game already sent: it is
    // settled without a second request.
    ASSERT_TRUE(sender.Post(game, why)) << why;  // the same game ended twice (a copy)
    ASSERT_TRUE(sender.WaitSettled(kSettle));
    EXPECT_EQ(sender.LastLine(), "Partie déjà envoyée");
  }
  // Opened after the sender's block has ended, so it shows what is left on disk for the next run.
  const Outbox box(player.Outbox());
  EXPECT_TRUE(box.Waiting().empty());
  EXPECT_GT(box.SentId(Outbox::NameOf(game)).value_or(0), 0);
  // A later run finds nothing to send.
  Sender later(player.Setup(server.Url()));
  ASSERT_TRUE(later.WaitSettled(kSettle));
  // Stopped before the log is counted, so this sender cannot add a request afterwards.
  later.Stop();
  // The blank after the path leaves out longer ones, such as a request on a single game.
  EXPECT_EQ(Count(server.Log(), "POST /api/games "), 1u) << server.Log();
  EXPECT_EQ(server.Log().find(player.key), std::string::npos) << "the key in the server's log";
}

TEST(OutboxSender, ServerAwayKeepsTheGameForALaterRun) {
  LocalServer server;
  // Kept from before the stop: both senders use this address, and the server has to be back on it
  // after Restart.
  const std::string url = server.Url();
  server.Stop();
  Player player;
  const std::string game = GoldenBytes("restart.kvr");
  {
    Sender sender(player.Setup(url));
    std::string why;
    ASSERT_TRUE(sender.Post(game, why)) << why;
    // At most 200 waits of 50 ms, 10 seconds in all. The loop ends on any other line, and the
    // check after it decides whether it is the right one.
    for (int i = 0; i < 200 && sender.LastLine() == "Partie en cours d'envoi"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sender.LastLine(), "Serveur injoignable : partie gardée, envoyée plus tard");
    // A game ending while the sender waits to try again is told so at once.
    ASSERT_TRUE(sender.Post(GoldenBytes("scripted.kvr"), why)) << why;
    EXPECT_EQ(sender.LastLine(), "Serveur injoignable : partie gardée, envoyée plus tard");
  }  // quitting while the server is away
  EXPECT_EQ(Outbox(player.Outbox()).Waiting().size(), 2u);

  std::string error;
  ASSERT_TRUE(server.Restart(error)) << error;
  {
    // Nothing is posted to this sender: it has to find the two waiting games in the folder by
    // itself.
    Sender next(player.Setup(url));
    ASSERT_TRUE(next.WaitSettled(kSettle));
  }
  const Outbox box(player.Outbox());
  EXPECT_TRUE(box.Waiting().empty());
  EXPECT_TRUE(box.SentId(Outbox::NameOf(game)));
  EXPECT_EQ(Count(server.Log(), "POST /api/games "), 2u) << server.Log();
}

TEST(OutboxSender, TurnedDownGamesAreSetAsideWithTheirReasonNotRetried) {
  LocalServer server;
  Player player;
  // Post takes these bytes without judging them. It is the server that refuses them, hence the one
  // request in its log.
  const std::string junk = "KVR? not a replay at all";
  {
    Sender sender(player.Setup(server.Url()));
    std::string why;
    ASSERT_TRUE(sender.Post(junk, why)) << why;
    ASSERT_TRUE(sender.WaitSettled(kSettle));
    // rfind from position 0 can only match at the start, so this tests the beginning of the line,
    // whatever reason follows.
    EXPECT_EQ(sender.LastLine().rfind("Partie refusée : ", 0), 0u) << sender.LastLine();
  }
  const Outbox box(player.Outbox());
  EXPECT_TRUE(box.Waiting().empty());
  // A missing record becomes an empty text, so it fails this check just as an empty reason does.
  EXPECT_FALSE(box.RefusedReason(Outbox::NameOf(junk)).value_or("").empty());
  {
    Sender later(player.Setup(server.Url()));
    std::string why;
    ASSERT_TRUE(later.Post(junk, why));  // set aside already: not sent again
    ASSERT_TRUE(later.WaitSettled(kSettle));
  }
  EXPECT_EQ(Count(server.Log(), "POST /api/games "), 1u) << server.Log();
}

TEST(OutboxSender, ABusyServerKeepsTheGameWaitingPastItsRetryAfter) {
  // One game a minute: the first uses it up, and the second is turned away but still logged, which
  // makes the two requests counted at the end.
  LocalServer server(/*ratePerMinute=*/1);
  Player player;
  Sender sender(player.Setup(server.Url()));
  std::string why;
  ASSERT_TRUE(sender.Post(GoldenBytes("scripted.kvr"), why)) << why;
  ASSERT_TRUE(sender.WaitSettled(kSettle));
  ASSERT_TRUE(sender.Post(GoldenBytes("restart.kvr"), why)) << why;
  for (int i = 0; i < 200 && sender.LastLine() == "Partie en cours d'envoi"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sender.LastLine(), "Serveur occupé : partie gardée, envoyée plus tard");
  EXPECT_EQ(Outbox(player.Outbox()).Waiting().size(), 1u);
  // The first retry (100 ms) would come long before the server's minute is over: none came.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The 500 ms are five times the first retry's wait, so a sender deaf to Retry-After would have
  // logged a third request.
  EXPECT_EQ(Count(server.Log(), "POST /api/games "), 2u) << server.Log();
}

TEST(RetryWait, GrowsToItsLongestAndHeedsTheServer) {
  const struct {
    int failures;
    // In seconds, as in the HTTP header, with -1 for none given.
    long retryAfter;
    long ms;
  } cases[] = {
      {1, -1, 2000},    {2, -1, 4000},  {4, -1, 16000}, {9, -1, 120000},
      {60, -1, 120000}, {1, 30, 30000}, {9, 5, 120000}, {1, 10000000, 86400000},
  };
  // The wait doubles from 2000 ms: 4 failures give 2000 x 8 = 16000, and 9 would give 512000 but
  // stop at 120000. At 60 the doubling would overflow a 64-bit number, so it has to be bounded on
  // the way. The longer of this and the server's wait counts: 30 s beats 2 s, but 5 s does not
  // beat 120 s. The server may go past the 120 s limit, up to one day, 86400000 ms.
  for (const auto& c : cases)
    EXPECT_EQ(RetryWaitMs(c.failures, c.retryAfter, 2000, 120000), c.ms)
        << c.failures << " failures, Retry-After " << c.retryAfter;
}

TEST(Outbox, OddFilesInItsFolderAreNotGames) {
  TempDir dir;
  Outbox box(dir.path());
  std::string why;
  const auto name = box.Put("game bytes", why);
  ASSERT_TRUE(name) << why;
  std::ofstream(dir.path() / "notes.txt") << "x";
  std::ofstream(dir.path() / "Not A Name.kvr") << "x";
  // The ending alone is not enough: "Not A Name.kvr" has it but is not in the form of a game's
  // name.
  EXPECT_EQ(box.Waiting(), std::vector<std::string>{*name});
  EXPECT_EQ(box.Put("game bytes", why), name) << "the same bytes, the same file";
  EXPECT_NE(Outbox::NameOf("game bytes"), Outbox::NameOf("game bytez"));
}

}  // namespace
}  // namespace korvalin::online
