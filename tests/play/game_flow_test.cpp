/*
 * Checks the steps around the play itself: the reset for a new game, the loss of lives and the
 * change of level. NextLevelCheck does most of the work. It ends the game when the lives are below
 * zero, does nothing more while LevelPoints is short of LevelTotal, and otherwise banks the score,
 * clears bricks and effects and picks the next level. PrevLevel holds the last pick, which the
 * random draw must avoid.
 */
#include <gtest/gtest.h>

#include <set>

#include "play/play_fixture.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

using GameFlowTest = testing::PlayTest;

// Fields are first given values that differ from the expected ones, so a field that the setup
// forgets to reset shows up, and so does one that it should have left alone.
TEST_F(GameFlowTest, NewGameSetupResetsThePlayButNotTheGame) {
  g.EnteredName = "Lucie";
  g.DemoMode = true;
  g.PaddleSize = 1;
  g.Lives = 2;
  g.LevelNumber = 7;
  g.BankedPoints = 900;
  g.LevelPoints = 40;
  g.BallStartDx = 6;
  g.Ball.Dx = -6;
  g.GameOver = kTrue;
  g.BallHeld = kFalse;
  g.KeyLeftHeld = kTrue;
  g.HazardX = 50;
  g.BrickCount = 2;
  g.Bricks[0].Alive = g.Bricks[1].Alive = kTrue;
  g.LetterText[2] = "A";
  for (CapsuleSlot& c : g.Capsules) c.Active = true;

  g.NewGameSetup();
  EXPECT_EQ(g.PlayerName, "Ordinateur");
  // The width follows PaddleSize, which is 1 here and is itself kept by the setup.
  EXPECT_EQ(g.Paddle.Width, 45);
  EXPECT_EQ(g.Paddle.Height, 17);
  EXPECT_EQ(g.HazardX, -100);
  EXPECT_EQ(g.HazardY, -100);
  EXPECT_EQ(g.BallStartDx, 3);
  EXPECT_EQ(g.BallStartDy, 6);
  EXPECT_EQ(g.LevelPoints, 0);
  EXPECT_EQ(g.Score, 0);
  EXPECT_EQ(g.Ball.Width, 13);
  EXPECT_EQ(g.Ball.Dx, 3);
  // The ball takes its speed from the start values just restored, 3 and 6, with the vertical part
  // negated.
  EXPECT_EQ(g.Ball.Dy, -6);
  EXPECT_EQ(g.Bricks[0].Width, 44);
  EXPECT_EQ(g.Bricks[0].Height, 20);
  EXPECT_EQ(g.Bricks[1].Alive, kFalse);
  EXPECT_EQ(g.LetterText[2], "");
  EXPECT_EQ(g.BallHeld, kTrue);
  EXPECT_EQ(g.GameOver, kFalse);
  EXPECT_EQ(g.KeyLeftHeld, kFalse);
  // Untouched: the callers set these.
  EXPECT_EQ(g.Lives, 2);
  EXPECT_EQ(g.LevelNumber, 7);
  EXPECT_EQ(g.BankedPoints, 900);
  EXPECT_EQ(g.PaddleSize, 1);
  // Capsules of codes 1 to 7 stop; those of 8 to 11 and 14 keep falling.
  for (int k = 0; k < kCapsuleKinds; ++k) {
    const auto kind = static_cast<CapsuleKind>(k);
    const bool kept = kind == CapsuleKind::Plus5000 || kind == CapsuleKind::Plus2000 ||
                      kind == CapsuleKind::Minus10000 || kind == CapsuleKind::Plus10000 ||
                      kind == CapsuleKind::Eye;
    EXPECT_EQ(g.Capsules[k].Active, kept) << CapsuleKindName(kind);
  }
  // Outside demo mode the name comes from EnteredName, which the first setup must therefore not
  // have overwritten.
  g.DemoMode = false;
  g.NewGameSetup();
  EXPECT_EQ(g.PlayerName, "Lucie");
}

TEST_F(GameFlowTest, TheGameEndsBelowZeroLives) {
  g.Lives = 1;
  g.LoseLife();
  EXPECT_EQ(g.Lives, 0);
  EXPECT_EQ(g.GameOver, kFalse);
  // The life count may stand at 0 with the game still running; it is the loss after that, to -1,
  // that ends it.
  g.LoseLife();
  EXPECT_EQ(g.Lives, -1);
  EXPECT_EQ(g.GameOver, kTrue);

  g.GameOver = kFalse;  // the level check raises it too
  g.LevelTotal = 50;
  // Lives is still -1 from the losses above, which is what the check acts on.
  g.NextLevelCheck();
  EXPECT_EQ(g.GameOver, kTrue);
}

TEST_F(GameFlowTest, AnUnclearedLevelGoesOn) {
  g.LevelLoaded = true;
  g.LevelTotal = 30;
  // One point short of the total. The unchanged clock shows that the pause of a level change did
  // not take place.
  g.LevelPoints = 29;
  const auto before = tg.clock.NowMs();
  g.NextLevelCheck();
  EXPECT_TRUE(g.LevelLoaded);
  EXPECT_EQ(tg.clock.NowMs(), before);
}

