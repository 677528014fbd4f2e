/*
 * Tests the stars, the hazard and the visitor one pass at a time: a test sets fields of the game,
 * calls a Step method, then checks the fields and the draws the display recorded. Random restarts
 * are foretold by a copy of the game's generator, which must make the same picks in the same
 * order. Time moves only when a test advances tg.clock, and timers fire when it then calls
 * RunTimers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/test_game.h"

namespace korvalin {
namespace {

// Leaves the ball free and five lives, since a held ball stops both hazard and visitor and two
// lives stop the hazard. `g` refers into `tg`, so `tg` must be declared first.
class Extras : public ::testing::Test {
 protected:
  void SetUp() override {
    tg.AssumeCatalogue();
    tg.StartValues();
    g.BallHeld = kFalse;
    g.Lives = 5;
  }
  // Presenting closes the frame, so the draws returned are those made since the last Present.
  std::vector<DrawRecord> Frame() {
    tg.display.Present();
    return tg.display.LastFrameDraws();
  }

  testing::TestGame tg;
  Game& g = tg.game;
};

TEST_F(Extras, StarsStartBelowTheScreenAndRiseAtTheirOwnPace) {
  g.StepStars();
  EXPECT_TRUE(Frame().empty());
  // The game counts its stars from 1 and this table from 0, hence restart[i - 1].
  const std::int32_t restart[] = {700, 800, 900, 1000, 720, 830, 940, 1050};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(g.StarY[i], restart[i - 1]) << "star " << i;
    EXPECT_GE(g.StarX[i], 50);
    EXPECT_LE(g.StarX[i], 769);
  }
  for (int i = 1; i <= 8; ++i) {
    g.StarX[i] = 90 * i;
    g.StarY[i] = 300;
  }
  g.StepStars();
  const auto draws = Frame();
  ASSERT_EQ(draws.size(), 8u);
  // Pixels risen in one pass: the third star of each group of four rises 2, the others 1.
  const std::int32_t rise[] = {1, 1, 2, 1, 1, 1, 2, 1};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(draws[i].sprite.sheet, i < 4 ? Sheet::SurfStar : Sheet::SurfStar2);
    // Slots run from 1 to 4 on each sheet: the sixth star, i = 5, is slot 2 of the second sheet.
    EXPECT_EQ(draws[i].sprite.slot, i % 4 + 1);
    EXPECT_EQ(draws[i].x, 90 * (i + 1));
    EXPECT_EQ(draws[i].y, 300 - rise[i]);
    EXPECT_EQ(draws[i].rect, MakeRect(2, 2, 13, 13));
  }
}

TEST_F(Extras, AStarRestartsOnlyBelowZero) {
  g.StepStars();   // every star below the screen
  g.StarY[1] = 1;  // rises 1: shown at 0, then restarts
  g.StarY[3] = 1;  // rises 2: skips 0
  g.StarX[1] = g.StarX[3] = 400;
  g.StepStars();
  EXPECT_EQ(g.StarY[1], 0);
  EXPECT_EQ(g.StarY[3], 900);
  const auto draws = Frame();
  // Only star 1 shows, at 0. Star 3 went from 1 to -1 and restarted, and the other six are still
  // below the screen.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].y, 0);
  g.StepStars();
  // From 0 the next rise gives -1, which is below zero, so star 1 goes back to its own restart
  // height.
  EXPECT_EQ(g.StarY[1], 700);
}

TEST_F(Extras, HazardStandsStillAndHiddenUnlessInPlay) {
  struct Case {
    const char* why;
    void (*set)(Game&);
  } cases[] = {
      {"ball held", [](Game& f) { f.BallHeld = kTrue; }},
      {"exploding", [](Game& f) { f.HazardBlast = true; }},
      {"two balls left", [](Game& f) { f.Lives = 2; }},
      {"paused", [](Game& f) { f.Paused = true; }},
      {"game over", [](Game& f) { f.GameOver = kTrue; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new game for each case, so that no condition lingers into the next.
    testing::TestGame fresh;
    fresh.AssumeCatalogue();
    fresh.StartValues();
    Game& f = fresh.game;
    f.BallHeld = kFalse;
    f.Lives = 3;
    f.HazardX = 300;
    f.HazardY = 200;
    c.set(f);
    f.StepHazard();
    fresh.display.Present();
    EXPECT_TRUE(fresh.display.LastFrameDraws().empty());
    EXPECT_EQ(f.HazardX, 300);
    EXPECT_EQ(f.HazardY, 200);
  }
}

TEST_F(Extras, HazardDrawsThenFallsAndDrifts) {
  g.HazardX = 300;
  g.HazardY = 200;
  g.StepHazard();  // no drift before the first restart at the top
  const auto draws = Frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfHazard);
  EXPECT_EQ(draws[0].x, 300);
  // Drawn at the height it had before the step; the fall to 201 shows in the next frame.
  EXPECT_EQ(draws[0].y, 200);
  EXPECT_EQ(draws[0].rect, MakeRect(2, 2, 28, 30));
  EXPECT_EQ(g.HazardX, 300);
  EXPECT_EQ(g.HazardY, 201);
}

// A positive drift moves the hazard left: 400 with drift 1 goes to 399. The turn comes before the
// move and only beyond 20 or 780, so 19 with drift 1 turns and goes to 20, while 20 with drift 1
// still moves out to 19.
TEST_F(Extras, HazardTurnsAtTheEdges) {
  struct Case {
    std::int32_t x, drift, expectX;
  } cases[] = {
      {19, 1, 20}, {20, 1, 19}, {781, -1, 780}, {780, -1, 781}, {400, -1, 401}, {400, 1, 399},
  };
  for (const Case& c : cases) {
    g.HazardX = c.x;
    g.HazardY = 100;
    g.HazardDriftSpeed = 1;
    g.HazardDrift = c.drift;
    g.StepHazard();
    EXPECT_EQ(g.HazardX, c.expectX) << "from " << c.x << " drifting " << c.drift;
  }
}

TEST_F(Extras, HazardRestartsAtTheTopAfterLeavingTheBottom) {
  g.HazardX = 400;
  g.HazardY = 649;
  g.StepHazard();
  EXPECT_EQ(g.HazardY, 650);  // not past the bottom yet
  for (int round = 0; round < 20; ++round) {
    g.HazardY = 650;
    // A copy, so that foretelling the picks doesn't advance the game's own generator. Column comes
    // before direction; swapped, the two would draw different numbers.
    Rng probe = g.rng;
    const std::int32_t column = probe.Pick(720, 50);
    const std::int32_t drift = probe.Pick(2, 1) == 1 ? 1 : -1;
    g.StepHazard();
    EXPECT_EQ(g.HazardY, -100);
    EXPECT_EQ(g.HazardDriftSpeed, 1);
    EXPECT_EQ(g.HazardDrift, drift);
    // The new drift is applied in the restarting pass itself, so the hazard is already one pixel
    // away from the column picked.
    EXPECT_EQ(g.HazardX, column - drift);
  }
}

TEST_F(Extras, HazardParkedAfterItsExplosionComesBackFromBelow) {
  g.HazardX = g.HazardY = -1000;
  // One pixel a pass takes it from -1000 to 650, the last height before a restart.
  for (int pass = 0; pass < 1650; ++pass) g.StepHazard();
  EXPECT_EQ(g.HazardX, -1000);  // straight down, never drawn
  EXPECT_EQ(g.HazardY, 650);
  EXPECT_TRUE(Frame().empty());
  g.StepHazard();
  EXPECT_EQ(g.HazardY, -100);
  // Columns run from 50 to 769, and the first drift adds or takes one: hence 49 to 770.
  EXPECT_GE(g.HazardX, 49);
  EXPECT_LE(g.HazardX, 770);
}

TEST_F(Extras, VisitorShowsTheFramesOfItsAnimationLoop) {
  g.VisitorActive = true;
  g.VisitorX = 300;
  g.VisitorY = 100;
  g.StepVisitor();  // the loop is stopped: the crossing moves unseen
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(g.VisitorY, 101);

  // The running timer decides which frame is shown: with Timer38 on, it is slot 3.
  g.SetTimer(TimerId::Timer38, true);
  g.StepVisitor();
  auto draws = Frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfAni);
  EXPECT_EQ(draws[0].sprite.slot, 3);
  EXPECT_EQ(draws[0].x, 300);
  // Drawn where the unseen pass above left it, before this pass moves it on.
  EXPECT_EQ(draws[0].y, 101);
  EXPECT_TRUE(draws[0].rect.IsWhole());

  // The unary plus turns each lambda into a plain function pointer. Lambdas have a type each, and
  // a braced list in a range-for needs a single one. Unlike a stopped loop, which only hides the
  // visitor, each of these conditions also holds it in place.
  for (auto stop : {+[](Game& f) { f.VisitorHit = true; }, +[](Game& f) { f.BallHeld = kTrue; },
                    +[](Game& f) { f.Paused = true; }, +[](Game& f) { f.GameOver = kTrue; },
                    +[](Game& f) { f.VisitorActive = false; }}) {
    testing::TestGame fresh;
    fresh.AssumeCatalogue();
    fresh.StartValues();
    Game& f = fresh.game;
    f.BallHeld = kFalse;
    f.VisitorActive = true;
    f.VisitorY = 100;
    f.SetTimer(TimerId::Timer36, true);
    stop(f);
    f.StepVisitor();
    fresh.display.Present();
    EXPECT_TRUE(fresh.display.LastFrameDraws().empty());
    EXPECT_EQ(f.VisitorY, 100);
  }
}

TEST_F(Extras, VisitorLeavingTheBottomWaitsAMinuteAndStartsItsLoop) {
  g.VisitorActive = true;
  g.VisitorX = 300;
  g.VisitorY = 650;
  // Copied before the step, which uses up the same two picks.
  Rng probe = g.rng;
  const std::int32_t column = probe.Pick(720, 50);
  const std::int32_t drift = probe.Pick(2, 1) == 1 ? 1 : -1;
  g.StepVisitor();
  EXPECT_FALSE(g.VisitorActive);
  EXPECT_TRUE(g.TimerOn(TimerId::Timer_Attente1));
  EXPECT_TRUE(g.TimerOn(TimerId::Timer36));
  EXPECT_EQ(g.VisitorY, -100);
  EXPECT_EQ(g.VisitorX, column - drift);

  // The clock counts milliseconds. The wait runs once: when it ends, the visitor is active again
  // and the timer is off.
  tg.clock.Advance(60000);
  g.RunTimers();
  EXPECT_TRUE(g.VisitorActive);
  EXPECT_FALSE(g.TimerOn(TimerId::Timer_Attente1));
}

TEST_F(Extras, RestartWithTheLoopElsewhereSetsTwoFramesCirculating) {
  g.VisitorActive = true;
  g.VisitorY = 650;
  // The restart switches Timer36 on without stopping this one, so two timers of the loop run at
  // once.
  g.SetTimer(TimerId::Timer39, true);
  g.StepVisitor();
  // Set by hand to skip the minute's wait that the restart began.
  g.VisitorActive = true;
  g.VisitorX = 300;
  g.VisitorY = 100;
  // Closes the restart's frame, so that its draws aren't counted in the first tick.
  Frame();
  for (int tick = 0; tick < 8; ++tick) {
    g.StepVisitor();
    EXPECT_EQ(Frame().size(), 2u) << "tick " << tick;
    // At each 100 ms tick both timers hand over to another frame, so the count stays at two and
    // never merges into one.
    tg.clock.Advance(100);
    g.RunTimers();
  }
}

}  // namespace
}  // namespace korvalin
