#include <gtest/gtest.h>

#include "support/test_game.h"

namespace korvalin {
namespace {

// A game whose window was created at virtual time 0 and whose display is set up.
class IdleTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    tg.AssumeCatalogue();
    tg.StartValues();
    g.EnsureGameWindow();
    g.DisplayReady = true;
    g.gameStarted = true;
  }
  // Leaves a finished human game behind, which the computer's game must not inherit.
  void Dirty() {
    g.RandomLevels = true;
    g.LevelPoints = 1234;
    g.BankedPoints = 5678;
    g.Score = 6912;
    g.PaddleSize = 1;
    g.Lives = -1;
    g.LevelNumber = 7;
    g.Paused = true;
    g.GameOver = kTrue;
    g.HighScoreSaved = true;
    g.LevelLoaded = true;
    g.BallStartDx = 5;
    g.BallStartDy = 9;
    g.BallHeld = kTrue;
    g.PlayerName = "Alice";
  }
  void ExpectComputerGame() {
    EXPECT_TRUE(g.DemoMode);
    EXPECT_EQ(g.PlayerName, "Ordinateur");
    EXPECT_FALSE(g.RandomLevels);
    EXPECT_EQ(g.LevelPoints, 0);
    EXPECT_EQ(g.BankedPoints, 0);
    EXPECT_EQ(g.Score, 0);
    EXPECT_EQ(g.PaddleSize, 0);
    EXPECT_EQ(g.Lives, 5);
    EXPECT_EQ(g.LevelNumber, 1);
    EXPECT_FALSE(g.Paused);
    EXPECT_EQ(g.GameOver, kFalse);
    EXPECT_FALSE(g.HighScoreSaved);
    EXPECT_FALSE(g.LevelLoaded);
    EXPECT_EQ(g.BallStartDx, 3);
    EXPECT_EQ(g.BallStartDy, 6);
    EXPECT_EQ(g.BallHeld, kFalse);
    EXPECT_FALSE(g.TimerOn(TimerId::Timer1));
  }

  testing::TestGame tg;
  Game& g = tg.game;
};

TEST_F(IdleTimer, AMinuteWithoutAServeHandsTheGameToTheComputer) {
  Dirty();
  tg.clock.Advance(59999);
  g.RunTimers();
  EXPECT_FALSE(g.DemoMode);
  tg.clock.Advance(1);
  g.RunTimers();
  ExpectComputerGame();
  // The start screen flashes, drawn over what was there.
  const auto& draws = tg.display.LastFrameDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfStart);
  EXPECT_EQ(draws[1].sprite.sheet, Sheet::SurfFrame);
  EXPECT_TRUE(draws[2].isText);
  EXPECT_EQ(draws[2].text, "Initialisation...");
  EXPECT_EQ(draws[2].x, 355);
  EXPECT_EQ(draws[2].y, 305);
}

TEST_F(IdleTimer, TheComputerPlaysAgainAMinuteAfterEachGameOver) {
  tg.clock.Advance(60000);
  g.RunTimers();
  ASSERT_TRUE(g.DemoMode);
  for (int game = 0; game < 3; ++game) {
    Dirty();
    g.DemoMode = true;
    g.SetTimer(TimerId::Timer1, true);  // as the game-over screen does in demo mode
    tg.clock.Advance(59999);
    g.RunTimers();
    EXPECT_EQ(g.GameOver, kTrue);
    tg.clock.Advance(1);
    g.RunTimers();
    ExpectComputerGame();
  }
}

TEST_F(IdleTimer, WaitsForTheDisplayBeforeDrawingOrResetting) {
  // The game window exists while the menu is still up.
  g.DisplayReady = false;
  g.gameStarted = false;
  g.PlayerName = "Alice";
  for (int ms = 0; ms < 70000; ms += 10) {
    tg.clock.Advance(10);
    g.RunTimers();
  }
  tg.display.Present();
  EXPECT_EQ(tg.display.FramesPresented(), 1u);  // only ours: the tick drew nothing
  EXPECT_TRUE(tg.display.LastFrameDraws().empty());
  EXPECT_FALSE(g.DemoMode);
  EXPECT_EQ(g.PlayerName, "Alice");
  EXPECT_TRUE(g.TimerOn(TimerId::Timer1));

  // The first event point of the running game takes the waiting tick.
  g.gameStarted = true;
  g.DisplayReady = true;
  tg.clock.Advance(2000);  // the set-up's pause
  g.RunTimers();
  ExpectComputerGame();
}

TEST_F(IdleTimer, VisitorTimerSendsTheVisitorAcross) {
  tg.clock.Advance(60000);
  g.RunTimers();
  EXPECT_TRUE(g.VisitorActive);
  EXPECT_FALSE(g.TimerOn(TimerId::Timer_Attente1));
}

}  // namespace
}  // namespace korvalin
