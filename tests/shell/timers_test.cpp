#include <gtest/gtest.h>

#include "support/test_game.h"

namespace korvalin {
namespace {

TEST(Timers, SwitchingOnStartsTheIntervalAfreshButNotWhenAlreadyOn) {
  VirtualClock clock;
  TimerSet t;
  t.SetOn(TimerId::Timer2, true, 1000);  // 3000 ms interval
  EXPECT_EQ(t.NextDue(3999), TimerId::None);
  t.SetOn(TimerId::Timer2, true, 2500);  // already on: the interval runs on
  EXPECT_EQ(t.NextDue(4000), TimerId::Timer2);
  t.SetOn(TimerId::Timer2, false, 4000);
  t.SetOn(TimerId::Timer2, true, 4000);  // off then on: afresh
  EXPECT_EQ(t.NextDue(6999), TimerId::None);
  EXPECT_EQ(t.NextDue(7000), TimerId::Timer2);
}

TEST(Timers, AnOverdueTimerFiresOnceNotOncePerMissedInterval) {
  testing::TestGame tg;
  Game& g = tg.game;
  g.SetTimer(TimerId::Timer2, true);  // the banner timer keeps ticking until switched off
  int ticks = 0;
  g.WinBanner = true;
  tg.clock.Advance(10'000);  // three intervals and more
  g.RunTimers();
  ticks += g.WinBanner ? 0 : 1;
  EXPECT_EQ(ticks, 1);
  g.WinBanner = true;
  g.RunTimers();  // not due again until 3000 ms after it fired
  EXPECT_TRUE(g.WinBanner);
  tg.clock.Advance(3000);
  g.RunTimers();
  EXPECT_FALSE(g.WinBanner);
}

TEST(Timers, TheWindowMaySleepUntilTheEarliestTimerIsDue) {
  TimerSet t;
  EXPECT_EQ(t.MsUntilNextDue(0), -1);       // every timer off: wait for input alone
  t.SetOn(TimerId::Timer_Midi, true, 100);  // 1000 ms
  t.SetOn(TimerId::Timer2, true, 500);      // 3000 ms
  EXPECT_EQ(t.MsUntilNextDue(400), 700);
  EXPECT_EQ(t.MsUntilNextDue(1100), 0);
  EXPECT_EQ(t.MsUntilNextDue(5000), 0);  // overdue
  t.SetOn(TimerId::Timer_Midi, false, 1100);
  EXPECT_EQ(t.MsUntilNextDue(1100), 2400);
}

TEST(Timers, AMenuSleepingThroughTheGearTicksLeavesEveryTimerWhereWakingForEachWould) {
  // One game's window wakes every millisecond; the other sleeps until the next timer that is
  // seen or heard (a second at most) and catches the gear ticks up on waking. Past a minute
  // the idle timer waits for the game, due again every millisecond.
  testing::TestGame awake, sleeper;
  for (testing::TestGame* tg : {&awake, &sleeper}) {
    tg->game.EnsureGameWindow();  // the gear cycle and the two one-minute timers
    tg->game.SetTimer(TimerId::Timer_Midi, true);
  }
  EXPECT_EQ(sleeper.game.MsUntilNextTimerBeforeStart(), 1000);  // the watchdog, not a gear
  for (int ms = 0; ms < 65'000; ++ms) {
    awake.clock.Advance(1);
    awake.game.RunTimers();
  }
  int wakings = 0;
  for (std::uint32_t slept = 0; slept < 65'000; ++wakings) {
    const std::int32_t due = sleeper.game.MsUntilNextTimerBeforeStart();
    const auto wait = std::min<std::uint32_t>(due < 0 ? 1000 : static_cast<std::uint32_t>(due),
                                              std::min<std::uint32_t>(1000, 65'000 - slept));
    sleeper.game.RunTimersOver(sleeper.clock, wait);
    slept += wait;
  }
  EXPECT_LT(wakings, 200);  // not the 650 gear ticks, nor the idle timer's thousands
  EXPECT_TRUE(sleeper.game.TimerOn(TimerId::Timer1));
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    EXPECT_EQ(sleeper.game.TimerOn(id), awake.game.TimerOn(id)) << TimerDefOf(id).name;
    if (awake.game.TimerOn(id)) {
      EXPECT_EQ(sleeper.game.timers.DueMs(id), awake.game.timers.DueMs(id)) << TimerDefOf(id).name;
    }
  }
  // Only the gears are left out.
  testing::TestGame gears;
  gears.game.SetTimer(TimerId::Brique_Bouge3, true);
  EXPECT_EQ(gears.game.MsUntilNextTimerBeforeStart(), -1);
  EXPECT_EQ(gears.game.MsUntilNextTimer(), 100);
}

TEST(Timers, NothingFiresDuringABlockingWait) {
  testing::TestGame tg;
  Game& g = tg.game;
  g.SetTimer(TimerId::Timer3, true);
  g.Sleep(1000);  // a wait advances time but runs no handler
  EXPECT_TRUE(g.TimerOn(TimerId::Timer3));
  EXPECT_FALSE(g.TimerOn(TimerId::Timer4));
  g.RunTimers();  // at the event point the overdue frame advances one step only
  EXPECT_FALSE(g.TimerOn(TimerId::Timer3));
  EXPECT_TRUE(g.TimerOn(TimerId::Timer4));
}

TEST(Timers, TableNamesAndIntervals) {
  struct Case {
    const char* name;
    std::uint32_t interval;
    bool onAtCreation;
  } cases[] = {
      {"Timer1", 60000, true},       {"Timer_Attente1", 60000, true}, {"Brique_Bouge1", 100, true},
      {"Brique_Bouge2", 100, false}, {"Timer2", 3000, false},         {"Timer3", 100, false},
      {"Timer21", 30, false},        {"Timer35", 30, false},          {"Timer41", 100, false},
      {"PauseMat", 2000, false},     {"Timer_Midi", 1000, false},     {"Menu.Timer1", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimerId id = TimerByName(c.name);
    ASSERT_NE(id, TimerId::None);
    EXPECT_EQ(TimerDefOf(id).intervalMs, c.interval);
    EXPECT_EQ(TimerDefOf(id).onWhenWindowCreated, c.onAtCreation);
  }
  EXPECT_EQ(NumberedTimer(36), TimerId::Timer36);
}

}  // namespace
}  // namespace korvalin
