#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace korvalin {
namespace {

using BallTest = testing::PlayTest;

TEST_F(BallTest, PaddleZonesAreStrictAndApplyTheirSpeedRules) {
  struct Case {
    std::int16_t width;  // paddle
    int offset;          // Ball.X − Paddle.X
    std::int32_t y;
    std::int16_t dx;
    std::int16_t wantDx, wantStartDx, wantDy;
  } cases[] = {
      // Wide paddle: left −13..26, middle 26..49, right 49..88, all bounds excluded.
      {75, -13, 560, -3, -3, 3, 6},   // outside
      {75, -12, 560, -3, -4, 4, -6},  // left, heading left: faster
      {75, 25, 560, 3, 2, 2, -6},     // left, heading right: slower
      {75, 25, 560, 1, 1, 3, -6},     // left, Dx 1 stays
      {75, 25, 560, 0, 0, 3, -6},     // left, Dx 0 stays
      {75, 26, 560, 3, 3, 3, 6},      // between left and middle: no zone this step
      {75, 27, 560, -3, -3, 3, -6},   // middle: Dx unchanged
      {75, 48, 560, 5, 5, 3, -6},     // middle
      {75, 49, 560, 3, 3, 3, 6},      // between middle and right
      {75, 50, 560, 3, 4, 4, -6},     // right, heading right: faster
      {75, 87, 560, -3, -2, 2, -6},   // right, heading left: slower
      {75, 87, 560, -1, -1, 3, -6},   // right, Dx −1 stays
      {75, 88, 560, 3, 3, 3, 6},      // outside
      {75, 30, 553, 3, 3, 3, 6},      // bottom level with the paddle top: not below it
      {75, 30, 585, 3, 3, 3, -6},     // sunk far below the top: still sent up
      // Narrow paddle: no middle; left −13..26, then right from 26 (bound 19) to 58.
      {45, 20, 560, 3, 2, 2, -6},  // left tested first
      {45, 25, 560, -3, -4, 4, -6},
      {45, 26, 560, 3, 4, 4, -6},  // right
      {45, 57, 560, -3, -2, 2, -6},
      {45, 58, 560, 3, 3, 3, 6},  // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " offset " << c.offset << " y "
                                      << c.y << " dx " << c.dx);
    g.Paddle.Width = c.width;
    g.BallStartDx = 3;
    Ball(g.Paddle.X + c.offset, c.y, c.dx, 6);
    g.Collide();
    EXPECT_EQ(g.Ball.Dx, c.wantDx);
    EXPECT_EQ(g.BallStartDx, c.wantStartDx);
    EXPECT_EQ(g.Ball.Dy, c.wantDy);
  }
}

TEST_F(BallTest, PaddleEndZonesSoundTheirSpeedChange) {
  Ball(g.Paddle.X, 560, -3, 6);  // left end, heading left
  g.Collide();
  ExpectSounds({"PALETTE.WAV", "PALETTE.WAV"});
  Ball(g.Paddle.X + 60, 560, -4, 6);  // right end, heading left
  g.Collide();
  ExpectSounds({"BLIP.WAV", "PALETTE.WAV"});
  Ball(g.Paddle.X + 35, 560, 3, 6);  // middle
  g.Collide();
  ExpectSounds({"PALETTE.WAV"});
}

TEST_F(BallTest, StrikingTheLeftEndThreeTimesRaisesEveryLaterSpeed) {
  for (int n = 0; n < 3; ++n) {
    Ball(g.Paddle.X + 5, 560, g.Ball.Dx < 0 ? g.Ball.Dx : -3, 6);
    g.Collide();
  }
  EXPECT_EQ(g.BallStartDx, 6);
  Ball(770, 300, 6, -6);  // right wall
  g.Collide();
  EXPECT_EQ(g.Ball.Dx, -6);
}

