/*
 * Tracks when each timer is due and picks the earliest; NextDue changes nothing, and Fired is what
 * moves a running timer to its next tick.
 */
#include "core/timers.h"

#include <algorithm>
#include <cstring>

namespace korvalin {

void TimerSet::SetOn(TimerId id, bool on, std::uint32_t nowMs) {
  State& s = state_[Index(id)];
  if (on && !s.on) s.dueMs = nowMs + TimerDefOf(id).intervalMs;
  s.on = on;
}

TimerId TimerSet::NextDue(std::uint32_t nowMs) const {
  TimerId best = TimerId::None;
  std::uint32_t bestDue = 0;
  for (int i = 0; i < kTimerCount; ++i) {
    const State& s = state_[i];
    // Differences, not comparisons, so the millisecond counter may wrap.
    if (!s.on || static_cast<std::int32_t>(nowMs - s.dueMs) < 0) continue;
    // Strictly earlier, so timers due at the same moment go in enum order.
    if (best == TimerId::None || static_cast<std::int32_t>(s.dueMs - bestDue) < 0) {
      best = static_cast<TimerId>(i);
      bestDue = s.dueMs;
    }
  }
  return best;
}

std::int32_t TimerSet::MsUntilNextDue(std::uint32_t nowMs) const {
  std::int32_t best = -1;
  for (const State& s : state_) {
    if (!s.on) continue;
    const std::int32_t in = std::max<std::int32_t>(0, static_cast<std::int32_t>(s.dueMs - nowMs));
    // A negative best means no running timer has been seen yet.
    if (best < 0 || in < best) best = in;
  }
  return best;
}

void TimerSet::Fired(TimerId id, std::uint32_t nowMs) {
  State& s = state_[Index(id)];
  // Counted from now, not the old due time: a 100 ms timer due at 1000 but fired at 1250 is next
  // due at 1350.
  s.dueMs = nowMs + TimerDefOf(id).intervalMs;
}

void TimerSet::AllOff() {
  for (State& s : state_) s.on = false;
}

TimerId TimerByName(const char* name) {
  for (int i = 0; i < kTimerCount; ++i)
    if (std::strcmp(TimerDefOf(static_cast<TimerId>(i)).name, name) == 0)
      return static_cast<TimerId>(i);
  return TimerId::None;
}

}  // namespace korvalin
