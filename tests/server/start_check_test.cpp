// Forged starts are refused naming the field; every real way of beginning a game is accepted.
#include <gtest/gtest.h>

#include <functional>

#include "server/support/recorded_games.h"
#include "server/support/replay_files.h"
#include "server/verify.h"

namespace korvalin::server {
namespace {

using testing::GoldenBytes;
using testing::Options;
using testing::WithStart;

TEST(CheckStart, ForgedStartsAreRefusedNamingTheField) {
  struct Case {
    const char* golden;
    std::function<void(Game&)> forge;
    std::string reason;
  } cases[] = {
      {"scripted.kvr", [](Game& g) { g.Lives = 9; },
       "forged start: Lives is 9, a game from the menu starts with 5"},
      {"scripted.kvr", [](Game& g) { g.Score = g.BankedPoints = 50000; }, "BankedPoints is 50000"},
      {"restart.kvr", [](Game& g) { g.LevelNumber = 12; }, "LevelNumber is 12, a new game"},
      {"scripted.kvr", [](Game& g) { g.PaddleSize = 1; }, "PaddleSize is 1"},
      {"restart.kvr", [](Game& g) { g.Paddle.Width = 300; }, "Paddle.Width is 300"},
      // The visitor's minute already over, or the capsule freeze running, before any game.
      {"scripted.kvr", [](Game& g) { g.SetTimer(TimerId::PauseMat, true); },
       "timers.PauseMat is on"},
      {"restart.kvr",
       [](Game& g) {
         g.timers.SetOn(TimerId::Timer_Attente1, false, 0);
         g.timers.SetOn(TimerId::Timer_Attente1, true, g.sys.clock.NowMs() + 500000);
       },
       "timers.Timer_Attente1 is due at"},
      // A capsule falling onto the paddle of a game that nothing came before.
      {"scripted.kvr",
       [](Game& g) {
         g.Capsule(CapsuleKind::Plus10000) = {true, 400, 560, 0};
       },
       "Capsules[1].Active is 1"},
      // A new game stops the capsules that act on the ball or the paddle.
      {"restart.kvr",
       [](Game& g) {
         g.Capsule(CapsuleKind::ExtraBall) = {true, 400, 560, 0};
       },
       "Capsules[8].Active is 1"},
      {"restart.kvr", [](Game& g) { g.Bricks[3].Alive = kTrue; }, "Bricks[3].Alive is -1"},
      {"restart.kvr", [](Game& g) { g.Ball.Dx = 9; }, "Ball.Dx is 9"},
      {"restart.kvr", [](Game& g) { g.StarX[2] = 5000; }, "StarX[2] is 5000"},
      {"scripted.kvr", [](Game& g) { g.VisitorX = 300; }, "VisitorX is 300"},
      // The ball placed by the bricks before any pass, or input queued before the window ran.
      {"scripted.kvr", [](Game& g) { g.Ball.Y = 200; }, "Ball.Y is 200"},
      {"scripted.kvr",
       [](Game& g) {
         g.pendingInput.push_back({InputKind::Click, 0});
       },
       "pendingInput is 1 events, a game from the menu starts with none"},
      {"scripted.kvr", [](Game& g) { g.EnteredName = g.PlayerName = "ThirteenChars"; },
       "EnteredName is \"ThirteenChars\""},
      {"scripted.kvr", [](Game& g) { g.PlayerName = "Ordinateur"; }, "PlayerName is"},
      {"scripted.kvr", [](Game& g) { g.ControlMode = "Joystick"; }, "ControlMode is"},
      {"attract.kvr", [](Game& g) { g.DemoMode = false; }, "DemoMode is 0"},
      // The computer's level 1, loaded in its first pass, with a brick moved or made harder.
      {"attract.kvr", [](Game& g) { g.BrickY[4] = 400; }, "BrickY[4] is 400"},
      {"attract.kvr", [](Game& g) { g.BrickCode[2] = 7; }, "BrickCode[2] is 7"},
  };
  for (const Case& c : cases) {
    const std::string forged = WithStart(GoldenBytes(c.golden), c.forge);
    const Outcome o = VerifyReplay(forged, Options());
    EXPECT_EQ(o.verdict.status, GameStatus::Rejected) << c.reason;
    EXPECT_FALSE(o.retry) << c.reason;
    EXPECT_NE(o.verdict.reason.find(c.reason), std::string::npos)
        << "wanted " << c.reason << "\n   got " << o.verdict.reason;
  }
  // The state alone, as the intake may check it.
  std::string error;
  const auto r = replay::Read(WithStart(GoldenBytes("scripted.kvr"), cases[0].forge), error);
  ASSERT_TRUE(r) << error;
  EXPECT_NE(CheckStart(r->header.state, KORVALIN_VERSION).find("Lives is 9"), std::string::npos);
  EXPECT_NE(CheckStart("\x01\x02", KORVALIN_VERSION), "");
}

// Verifies every recorded game; their reasons when not ranked.
std::vector<std::string> VerifyAll(const std::vector<replay::Finished>& games) {
  std::vector<std::string> verdicts;
  for (const replay::Finished& f : games) {
    std::string error;
    const auto r = replay::Read(f.bytes, error);
    EXPECT_TRUE(r) << error;
    if (r) {
      EXPECT_EQ(CheckStart(r->header.state, KORVALIN_VERSION), "");
    }
    const Outcome o = VerifyReplay(f.bytes, Options());
    EXPECT_EQ(o.verdict.status, GameStatus::Verified) << o.verdict.reason;
    EXPECT_EQ(o.verdict.score, f.ending.score);
    verdicts.push_back(o.verdict.ranked ? "ranked" : o.verdict.reason);
  }
  return verdicts;
}

TEST(CheckStart, RealStartsAreAccepted) {
  for (const char* golden : {"attract.kvr", "computer.kvr", "restart.kvr", "scripted.kvr"}) {
    std::string error;
    const auto r = replay::Read(GoldenBytes(golden), error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(CheckStart(r->header.state, KORVALIN_VERSION), "") << golden;
  }
  {
    // A later start level from the menu, then F7 over a game in play.
    testing::RecordedGames g(KORVALIN_PROGRAM_DIR);
    g.Start("Bob", "5");
    g.Frames(130);
    g.Click();
    g.Frames(300);
    g.Key(vk::F7);
    g.Frames(100);
    g.Click();
    g.Frames(200);
    g.Stop();
    EXPECT_EQ(VerifyAll(g.games), (std::vector<std::string>{
                                      "not ranked: it ended by a new game begun before it was over",
                                      "not ranked: it ended by the recording stopping"}));
  }
  {
    // Every ball lost, then Escape on the game over: a game over, and a new game.
    testing::RecordedGames g(KORVALIN_PROGRAM_DIR);
    g.Start("Cy");
    g.Frames(130);
    g.LoseEveryBall();
    g.Frames(30);
    g.Key(vk::Escape, vk::Escape);
    g.Frames(100);
    g.Click();
    g.Frames(100);
    g.Key(vk::F2);
    g.Frames(100);
    g.Stop();
    EXPECT_EQ(VerifyAll(g.games), (std::vector<std::string>{
                                      "ranked", "not ranked: it ended by the recording stopping"}));
  }
  {
    // Random levels from the menu: a game over there is not ranked.
    testing::RecordedGames g(KORVALIN_PROGRAM_DIR, 7);
    g.Start("Di", "1", true);
    g.Frames(130);
    g.Click();
    g.Frames(60);
    g.Stop();
    EXPECT_EQ(VerifyAll(g.games).size(), 1u);
  }
}

TEST(VerifyReplay, TheComputerAtAnyPassKeepsAGameOverOffTheTable) {
  // The computer plays a while; paused, F2 hands the paddle back, and the player loses every
  // ball.
  testing::RecordedGames g(KORVALIN_PROGRAM_DIR);
  g.Start("Ed");
  g.Frames(130);
  g.Key(vk::F2);
  g.Frames(60);
  g.Key(vk::F6);
  g.Frames(2);
  g.Key(vk::F2);
  g.Frames(2);
  g.Key(vk::F6);
  g.LoseEveryBall();
  g.Frames(2);
  g.Stop();
  ASSERT_FALSE(g.games.empty());
  ASSERT_EQ(g.games[0].ending.kind, replay::EndKind::GameOver);
  const Outcome o = VerifyReplay(g.games[0].bytes, Options());
  EXPECT_EQ(o.verdict.status, GameStatus::Verified) << o.verdict.reason;
  EXPECT_EQ(o.verdict.reason, "not ranked: the computer played");
}

}  // namespace
}  // namespace korvalin::server
