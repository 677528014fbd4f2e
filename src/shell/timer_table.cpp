// The game window's timers and the menu's two, as one table.
#include <array>

#include "shell/game.h"
#include "core/timers.h"

namespace korvalin {

namespace {

using T = TimerId;
// Marks a row that closes no one-time chain; only Timer11, Timer20 and Timer35 carry another
// value.
constexpr ChainEnd kNone = ChainEnd::None;

// The rows stand in the order of TimerId, because TimerDefOf uses the id's value as the index:
// Timer2 is the seventh row, so its id must be 6. A row added, removed or moved needs the same
// change in TimerId, or ids read another timer's row. Each row has exactly one of a next timer, a
// chain end and a handler. The hazard and brick chains run out after 9 × 100 = 900 ms and the
// visitor's after 15 × 30 = 450 ms, while the gears and the visitor's animation lead back to their
// first timer.
constexpr std::array<TimerDef, kTimerCount> kTimers = {{
    {"Timer1", 60000, true, T::None, kNone, &Game::OnIdleTimer},
    {"Timer_Attente1", 60000, true, T::None, kNone, &Game::OnVisitorTimer},
    // The gear cycle: four frames that run for ever.
    {"Brique_Bouge1", 100, true, T::Brique_Bouge2, kNone, nullptr},
    {"Brique_Bouge2", 100, false, T::Brique_Bouge3, kNone, nullptr},
    {"Brique_Bouge3", 100, false, T::Brique_Bouge4, kNone, nullptr},
    {"Brique_Bouge4", 100, false, T::Brique_Bouge1, kNone, nullptr},
    {"Timer2", 3000, false, T::None, kNone, &Game::OnBannerTimer},
    // The hazard explosion, nine frames.
    {"Timer3", 100, false, T::Timer4, kNone, nullptr},
    {"Timer4", 100, false, T::Timer5, kNone, nullptr},
    {"Timer5", 100, false, T::Timer6, kNone, nullptr},
    {"Timer6", 100, false, T::Timer7, kNone, nullptr},
    {"Timer7", 100, false, T::Timer8, kNone, nullptr},
    {"Timer8", 100, false, T::Timer9, kNone, nullptr},
    {"Timer9", 100, false, T::Timer10, kNone, nullptr},
    {"Timer10", 100, false, T::Timer11, kNone, nullptr},
    {"Timer11", 100, false, T::None, ChainEnd::HazardBlastOver, nullptr},
    // The letter-brick explosion, nine frames.
    {"Timer12", 100, false, T::Timer13, kNone, nullptr},
    {"Timer13", 100, false, T::Timer14, kNone, nullptr},
    {"Timer14", 100, false, T::Timer15, kNone, nullptr},
    {"Timer15", 100, false, T::Timer16, kNone, nullptr},
    {"Timer16", 100, false, T::Timer17, kNone, nullptr},
    {"Timer17", 100, false, T::Timer18, kNone, nullptr},
    {"Timer18", 100, false, T::Timer19, kNone, nullptr},
    {"Timer19", 100, false, T::Timer20, kNone, nullptr},
    {"Timer20", 100, false, T::None, ChainEnd::BrickBlastOver, nullptr},
    // The visitor explosion, fifteen quick frames.
    {"Timer21", 30, false, T::Timer22, kNone, nullptr},
    {"Timer22", 30, false, T::Timer23, kNone, nullptr},
    {"Timer23", 30, false, T::Timer24, kNone, nullptr},
    {"Timer24", 30, false, T::Timer25, kNone, nullptr},
    {"Timer25", 30, false, T::Timer26, kNone, nullptr},
    {"Timer26", 30, false, T::Timer27, kNone, nullptr},
    {"Timer27", 30, false, T::Timer28, kNone, nullptr},
    {"Timer28", 30, false, T::Timer29, kNone, nullptr},
    {"Timer29", 30, false, T::Timer30, kNone, nullptr},
    {"Timer30", 30, false, T::Timer31, kNone, nullptr},
    {"Timer31", 30, false, T::Timer32, kNone, nullptr},
    {"Timer32", 30, false, T::Timer33, kNone, nullptr},
    {"Timer33", 30, false, T::Timer34, kNone, nullptr},
    {"Timer34", 30, false, T::Timer35, kNone, nullptr},
    {"Timer35", 30, false, T::None, ChainEnd::VisitorBlastOver, nullptr},
    // The visitor's own animation, a loop of six frames.
    {"Timer36", 100, false, T::Timer37, kNone, nullptr},
    {"Timer37", 100, false, T::Timer38, kNone, nullptr},
    {"Timer38", 100, false, T::Timer39, kNone, nullptr},
    {"Timer39", 100, false, T::Timer40, kNone, nullptr},
    {"Timer40", 100, false, T::Timer41, kNone, nullptr},
    {"Timer41", 100, false, T::Timer36, kNone, nullptr},
    {"PauseMat", 2000, false, T::None, kNone, &Game::OnPauseMatTimer},
    {"Timer_Midi", 1000, false, T::None, kNone, &Game::OnMusicTimer},
    // The menu's: its start step and its music, each put off by one tick.
    {"Menu.Timer1", 1, false, T::None, kNone, &Game::OnMenuStartTimer},
    {"Menu.Timer2", 1, false, T::None, kNone, &Game::OnMenuMusicTimer},
}};

}  // namespace

// Gives the fixed definition of a timer. The reference is to constant static data, so it stays
// valid for the whole run; whether a timer is on now has to be kept elsewhere.
const TimerDef& TimerDefOf(TimerId id) {
  // The index is not checked. TimerId::None has no row, so a caller that follows a chain has to
  // test for it first: Timer11, for example, names None as its next timer.
  return kTimers[static_cast<int>(id)];
}

}  // namespace korvalin