TEST_F(GameFlowTest, AClearedLevelBanksTheScoreAndMovesOn) {
  struct Case {
    std::int32_t level;
    bool demo, random;
    std::int32_t want;
  } cases[] = {
      {5, false, false, 6},  {26, false, false, 27},
      {27, false, false, 1}, {27, false, true, 1},  // random levels only in demo mode
      {9, true, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g.LevelNumber = c.level;
    g.Paddle.X = 300;
    g.DemoMode = c.demo;
    g.RandomLevels = c.random;
    g.LevelLoaded = true;
    g.LevelTotal = 30;
    g.LevelPoints = 30;
    g.BankedPoints = 100;
    // Score already holds the 100 banked points plus the 30 of this level. The bank must end at
    // 130, so the level's points may not be added a second time.
    g.Score = 130;  // as the head-up row computed it in this pass
    g.HazardBlast = g.BrickBlast = g.VisitorBlast = g.VisitorHit = g.WinBanner = true;
    Brick(1, 100, 100, 22);
    Brick(2, 200, 100, 5);
    g.musicLog.clear();
    const auto frames = tg.display.FramesPresented();
    const auto before = tg.clock.NowMs();

    g.NextLevelCheck();
    EXPECT_FALSE(g.LevelLoaded);
    EXPECT_EQ(g.LevelNumber, c.want);
    EXPECT_EQ(g.PrevLevel, c.want);
    EXPECT_EQ(g.BankedPoints, 130);
    EXPECT_EQ(g.LevelPoints, 0);
    EXPECT_FALSE(g.HazardBlast || g.BrickBlast || g.VisitorBlast || g.VisitorHit || g.WinBanner);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(g.BrickCode[i], 1);
      EXPECT_EQ(g.Bricks[i - 1].Alive, kFalse);
    }
    // The change of level presents a single frame and takes at least four seconds, all on the test
    // clock.
    EXPECT_EQ(tg.display.FramesPresented(), frames + 1);
    EXPECT_GE(tg.clock.NowMs() - before, 4000u);
    EXPECT_EQ(g.musicLog, std::vector<std::string>{"close sequence"});
    ExpectSounds({"suivant.wav"});
    // In demo mode the ball is released at once; otherwise it stays held on the paddle.
    EXPECT_EQ(g.BallHeld, c.demo ? kFalse : kTrue);
    // Centred on the wide paddle: 300 + (75 - 13) / 2 = 331, with 75 the paddle's width and 13 the
    // ball's.
    EXPECT_EQ(g.Ball.X, 331);  // placed on the paddle
  }
}

TEST_F(GameFlowTest, ALevelSetCyclesThroughTheLevelsItHolds) {
  // Levels 1, 2 and 28 to 30: fewer than the game's 27 at the start, more at the end.
  ::korvalin::testing::TempDir set;
  // The one-letter content is no real level: the choice of the next number rests on which files
  // exist.
  for (int n : {1, 2, 28, 29, 30}) set.Write("niveaux/" + LevelFileName(n).substr(9), "x");
  g.LevelSetPath = set.path();
  struct Case {
    std::int32_t level, want;
  } cases[] = {{1, 2}, {2, 1}, {27, 28}, {29, 30}, {30, 1}};
  // The next number is taken if its file exists, otherwise the count restarts at 1. So 2 leads to
  // 1 and does not jump ahead to 28, while 27 leads to 28 although 27 itself is not in the set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g.LevelNumber = c.level;
    g.LevelTotal = g.LevelPoints = 0;
    g.NextLevelCheck();
    EXPECT_EQ(g.LevelNumber, c.want);
    EXPECT_EQ(g.PrevLevel, c.want);
  }
}

TEST_F(GameFlowTest, ARandomNextLevelInDemoModeNeverRepeatsTheLastOne) {
  g.DemoMode = true;
  g.RandomLevels = true;
  g.LevelCount = 10;
  g.PrevLevel = 4;
  std::set<std::int32_t> seen;
  for (int n = 0; n < 200; ++n) {
    const std::int32_t prev = g.PrevLevel;
    // Zero points against a total of zero count as a cleared level, so every pass makes a draw.
    g.LevelTotal = g.LevelPoints = 0;
    g.NextLevelCheck();
    // The check overwrites PrevLevel with its pick, hence the copy taken before the call.
    ASSERT_NE(g.LevelNumber, prev);
    ASSERT_GE(g.LevelNumber, 1);
    ASSERT_LE(g.LevelNumber, 10);
    seen.insert(g.LevelNumber);
  }
  // Ten different numbers show that both ends of the range, 1 and 10, can be drawn.
  EXPECT_EQ(seen.size(), 10u);

  // With one level to draw from, the draw cannot differ: it stands.
  g.LevelCount = 1;
  // The only possible draw equals PrevLevel, so code that redrew until the number changed would
  // never return from the call below.
  g.PrevLevel = 1;
  g.LevelTotal = g.LevelPoints = 0;
  g.NextLevelCheck();
  EXPECT_EQ(g.LevelNumber, 1);
}

}  // namespace
}  // namespace korvalin
