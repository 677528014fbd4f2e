// The server's answers as the game reads them after a game: what it needs found, and anything
// malformed or of another kind taken as no answer, never a crash.
#include <gtest/gtest.h>

#include "online/game_post.h"
#include "online/support/canned_responder.h"

namespace korvalin::online {
namespace {

using testing::CannedResponder;

const auto kNoPause = [](long) { return true; };

TEST(ServerAnswers, AVerdictAndItsRankAreRead) {
  CannedResponder server(
      {{"/api/games/17", {200, R"({"id": 17, "status":"verified", "name":"Zo\u00e9", "score": 41250,
                  "reason": "", "set": "default", "ratio": 1.5})"}},
       {"/api/boards/default?limit=1000",
        {200, R"({"set":"default","entries":[{"rank":1,"game":4},{"rank":"2"},7,
                                             {"rank":2,"game":17}]})"}}});
  const auto verdict = FetchVerdict(server.Url(), 17, 0, kNoPause, nullptr);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->status, "verified");
  EXPECT_EQ(verdict->score, 41250);
  EXPECT_EQ(verdict->rank, 2);
  EXPECT_EQ(VerdictLine(*verdict), "Partie vérifiée : 2e du classement mondial");
}

TEST(ServerAnswers, MalformedAnswersAreNoAnswer) {
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  for (const std::string bad :
       {"", "{", "{\"id\": 1,}", "[1 2]", "{\"status\":\"\\x\"}", "{\"status\":1} trailing",
        "\"line\nbreak\"", deep.c_str(), "[]", "<html>Bad gateway</html>",
        "{\"status\": 7, \"score\": \"many\"}"}) {
    CannedResponder server({{"/api/games/3", {200, bad}}});
    EXPECT_FALSE(FetchVerdict(server.Url(), 3, 0, kNoPause, nullptr)) << bad;
  }
}

}  // namespace
}  // namespace korvalin::online
