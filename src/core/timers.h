// Window timers: named, with an interval and an on/off switch, firing only at event points.
#pragma once

#include <array>
#include <cstdint>

namespace korvalin {

class Game;

// The game window's timers, then the menu's two.
enum class TimerId : std::uint8_t {
  Timer1,
  Timer_Attente1,
  Brique_Bouge1,
  Brique_Bouge2,
  Brique_Bouge3,
  Brique_Bouge4,
  Timer2,
  Timer3,
  Timer4,
  Timer5,
  Timer6,
  Timer7,
  Timer8,
  Timer9,
  Timer10,
  Timer11,
  Timer12,
  Timer13,
  Timer14,
  Timer15,
  Timer16,
  Timer17,
  Timer18,
  Timer19,
  Timer20,
  Timer21,
  Timer22,
  Timer23,
  Timer24,
  Timer25,
  Timer26,
  Timer27,
  Timer28,
  Timer29,
  Timer30,
  Timer31,
  Timer32,
  Timer33,
  Timer34,
  Timer35,
  Timer36,
  Timer37,
  Timer38,
  Timer39,
  Timer40,
  Timer41,
  PauseMat,
  Timer_Midi,
  MenuTimer1,
  MenuTimer2,
  Count,
  None = Count
};

inline constexpr int kTimerCount = static_cast<int>(TimerId::Count);

// The numbered timer TimerN (3 ≤ N ≤ 41).
constexpr TimerId NumberedTimer(int n) {
  return static_cast<TimerId>(static_cast<int>(TimerId::Timer3) + (n - 3));
}

// What the last timer of an effect chain does besides switching itself off.
enum class ChainEnd : std::uint8_t { None, HazardBlastOver, BrickBlastOver, VisitorBlastOver };

struct TimerDef {
  const char* name;
  std::uint32_t intervalMs;
  bool onWhenWindowCreated;
  // A chain step switches itself off and `next` on; a handler of its own replaces that.
  TimerId next;
  ChainEnd end;
  void (Game::*tick)();
};

const TimerDef& TimerDefOf(TimerId id);
TimerId TimerByName(const char* name);

class TimerSet {
 public:
  bool IsOn(TimerId id) const { return state_[Index(id)].on; }
  // Switching on starts the interval afresh; switching on a timer that is on changes nothing.
  void SetOn(TimerId id, bool on, std::uint32_t nowMs);
  // The earliest timer due at `nowMs`, or TimerId::None. A late timer is due once.
  TimerId NextDue(std::uint32_t nowMs) const;
  // Milliseconds from `nowMs` until the earliest timer that is on is due (0 when one is due
  // already), or -1 when every timer is off. The window may sleep that long.
  std::int32_t MsUntilNextDue(std::uint32_t nowMs) const;
  // Records that the timer fired now: its next tick is one interval later.
  void Fired(TimerId id, std::uint32_t nowMs);
  void AllOff();
  // When an on timer comes due next; with Restore, what a replay's start needs.
  std::uint32_t DueMs(TimerId id) const { return state_[Index(id)].dueMs; }
  void Restore(TimerId id, bool on, std::uint32_t dueMs) { state_[Index(id)] = {on, dueMs}; }

 private:
  static int Index(TimerId id) { return static_cast<int>(id); }
  struct State {
    bool on = false;
    std::uint32_t dueMs = 0;
  };
  std::array<State, kTimerCount> state_{};
};

}  // namespace korvalin