TEST_F(BallTest, WallsSetTheirSpeedComponentFromTheMagnitudes) {
  struct Case {
    std::int32_t x, y;
    std::int16_t dx, dy, wantDx, wantDy;
    size_t sounds;
  } cases[] = {
      {768, 300, 3, -6, -3, -6, 1},  // right: 768 + 13 > 780
      {767, 300, 3, -6, 3, -6, 0},
      {300, 19, 3, -6, 3, 6, 1},  // top
      {300, 20, 3, -6, 3, -6, 0},
      {19, 300, -3, 6, 3, 6, 1},  // left
      {20, 300, -3, 6, -3, 6, 0},
      {10, 10, -3, -6, 3, 6, 2},  // top-left corner: both, two sounds
      // Never negated in place: a ball already heading away keeps heading away.
      {770, 300, -3, -6, -3, -6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Ball(c.x, c.y, c.dx, c.dy);
    g.Collide();
    EXPECT_EQ(g.Ball.Dx, c.wantDx);
    EXPECT_EQ(g.Ball.Dy, c.wantDy);
    if (soundsRecorded) {
      EXPECT_EQ(tg.TakeSounds().size(), c.sounds);
    }
    tg.TakeSounds();
  }
}

TEST_F(BallTest, ALostBallIsHeldAndServesAtItsLastHorizontalSpeed) {
  g.BallStartDx = 5;
  g.Capsule(CapsuleKind::StickyBall) = {true, 100, 300, 7};
  Ball(100, 588, -5, 6);  // 588 + 13 > 600
  g.Collide();
  EXPECT_EQ(g.Lives, 4);
  EXPECT_EQ(g.BallHeld, kTrue);
  EXPECT_EQ(g.Ball.Dy, -6);
  EXPECT_EQ(g.Ball.Dx, -5);
  EXPECT_EQ(g.BallStartDx, 5);
  EXPECT_FALSE(g.Capsule(CapsuleKind::StickyBall).Active);
  EXPECT_EQ(g.Capsule(CapsuleKind::StickyBall).FrameCounter, 0);
  ExpectSounds({"PERDUE.WAV"});

  g.StepBall();  // rides on the paddle
  EXPECT_EQ(g.Ball.X, 331);
  EXPECT_EQ(g.Ball.Y, 553);
  g.OnClick();
  g.StepBall();
  EXPECT_EQ(g.Ball.X, 326);
  EXPECT_EQ(g.Ball.Y, 547);
}

TEST_F(BallTest, ABallLostOverThePaddleIsAlsoSentUpByIt) {
  Ball(g.Paddle.X + 5, 590, -3, 6);  // lost, and inside the left zone
  g.Collide();
  EXPECT_EQ(g.Lives, 4);
  EXPECT_EQ(g.BallStartDx, 4);
  EXPECT_EQ(g.Ball.Dx, -4);
  ExpectSounds({"PERDUE.WAV", "PALETTE.WAV", "PALETTE.WAV"});
}

TEST_F(BallTest, FacesAreTestedBottomTopLeftRight) {
  struct Case {
    const char* what;
    std::int16_t size;  // ball width and height
    std::int32_t x, y;
    std::int16_t wantDx, wantDy;
  } cases[] = {
      {"bottom", 13, 110, 110, 0, 6},
      {"top", 13, 110, 90, 0, -6},
      {"bottom before top", 13, 110, 103, 0, 6},
      {"bottom band edge: top at 102 is not below 102", 13, 110, 102, 0, -6},
      {"left, with a ball small enough to miss both bands", 5, 97, 107, -3, 0},
      {"right", 5, 141, 107, 3, 0},
      {"top before left at the top-left corner", 5, 97, 97, 0, -6},
      {"clear of the brick on the right", 13, 144, 110, 0, 0},
      {"clear below", 13, 110, 120, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.Ball.Width = g.Ball.Height = c.size;
    Brick(1, 100, 100, 12);
    Ball(c.x, c.y, 0, 0);
    g.Collide();
    EXPECT_EQ(g.Ball.Dx, c.wantDx);
    EXPECT_EQ(g.Ball.Dy, c.wantDy);
  }
}

TEST_F(BallTest, OneStepStrikesSeveralBricksUntilOneSurvives) {
  // Three overlapping bricks under the ball, in table order.
  Brick(1, 100, 100, 5);
  Brick(2, 104, 100, 12);
  Brick(3, 108, 100, 3);
  Ball(110, 110, 3, -6);
  g.Collide();
  EXPECT_EQ(g.LevelPoints, 5 + 12 + 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Bricks[i].Alive, kFalse) << i;

  // A new two-hit brick ends the step: later bricks are not tested.
  tg.TakeSounds();
  g.LevelPoints = 0;
  Brick(1, 100, 100, 5);
  Brick(2, 104, 100, 22);
  Brick(3, 108, 100, 3);
  Ball(110, 110, 3, -6);
  g.Collide();
  EXPECT_EQ(g.LevelPoints, 5 + 11);
  EXPECT_EQ(g.Bricks[0].Alive, kFalse);
  EXPECT_EQ(g.Bricks[1].Alive, kTrue);
  EXPECT_EQ(g.BrickCode[2], 32);
  EXPECT_EQ(g.Bricks[2].Alive, kTrue);
  ExpectSounds({"DUR.WAV", "tir.wav"});
}

TEST_F(BallTest, TheHazardBoxCostsABallOnceItsStrictBoundsAreCrossed) {
  g.HazardX = 200;
  g.HazardY = 200;
  struct Case {
    std::int32_t x, y;  // touch point is (x + 11, y + 11)
    bool touch;
  } cases[] = {{190, 190, true},  {189, 190, false}, {218, 218, true},
               {219, 200, false}, {200, 189, false}, {200, 219, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    g.Lives = 5;
    g.HazardBlast = false;
    g.SetTimer(TimerId::Timer3, false);
    Ball(c.x, c.y, 3, -6);
    g.Collide();
    EXPECT_EQ(g.Lives, c.touch ? 4 : 5);
    EXPECT_EQ(g.HazardBlast, c.touch);
    EXPECT_EQ(g.TimerOn(TimerId::Timer3), c.touch);
  }
  // During its explosion the hazard touches nothing.
  g.HazardBlast = true;
  g.Lives = 5;
  Ball(200, 200, 3, -6);
  g.Collide();
  EXPECT_EQ(g.Lives, 5);
}

TEST_F(BallTest, AHeldBallInsideTheHazardCostsABall) {
  g.BallHeld = kTrue;
  g.HazardX = 320;
  g.HazardY = 545;
  g.StepBall();  // held at (331, 553): touch point (342, 564)
  EXPECT_EQ(g.Lives, 4);
  EXPECT_TRUE(g.HazardBlast);
}

TEST_F(BallTest, TheVisitorIsWorthPointsAndLeavesTheScreen) {
  g.VisitorX = 400;
  g.VisitorY = 300;
  g.BankedPoints = 100;
  Ball(400 + 13, 300, 3, -6);  // touch x 424 < 425
  g.Collide();
  EXPECT_EQ(g.BankedPoints, 15100);
  EXPECT_TRUE(g.VisitorHit);
  EXPECT_TRUE(g.VisitorBlast);
  EXPECT_EQ(g.VisitorBlastX, 400);
  EXPECT_EQ(g.VisitorBlastY, 300);
  EXPECT_EQ(g.VisitorX, -100);
  EXPECT_EQ(g.VisitorY, -100);
  EXPECT_TRUE(g.TimerOn(TimerId::Timer21));

  // The box is 25 wide: one pixel further misses.
  g.VisitorHit = false;
  g.VisitorX = 400;
  g.VisitorY = 300;
  Ball(400 + 14, 300, 3, -6);
  g.Collide();
  EXPECT_FALSE(g.VisitorHit);
}

TEST_F(BallTest, HeldBallRidesOnThePaddleCentreRoundedHalfToEven) {
  struct Case {
    std::int32_t paddleX;
    std::int16_t width;
    std::int32_t want;
  } cases[] = {{300, 75, 331}, {300, 74, 330}, {301, 74, 332}, {300, 45, 316}};
  g.BallHeld = kTrue;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.paddleX << " " << c.width);
    g.Paddle.X = c.paddleX;
    g.Paddle.Width = c.width;
    g.StepBall();
    EXPECT_EQ(g.Ball.X, c.want);
    EXPECT_EQ(g.Ball.Y, 566 - 13);
  }
}

TEST_F(BallTest, WhileTheCapsulePauseRunsTheBallIsDrawnButNothingMoves) {
  g.SetTimer(TimerId::PauseMat, true);
  Ball(10, 10, -3, -6);  // in the corner: walls would react
  g.StepBall();
  EXPECT_EQ(g.Ball.X, 10);
  EXPECT_EQ(g.Ball.Dx, -3);
  EXPECT_EQ(g.Ball.Dy, -6);
  g.Present();
  const auto& draws = tg.display.LastFrameDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfBall);
  EXPECT_EQ(draws[0].x, 10);
}

