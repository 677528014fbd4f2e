/*
 * Drives the game's timer chains on a test clock. In an explosion one timer stands for one frame
 * and hands over to the next, and the last one runs the ending; a loop returns to its first timer
 * instead. A frame is drawn when its timer is on and the explosion's flag is raised, so the tests
 * set both before they call Blasts. They move time with Advance and then call RunTimers, which
 * lets the due timers act.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/test_game.h"

namespace korvalin {
namespace {

// The explosions drawn now, as (sheet, picture) pairs.
std::vector<std::pair<Sheet, int>> Blasts(testing::TestGame& tg) {
  // DrawBlasts has to come before Present, because the draws are read back from the last presented
  // frame.
  tg.game.DrawBlasts();
  tg.display.Present();
  std::vector<std::pair<Sheet, int>> out;
  for (const DrawRecord& d : tg.display.LastFrameDraws())
    out.emplace_back(d.sprite.sheet, d.sprite.slot);
  return out;
}

TEST(Chains, ExplosionsPlayTheirFramesAtTheirPaceThenEnd) {
  struct Case {
    const char* name;
    bool Game::*flag;
    int firstTimer, frames;
    std::uint32_t intervalMs;
    Sheet sheet;
    bool backwards;
  } cases[] = {
      {"hazard", &Game::HazardBlast, 3, 9, 100, Sheet::SurfBoom, false},
      {"letter brick", &Game::BrickBlast, 12, 9, 100, Sheet::SurfBoom2, false},
      {"visitor", &Game::VisitorBlast, 21, 15, 30, Sheet::SurfEx, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame tg;
    tg.AssumeCatalogue();
    Game& g = tg.game;
    g.HazardX = g.BrickBlastX = g.VisitorBlastX = 200;
    g.HazardY = g.BrickBlastY = g.VisitorBlastY = 300;
    // Raised for every case, so that the check after the loop can tell the visitor's ending, which
    // clears it, from the other two, which leave it alone.
    g.VisitorHit = true;
    g.*c.flag = true;
    g.SetTimer(NumberedTimer(c.firstTimer), true);
    for (int k = 1; k <= c.frames; ++k) {
      // The visitor's pictures run from high to low: with 15 frames, frame 1 shows picture 15 and
      // frame 15 shows picture 1.
      const int picture = c.backwards ? c.frames + 1 - k : k;
      using Frame = std::vector<std::pair<Sheet, int>>;
      EXPECT_EQ(Blasts(tg), (Frame{{c.sheet, picture}})) << "frame " << k;
      EXPECT_EQ(tg.display.LastFrameDraws()[0].x, 200);
      EXPECT_EQ(tg.display.LastFrameDraws()[0].y, 300);
      // One millisecond short of the interval the frame's timer must still be on, and the next
      // millisecond must end it. The handover to the following timer shows in the next pass, when
      // Blasts finds the next picture.
      tg.clock.Advance(c.intervalMs - 1);
      g.RunTimers();
      EXPECT_TRUE(g.TimerOn(NumberedTimer(c.firstTimer + k - 1)));
      tg.clock.Advance(1);
      g.RunTimers();
      EXPECT_FALSE(g.TimerOn(NumberedTimer(c.firstTimer + k - 1)));
    }
    EXPECT_FALSE(g.*c.flag);
    EXPECT_TRUE(Blasts(tg).empty());
    // The range covers the three explosion chains, timers 3 to 11, 12 to 20 and 21 to 35, and the
    // loop that starts at Timer36, so a chain that ran past its end into its neighbour would show
    // here.
    for (int n = 3; n <= 41; ++n) EXPECT_FALSE(g.TimerOn(NumberedTimer(n))) << "Timer" << n;
    // The endings differ: the hazard is moved away to -1000, the visitor clears VisitorHit and
    // starts Timer_Attente1, and the letter brick does neither.
    const bool hazard = c.flag == &Game::HazardBlast;
    EXPECT_EQ(g.HazardX, hazard ? -1000 : 200);
    EXPECT_EQ(g.HazardY, hazard ? -1000 : 300);
    const bool visitor = c.flag == &Game::VisitorBlast;
    EXPECT_EQ(g.VisitorHit, !visitor);
    EXPECT_EQ(g.TimerOn(TimerId::Timer_Attente1), visitor);
  }
}

TEST(Chains, LoopsComeBackToTheirFirstFrame) {
  struct Case {
    TimerId first;
    int length;
  } cases[] = {{TimerId::Brique_Bouge1, 4}, {TimerId::Timer36, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(TimerDefOf(c.first).name);
    testing::TestGame tg;
    Game& g = tg.game;
    g.SetTimer(c.first, true);
    // Two full rounds, so the step from the last timer back to the first is seen twice. With
    // length 4, step 4 gives offset 0 and step 5 gives offset 1.
    for (int step = 1; step <= 2 * c.length; ++step) {
      tg.clock.Advance(100);
      g.RunTimers();
      const auto on = static_cast<TimerId>(static_cast<int>(c.first) + step % c.length);
      for (int i = 0; i < c.length; ++i) {
        const auto id = static_cast<TimerId>(static_cast<int>(c.first) + i);
        EXPECT_EQ(g.TimerOn(id), id == on) << "step " << step << ", " << TimerDefOf(id).name;
      }
    }
  }
}

TEST(Chains, StopEffectTimersLeavesTheGearsFreezeAndMinuteTimers) {
  testing::TestGame tg;
  Game& g = tg.game;
  // Every timer is switched on first, so whatever is off afterwards was stopped by
  // StopEffectTimers.
  for (int i = 0; i < kTimerCount; ++i) g.SetTimer(static_cast<TimerId>(i), true);
  g.StopEffectTimers();
  const TimerId kept[] = {TimerId::Timer1,        TimerId::Timer_Attente1, TimerId::Brique_Bouge1,
                          TimerId::Brique_Bouge2, TimerId::Brique_Bouge3,  TimerId::Brique_Bouge4,
                          TimerId::PauseMat,      TimerId::MenuTimer1,     TimerId::MenuTimer2};
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    const bool keep = std::find(std::begin(kept), std::end(kept), id) != std::end(kept);
    EXPECT_EQ(g.TimerOn(id), keep) << TimerDefOf(id).name;
  }
}

TEST(Chains, AClearedLevelCutsAnExplosionShortWithoutItsEnd) {
  testing::TestGame tg;
  tg.AssumeCatalogue();
  Game& g = tg.game;
  g.HazardX = 200;
  g.HazardY = 300;
  g.HazardBlast = true;
  g.SetTimer(TimerId::Timer3, true);
  for (int i = 0; i < 4; ++i) {
    tg.clock.Advance(100);
    g.RunTimers();
  }
  // Four intervals of 100 ms lead from Timer3 to Timer7, the fifth of nine frames, so the chain is
  // cut in the middle.
  ASSERT_TRUE(g.TimerOn(TimerId::Timer7));
  g.StopEffectTimers();
  g.HazardBlast = false;  // as the level change does
  // Far longer than the 900 ms of the whole chain, so a timer left on would have reached the
  // ending and moved the hazard.
  tg.clock.Advance(5000);
  g.RunTimers();
  EXPECT_EQ(g.HazardX, 200);  // the chain's end never ran
  EXPECT_EQ(g.HazardY, 300);
  EXPECT_TRUE(Blasts(tg).empty());
}

TEST(Chains, ExplosionsDrawWhilePausedButNotOnTheGameOverScreen) {
  testing::TestGame tg;
  tg.AssumeCatalogue();
  Game& g = tg.game;
  g.BrickBlast = true;
  g.BrickBlastX = 100;
  g.BrickBlastY = 100;
  g.SetTimer(TimerId::Timer15, true);
  g.Paused = true;
  EXPECT_EQ(Blasts(tg).size(), 1u);
  g.GameOver = kTrue;
  // The flag and Timer15 are still on, so it is GameOver that empties the frame.
  EXPECT_TRUE(Blasts(tg).empty());
}

TEST(Chains, EveryFrameWhoseTimerIsOnIsDrawnInChainOrder) {
  testing::TestGame tg;
  tg.AssumeCatalogue();
  Game& g = tg.game;
  g.HazardBlast = g.VisitorBlast = true;
  g.HazardX = g.HazardY = g.VisitorBlastX = g.VisitorBlastY = 100;
  g.SetTimer(TimerId::Timer25, true);  // visitor frame 5: picture 11
  g.SetTimer(TimerId::Timer22, true);  // visitor frame 2: picture 14
  g.SetTimer(TimerId::Timer4, true);   // hazard frame 2
  g.SetTimer(TimerId::Timer13, true);  // brick frame 2, but no brick explosion
  using Frame = std::vector<std::pair<Sheet, int>>;
  // The timers were switched on in the order 25, 22, 4, yet the hazard comes first and then the
  // visitor's frames 2 and 5. Their pictures are 16 - 2 = 14 and 16 - 5 = 11.
  EXPECT_EQ(Blasts(tg), (Frame{{Sheet::SurfBoom, 2}, {Sheet::SurfEx, 14}, {Sheet::SurfEx, 11}}));
}

}  // namespace
}  // namespace korvalin
