/*
 * Drives StepCapsules one pass at a time on a prepared game, and ReleaseCapsule for how a capsule
 * starts to fall. Place fills the one slot of a kind directly, Pass steps and presents so that the
 * draws of that pass can be read, and StepOnce reduces a pass to falling, caught or lost. A pass
 * first drops the capsule by one pixel, then tries the catch and after it the loss, so expected
 * positions are one more than the placed Y. Both a catch and a loss free the slot, which a new
 * release of that kind needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace korvalin {
namespace {

using K = CapsuleKind;

// A game in play: wide paddle with its top at 566 (height 17), points enough to open every
// gate, the ball in play.
class Capsules : public ::testing::Test {
 protected:
  void SetUp() override {
    tg.AssumeCatalogue();
    tg.StartValues();
    g.Paddle = PaddleRecord{300, 566, 75, 17};
    g.BankedPoints = 20000;
    g.BallHeld = kFalse;
    g.Lives = 3;
  }

  // Overwrites the whole slot, whatever was falling there. The counter starts above 0 so that a
  // loss, which clears it, can be told from a catch.
  CapsuleSlot& Place(K kind, std::int32_t x, std::int32_t y, std::int16_t counter = 3) {
    CapsuleSlot& s = g.Capsule(kind);
    s = CapsuleSlot{true, x, y, counter};
    return s;
  }

  // Present closes the frame, so the records returned belong to this pass alone.
  std::vector<DrawRecord> Pass() {
    g.StepCapsules();
    tg.display.Present();
    return tg.display.LastFrameDraws();
  }

  enum class Outcome { Falling, Caught, Lost };
  // One pass for a capsule placed with counter 3: a catch keeps the counter (the sticky ball
  // holds the ball instead), a loss clears it.
  Outcome StepOnce(K kind, std::int32_t x, std::int32_t y) {
    Place(kind, x, y);
    g.BallHeld = kFalse;
    g.StepCapsules();
    const CapsuleSlot& s = g.Capsule(kind);
    if (s.Active) return Outcome::Falling;
    // A sticky catch sets the counter to 0 just as a loss does, so BallHeld, cleared before the
    // step, has to tell them apart.
    if (kind == K::StickyBall) return g.BallHeld == kTrue ? Outcome::Caught : Outcome::Lost;
    return s.FrameCounter == 0 ? Outcome::Lost : Outcome::Caught;
  }

  testing::TestGame tg;
  Game& g = tg.game;
};

// The catch window of a kind, measured from the capsule's X and Y. It is caught when Y + depth has
// reached the paddle's top, X + left is not before the paddle's left and X + right is before its
// exclusive right edge. For Plus5000 over a paddle from 300 to 375 that means X from 290 to 349.
struct Geometry {
  K kind;
  std::int32_t depth, left, right;
};
constexpr Geometry kGeometry[] = {
    {K::Eye, 54, 0, 47},           {K::Plus10000, 35, 0, 35},    {K::Minus10000, 35, 0, 35},
    {K::Plus2000, 15, 0, 25},      {K::Plus5000, 15, 10, 25},    {K::Minus1000, 31, 23, 31},
    {K::Minus500, 34, 0, 50},      {K::LoseBall, 15, 0, 25},     {K::ExtraBall, 15, 0, 25},
    {K::EnlargePaddle, 15, 0, 25}, {K::ShrinkPaddle, 15, 0, 25}, {K::StickyBall, 15, 0, 25},
};

TEST_F(Capsules, CatchWindowAndDepthEdgesOfEveryKind) {
  using O = Outcome;
  const std::int32_t px = 300, pr = 375, top = 566;  // paddle left, right (exclusive), top
  for (const Geometry& k : kGeometry) {
    SCOPED_TRACE(CapsuleKindName(k.kind));
    const std::int32_t reach = top - k.depth - 1;  // after the fall, Y + depth = paddle top
    EXPECT_EQ(StepOnce(k.kind, px - k.left, reach), O::Caught) << "left end on the paddle's left";
    EXPECT_EQ(StepOnce(k.kind, px - k.left - 1, reach), O::Falling) << "left end off the paddle";
    EXPECT_EQ(StepOnce(k.kind, pr - 1 - k.right, reach), O::Caught) << "right end inside";
    EXPECT_EQ(StepOnce(k.kind, pr - k.right, reach), O::Falling) << "right end on the edge";
    EXPECT_EQ(StepOnce(k.kind, px - k.left, reach - 1), O::Falling) << "one pixel too high";
    EXPECT_EQ(StepOnce(k.kind, px - k.left, 650), O::Caught) << "the catch comes before the loss";
    // Out of the window: lost once Y passes the paddle's bottom (583).
    EXPECT_EQ(StepOnce(k.kind, 0, 582), O::Falling);
    EXPECT_EQ(StepOnce(k.kind, 0, 583), O::Lost);
  }
}

// With the paddle's top at 566 and a depth of 15 the first catching height is 566 − 15 = 551.
TEST_F(Capsules, DepthFifteenCaughtFromY551) {
  EXPECT_EQ(StepOnce(K::ExtraBall, 320, 549), Outcome::Falling);  // reaches 550
  EXPECT_EQ(StepOnce(K::ExtraBall, 320, 550), Outcome::Caught);   // reaches 551
}

// The whole window must lie on the paddle. At width 45 it covers 300 to 344, too little for the 51
// columns of Minus500 or the 48 of Eye, while Plus10000 needs 36 and fits for X from 300 to 309.
TEST_F(Capsules, NarrowPaddleNeverCatchesTheWideWindows) {
  g.Paddle.Width = 45;
  struct Case {
    K kind;
    bool catchable;
  } cases[] = {{K::Minus500, false}, {K::Eye, false}, {K::Plus10000, true}, {K::ExtraBall, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CapsuleKindName(c.kind));
    bool caught = false;
    for (std::int32_t x = 230; x <= 360 && !caught; ++x) {
      Place(c.kind, x, 500);
      // From 500 a missed capsule is lost after 84 passes, at 584, so the limit of 200 only guards
      // against one that never ends.
      for (int pass = 0; pass < 200 && g.Capsule(c.kind).Active; ++pass) g.StepCapsules();
      caught = g.Capsule(c.kind).FrameCounter != 0;
    }
    EXPECT_EQ(caught, c.catchable);
  }
}

// The slot numbers are listed as they must appear, because the order is not simply rising:
// Plus10000 goes from 1 to 10 and down, then from 24 to 12. Its 23 pictures take 46 passes before
// the first returns.
TEST_F(Capsules, AnimationShowsEachFrameForTwoPassesInItsOrder) {
  struct Case {
    K kind;
    Sheet sheet;
    std::vector<int> pictures;
    Rect src;
  } cases[] = {
      {K::Plus10000,
       Sheet::SurfEarth,
       {1, 10, 9, 8, 7, 6, 5, 4, 3, 2, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12},
       {}},
      {K::Minus10000, Sheet::SurfPoison, {1, 2, 3, 4, 5, 6, 7, 9}, MakeRect(2, 2, 33, 33)},
      {K::Minus1000, Sheet::SurfMinus1000, {1, 2, 3, 4, 5, 4, 3, 2}, {}},
      {K::Eye, Sheet::SurfEye, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, MakeRect(1, 1, 19, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CapsuleKindName(c.kind));
    // A capsule left from the row before would add a second draw to the pass.
    for (CapsuleSlot& s : g.Capsules) s = CapsuleSlot{};
    Place(c.kind, 100, 10, 0);
    std::vector<int> expected, shown;
    for (int p : c.pictures) expected.insert(expected.end(), {p, p});
    expected.insert(expected.end(), {c.pictures[0], c.pictures[0]});  // the cycle starts again
    for (std::size_t pass = 0; pass < expected.size(); ++pass) {
      const auto draws = Pass();
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0].sprite.sheet, c.sheet);
      EXPECT_EQ(draws[0].x, 110);
      EXPECT_EQ(draws[0].y, 11 + static_cast<int>(pass));
      EXPECT_EQ(draws[0].rect, c.src);
      shown.push_back(draws[0].sprite.slot);
    }
    EXPECT_EQ(shown, expected);
    // The counter goes back to the start after the last picture's second pass, and the two extra
    // passes bring it to 2.
    EXPECT_EQ(g.Capsule(c.kind).FrameCounter, 2);
  }
}

// All kinds are placed at one spot with the penalty gates open, so each gives one draw and only
// the handling order decides the sequence.
TEST_F(Capsules, SlotsAreHandledInTheirFixedOrder) {
  for (int k = 0; k < kCapsuleKinds; ++k) Place(static_cast<K>(k), 100, 100);
  std::vector<Sheet> sheets;
  for (const DrawRecord& d : Pass()) sheets.push_back(d.sprite.sheet);
  const std::vector<Sheet> expected = {Sheet::SurfEye,
                                       Sheet::SurfEarth,
                                       Sheet::SurfPoison,
                                       Sheet::SurfPlus2000,
                                       Sheet::SurfCapsulePlus5000,
                                       Sheet::SurfMinus1000,
                                       Sheet::SurfMinus500,
                                       Sheet::SurfCapsuleLoseBall,
                                       Sheet::SurfCapsuleExtraBall,
                                       Sheet::SurfCapsuleEnlarge,
                                       Sheet::SurfCapsuleShrink,
                                       Sheet::SurfCapsuleSticky};
  EXPECT_EQ(sheets, expected);
}

// A gate opens only above its threshold: with exactly 1000 points Minus1000 neither moves, shows
// nor animates, and with 1001 it falls again. Its catch then leaves 1001 − 1000 = 1, so a penalty
// never brings the points to zero or below.
TEST_F(Capsules, PenaltiesWaitBehindTheirGates) {
  struct Case {
    K kind;
    std::int32_t closedAt;
  } cases[] = {{K::Minus1000, 1000}, {K::Minus500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CapsuleKindName(c.kind));
    for (CapsuleSlot& s : g.Capsules) s = CapsuleSlot{};
    Place(c.kind, 100, 200);
    g.BankedPoints = c.closedAt;
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(g.Capsule(c.kind).Y, 200);
    EXPECT_EQ(g.Capsule(c.kind).FrameCounter, 3);
    g.BankedPoints = c.closedAt + 1;
    EXPECT_EQ(Pass().size(), 1u);
    EXPECT_EQ(g.Capsule(c.kind).Y, 201);
    // Caught right at the threshold: the penalty leaves one point.
    g.Capsule(c.kind).X = 310;
    for (int pass = 0; pass < 400 && g.Capsule(c.kind).Active; ++pass) Pass();
    EXPECT_EQ(g.BankedPoints, 1);
  }
}

// Each row gets its own game, since a banner, timer or life left by one catch would hide what the
// next one does. Minus10000 has no gate on its fall but takes its points only from more than
// 10000: 10001 becomes 1, and 10000 stays.
TEST_F(Capsules, EffectsOfACatch) {
  struct Case {
    K kind;
    std::int32_t banked;  // before the catch
    std::int32_t expectBanked;
    bool banner;
  } cases[] = {
      {K::Eye, 100, 100, false},        {K::Plus10000, 100, 10100, false},
      {K::Minus10000, 10001, 1, false}, {K::Minus10000, 10000, 10000, false},
      {K::Plus2000, 0, 2000, true},     {K::Plus5000, 0, 5000, true},
      {K::Minus1000, 1500, 500, false}, {K::Minus500, 700, 200, false},
      {K::ExtraBall, 0, 0, false},      {K::EnlargePaddle, 0, 0, false},
      {K::ShrinkPaddle, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CapsuleKindName(c.kind));
    testing::TestGame fresh;
    fresh.AssumeCatalogue();
    fresh.StartValues();
    Game& f = fresh.game;
    f.Paddle = PaddleRecord{300, 566, 75, 17};
    // Enlarging must bring the size from 1 back to 0, so it has to start at 1 for the effect to be
    // seen.
    f.PaddleSize = c.kind == K::EnlargePaddle ? 1 : 0;
    f.Lives = 0;
    f.BankedPoints = c.banked;
    f.Capsule(c.kind) = CapsuleSlot{true, 310, 600, 5};
    f.StepCapsules();
    EXPECT_FALSE(f.Capsule(c.kind).Active);
    EXPECT_EQ(f.Capsule(c.kind).FrameCounter, 5) << "the animation goes on with the next one";
    EXPECT_EQ(f.BankedPoints, c.expectBanked);
    EXPECT_EQ(f.WinBanner, c.banner);
    EXPECT_EQ(f.TimerOn(TimerId::Timer2), c.banner);
    EXPECT_EQ(f.Lives, c.kind == K::ExtraBall ? 1 : 0);
    EXPECT_EQ(f.PaddleSize, c.kind == K::ShrinkPaddle ? 1 : 0);
  }
}

// The catch turns the ball's vertical speed upwards while holding it. The banner it raises is
// still up when the second capsule is lost, which is what lets the loss be seen taking it down.
TEST_F(Capsules, StickyCatchHoldsTheBallAndRestartsItsAnimation) {
  g.Ball.Dy = 6;
  Place(K::StickyBall, 310, 600, 7);
  g.StepCapsules();
  EXPECT_EQ(g.BallHeld, kTrue);
  EXPECT_EQ(g.Ball.Dy, -6);
  EXPECT_TRUE(g.WinBanner);
  EXPECT_TRUE(g.TimerOn(TimerId::Timer2));
  EXPECT_EQ(g.Capsule(K::StickyBall).FrameCounter, 0);

  // Lost, it takes the banner away.
  Place(K::StickyBall, 0, 600, 7);
  g.StepCapsules();
  EXPECT_FALSE(g.WinBanner);
  EXPECT_EQ(g.Capsule(K::StickyBall).FrameCounter, 0);
}

// A lost capsule would leave the ball free as well; the raised banner shows that this one was
// caught and the ball served at once.
TEST_F(Capsules, DemoModeServesAHeldBallInTheSamePass) {
  g.DemoMode = true;
  Place(K::StickyBall, 310, 600);
  g.StepCapsules();
  EXPECT_EQ(g.BallHeld, kFalse);
  EXPECT_EQ(g.Ball.Dy, -6);
  EXPECT_TRUE(g.WinBanner);
}

// PauseMat runs for 2000 ms: it is still on at 1999, and the next millisecond fires it and turns
// it off.
TEST_F(Capsules, LoseBallStartsTheOneShotFreeze) {
  Place(K::LoseBall, 310, 600);
  g.StepCapsules();
  EXPECT_TRUE(g.TimerOn(TimerId::PauseMat));
  tg.clock.Advance(1999);
  g.RunTimers();
  EXPECT_TRUE(g.TimerOn(TimerId::PauseMat));
  tg.clock.Advance(1);
  g.RunTimers();
  EXPECT_FALSE(g.TimerOn(TimerId::PauseMat));
}

TEST_F(Capsules, BannerTimerTicksUntilTheEffectTimersStop) {
  Place(K::Plus5000, 310, 600);
  g.StepCapsules();
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_TRUE(g.WinBanner);
    tg.clock.Advance(3000);
    g.RunTimers();
    EXPECT_FALSE(g.WinBanner);
    EXPECT_TRUE(g.TimerOn(TimerId::Timer2));
    // Raised again by hand so that the next tick has something to clear; after StopEffectTimers
    // the same flag has to stay up.
    g.WinBanner = true;
  }
  g.StopEffectTimers();
  tg.clock.Advance(3000);
  g.RunTimers();
  EXPECT_TRUE(g.WinBanner);
}

TEST_F(Capsules, ReleaseOnlyForAKindWithAFreeSlot) {
  for (double code : {0.0, 12.0, 13.0, 15.0, 30.0, 1.5, -1.0}) g.ReleaseCapsule(code, 100, 200);
  for (const CapsuleSlot& s : g.Capsules) EXPECT_FALSE(s.Active);

  g.ReleaseCapsule(4, 100, 200);
  EXPECT_TRUE(g.Capsule(K::ExtraBall).Active);
  // The next pass raises 9 to 10, and at two passes a picture that still shows the fifth.
  g.Capsule(K::ExtraBall).FrameCounter = 9;
  g.ReleaseCapsule(4, 400, 50);  // already falling: the brick breaks without a capsule
  EXPECT_EQ(g.Capsule(K::ExtraBall).X, 100);
  EXPECT_EQ(g.Capsule(K::ExtraBall).Y, 200);

  // A released capsule moves and shows in the same pass, its animation going on.
  const auto draws = Pass();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].sprite.slot, 5);  // counter 10
  EXPECT_EQ(draws[0].y, 201);
}

TEST_F(Capsules, EyeDropsOnlyOnTheFiftiethOfAHundred) {
  int dropped = 0;
  for (int i = 0; i < 3000; ++i) {
    // A slot still falling would refuse the release.
    g.Capsule(K::Eye) = CapsuleSlot{};
    Rng probe = g.rng;
    const bool expected = probe.Pick(100, 1) == 50;
    g.ReleaseCapsule(14, 100 + i, 200);
    ASSERT_EQ(g.Capsule(K::Eye).Active, expected);
    EXPECT_EQ(g.Capsule(K::Eye).X, 100 + i);  // the position is taken either way
    dropped += expected ? 1 : 0;
    // Exactly one draw, the generator never reseeded.
    EXPECT_EQ(g.rng.Next(), probe.Next());
  }
  // About 30 drops are expected in 3000 tries, so these bounds are wide.
  EXPECT_GT(dropped, 0);
  EXPECT_LT(dropped, 100);
}

// For Plus2000 an x above 732 becomes 782, and Minus500 released at 790 is set to the same 782.
TEST_F(Capsules, RightEdgeReleases) {
  struct Case {
    double code;
    K kind;
    std::int32_t x, expectX;
  } cases[] = {
      {9, K::Plus2000, 732, 732},
      {9, K::Plus2000, 733, 782},
      {6, K::Minus500, 790, 782},
      {8, K::Plus5000, 790, 790},  // other kinds keep the ball's x
  };
  for (const Case& c : cases) {
    g.Capsule(c.kind) = CapsuleSlot{};
    g.ReleaseCapsule(c.code, c.x, 100);
    EXPECT_EQ(g.Capsule(c.kind).X, c.expectX) << c.code << " at " << c.x;
  }
}

// From 782 it goes left by 20 a pass and stops at 722. There its window ends at 722 + 50 = 772,
// within reach of a paddle whose right edge can come to 780.
TEST_F(Capsules, MinusFiveHundredWalksBackFromTheRightEdge) {
  for (CapsuleSlot& s : g.Capsules) s = CapsuleSlot{};
  g.ReleaseCapsule(6, 790, 100);
  std::vector<std::int32_t> xs;
  for (int pass = 0; pass < 5; ++pass) {
    g.StepCapsules();
    xs.push_back(g.Capsule(K::Minus500).X);
  }
  EXPECT_EQ(xs, (std::vector<std::int32_t>{762, 742, 722, 722, 722}));
}

// The release moves it from 770 to 782, so its window ends at 807, past the paddle's farthest edge
// at 780. It falls from 500 until it is lost, with no points given.
TEST_F(Capsules, PlusTwoThousandAtTheRightEdgeIsNeverCaughtNorShown) {
  for (CapsuleSlot& s : g.Capsules) s = CapsuleSlot{};
  g.Paddle.X = 800 - 20 - 75;  // as far right as the paddle goes
  g.ReleaseCapsule(9, 770, 500);
  int shown = 0;
  for (int pass = 0; pass < 100 && g.Capsule(K::Plus2000).Active; ++pass)
    shown += static_cast<int>(Pass().size());
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(g.Capsule(K::Plus2000).Active);
  EXPECT_EQ(g.BankedPoints, 20000);
}

// Both catches overflow: 2147483000 leaves room for 647 more points, not 10000, and 32767 is the
// largest 16-bit count of lives. StepCapsules is called directly here, so the ProgramEnd it throws
// reaches the test instead of ending in RunPass.
TEST_F(Capsules, AFailureInTheStepClosesTheGameWithoutTheEndScreen) {
  struct Case {
    K kind;
    std::int32_t banked;
    std::int16_t lives;
  } cases[] = {{K::Plus10000, 2147483000, 3}, {K::ExtraBall, 0, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CapsuleKindName(c.kind));
    testing::TestGame fresh;
    fresh.AssumeCatalogue();
    Game& f = fresh.game;
    f.Paddle = PaddleRecord{300, 566, 75, 17};
    f.BankedPoints = c.banked;
    f.Lives = c.lives;
    f.Capsule(c.kind) = CapsuleSlot{true, 310, 600, 0};
    try {
      f.StepCapsules();
      ADD_FAILURE() << "the overflow went unnoticed";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
    }
    EXPECT_TRUE(fresh.display.Released());
    EXPECT_EQ(fresh.display.FramesPresented(), 0u);
  }
}

}  // namespace
}  // namespace korvalin