TEST_F(BallTest, TheComputerPlayerPutsThePaddleUnderTheBallBeforeTheCollisionPass) {
  g.DemoMode = true;
  Ball(757, 550, 3, 6);
  g.StepBall();  // moves to (760, 556); the paddle's left edge follows, unclamped
  EXPECT_EQ(g.Paddle.X, 760);
  EXPECT_EQ(g.Ball.Dy, -6);  // caught in the left zone
  EXPECT_EQ(g.BallStartDx, 2);
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 705);
}

TEST_F(BallTest, LettersOfBrokenLetterBricksShowBeforeTheBall) {
  Brick(1, 100, 100, 20);
  Brick(2, 200, 100, 20);
  Brick(3, 300, 100, 12);
  g.LetterText[1] = "K";
  g.LetterText[2] = "O";
  g.LetterText[3] = "R";
  for (int i = 1; i <= 3; ++i) {
    g.LetterX[i] = 100.0 * i + 10.5;
    g.LetterY[i] = 50;
  }
  g.HasLetters = true;
  g.Bricks[0].Alive = kFalse;  // broken letter brick: shown
  g.Bricks[2].Alive = kFalse;  // broken, but not a letter brick: hidden
  Ball(400, 300, 3, -6);
  g.StepBall();
  g.Present();
  const auto& draws = tg.display.LastFrameDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfLetter);
  EXPECT_EQ(draws[0].sprite.slot, 'K' - 64);
  EXPECT_EQ(draws[0].x, 110);
  EXPECT_EQ(draws[1].sprite.sheet, Sheet::SurfBall);
}

}  // namespace
}  // namespace korvalin
