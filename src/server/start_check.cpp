#include "server/start_check.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "core/game_fields.h"
#include "data/text_file.h"
#include "platform/headless/headless_game.h"
#include "replay/snapshot.h"
#include "server/verify.h"

namespace korvalin::server {

namespace {

using replay::StartKind;

// Which starts a line speaks of.
enum Starts : unsigned { kMenu = 1, kNewGame = 2, kComputer = 4, kAny = 7 };

unsigned Bit(StartKind k) {
  return k == StartKind::Menu ? kMenu : k == StartKind::NewGame ? kNewGame : kComputer;
}

// A value of the state by its name ("Ball.X", "StarX[3]", "Capsules[2].Y"): what it may be at
// the start of a game. "[]" stands for every slot of a table. The first line that names a
// value and speaks of the start applies.
struct Allowed {
  const char* name;
  unsigned starts;
  double lo, hi;
};

// What a game begun from the menu holds: the program has just started, so nothing of an
// earlier game is there. F7 or Escape after a game over (a new game) keeps what the game before
// left, within the play field; the computer's game has played its first pass already.
constexpr Allowed kAllowed[] = {
    // Set by every start.
    {"ScreenWidth", kAny, 800, 800},
    {"ScreenHeight", kAny, 600, 600},
    {"LevelCount", kAny, 10, 10},
    {"HazardMinLives", kAny, 2, 2},
    {"BallStartDx", kAny, 3, 3},
    {"BallStartDy", kAny, 6, 6},
    {"QuitRequested", kAny, 0, 0},
    {"DisplayReady", kAny, 1, 1},
    {"gameWindowCreated", kAny, 1, 1},
    // A new game from the keyboard starts the frame loop afresh at its next pass.
    {"restartRequested", kNewGame, 1, 1},
    {"restartRequested", kMenu | kComputer, 0, 0},
    // The player's switches, whatever they were.
    {"SoundOn", kAny, 0, 1},
    {"MusicOn", kAny, 0, 1},
    {"ShowFps", kAny, -1, 0},
    {"Fps", kMenu, 0, 0},
    {"Fps", kAny, 0, 1000},
    {"FpsFrameCount", kMenu, 0, 0},
    {"FpsFrameCount", kAny, 0, 255},
    {"FpsLastTime", kMenu, 0, 0},
    {"FpsLastTime", kAny, 0, 2147483647},
    {"fpsCounting", kMenu, 0, 0},
    {"fpsCounting", kAny, 0, 1},
    {"PrevLevel", kMenu, 0, 0},
    {"PrevLevel", kAny, 0, 999},
    // The ball on the paddle, as a new game puts it; the computer's has moved a pass.
    {"BallHeld", kMenu | kNewGame, -1, -1},
    {"BallHeld", kComputer, -1, 0},
    {"Ball.Width", kAny, 13, 13},
    {"Ball.Height", kAny, 13, 13},
    {"Ball.Dx", kMenu | kNewGame, 3, 3},
    {"Ball.Dy", kMenu | kNewGame, -6, -6},
    {"Ball.Dx", kComputer, -100, 100},
    {"Ball.Dy", kComputer, -100, 100},
    // No pass has run before the first game: the ball and the paddle are where a new program
    // has them. Later the paddle's row is the screen's height less two paddles.
    {"Ball.X", kMenu, 0, 0},
    {"Ball.Y", kMenu, 0, 0},
    {"Paddle.X", kMenu, 0, 0},
    {"Paddle.Y", kMenu, 0, 0},
    {"Ball.X", kAny, 0, 800},
    {"Ball.Y", kAny, 0, 600},
    {"Paddle.X", kAny, 0, 800},
    {"Paddle.Y", kAny, 0, 566},
    {"Paddle.Width", kMenu | kNewGame, 75, 75},
    {"Paddle.Width", kComputer, 45, 75},
    {"Paddle.Height", kAny, 17, 17},
    {"KeyLeftHeld", kMenu | kNewGame, 0, 0},
    {"KeyRightHeld", kMenu | kNewGame, 0, 0},
    {"KeyLeftHeld", kAny, -1, 0},
    {"KeyRightHeld", kAny, -1, 0},
    {"arrowsDown.left", kAny, 0, 1},
    {"arrowsDown.right", kAny, 0, 1},
    {"arrowsDown.last", kAny, 0, 39},
    // The extras: untouched before the first game, on their paths after it.
    {"WinBanner", kMenu, 0, 0},
    {"WinBanner", kAny, 0, 1},
    {"HazardX", kMenu | kNewGame, -100, -100},
    {"HazardY", kMenu | kNewGame, -100, -100},
    {"HazardX", kAny, -100, 800},
    {"HazardY", kAny, -100, 651},
    {"HazardBlast", kMenu, 0, 0},
    {"HazardBlast", kAny, 0, 1},
    {"BrickBlast", kMenu, 0, 0},
    {"BrickBlast", kAny, 0, 1},
    {"BrickBlastX", kMenu, 0, 0},
    {"BrickBlastY", kMenu, 0, 0},
    {"BrickBlastX", kAny, 0, 800},
    {"BrickBlastY", kAny, 0, 600},
    // The visitor's minute counts from the game window's creation, menu time included.
    {"VisitorActive", kAny, 0, 1},
    {"VisitorHit", kMenu, 0, 0},
    {"VisitorHit", kAny, 0, 1},
    {"VisitorBlast", kMenu, 0, 0},
    {"VisitorBlast", kAny, 0, 1},
    {"VisitorX", kMenu, 0, 0},
    {"VisitorY", kMenu, 0, 0},
    {"VisitorX", kAny, -100, 800},
    {"VisitorY", kAny, -100, 651},
    {"VisitorBlastX", kMenu, 0, 0},
    {"VisitorBlastY", kMenu, 0, 0},
    {"VisitorBlastX", kAny, -100, 800},
    {"VisitorBlastY", kAny, -100, 651},
    {"StarX[]", kMenu, 0, 0},
    {"StarY[]", kMenu, 0, 0},
    {"StarX[]", kAny, 0, 769},
    {"StarY[]", kAny, 0, 1050},
    {"HazardDriftSpeed", kMenu, 0, 0},
    {"HazardDrift", kMenu, 0, 0},
    {"VisitorDriftSpeed", kMenu, 0, 0},
    {"VisitorDrift", kMenu, 0, 0},
    {"HazardDriftSpeed", kAny, 0, 1},
    {"HazardDrift", kAny, -1, 1},
    {"VisitorDriftSpeed", kAny, 0, 1},
    {"VisitorDrift", kAny, -1, 1},
    // The level: none before the first game; a new game's bricks are all out until its level
    // loads at its first pass. The computer's level 1 is checked against its file.
    {"BrickCount", kMenu, 0, 0},
    {"BrickCount", kAny, 0, kMaxBricks},
    {"Bricks[].Alive", kMenu | kNewGame, 0, 0},
    {"Bricks[].Alive", kAny, -1, 0},
    {"Bricks[].X", kAny, 0, 800},
    {"Bricks[].Y", kAny, 0, 600},
    {"Bricks[].Width", kAny, 0, 44},
    {"Bricks[].Height", kAny, 0, 20},
    {"BrickX[]", kAny, 0, 800},
    {"BrickY[]", kAny, 0, 600},
    {"BrickCode[]", kAny, 0, 99},
    {"LetterX[]", kAny, -800, 1600},
    {"LetterY[]", kAny, -600, 1200},
    {"HasLetters", kMenu, 0, 0},
    {"HasLetters", kAny, 0, 1},
    {"LevelTotal", kMenu, 0, 0},
    {"LevelTotal", kAny, 0, 1e7},
    // Falling capsules: none before the first game; a new game stops those that act on the
    // ball or the paddle and lets the others fall on.
    {"Capsules[].Active", kMenu, 0, 0},
    {"Capsules[].X", kMenu, 0, 0},
    {"Capsules[].Y", kMenu, 0, 0},
    {"Capsules[].FrameCounter", kMenu, 0, 0},
    {"Capsules[5].Active", kNewGame, 0, 0},
    {"Capsules[6].Active", kNewGame, 0, 0},
    {"Capsules[7].Active", kNewGame, 0, 0},
    {"Capsules[8].Active", kNewGame, 0, 0},
    {"Capsules[9].Active", kNewGame, 0, 0},
    {"Capsules[10].Active", kNewGame, 0, 0},
    {"Capsules[11].Active", kNewGame, 0, 0},
    {"Capsules[].Active", kAny, 0, 1},
    {"Capsules[].X", kAny, 0, 800},
    {"Capsules[].Y", kAny, 0, 650},
    {"Capsules[].FrameCounter", kAny, 0, 1000},
    {"HighScoreCount", kMenu, 0, 0},
    {"HighScoreCount", kAny, 0, 10},
    {"bufferLoaded", kAny, 0, 1},
};

// The values of a state by name: numbers, and texts apart.
struct Flat {
  std::vector<std::pair<std::string, double>> numbers;
  std::vector<std::pair<std::string, std::string>> texts;

  template <typename T>
  void Add(const std::string& name, const T& v, std::size_t rows) {
    if constexpr (HasMembers<T>) {
      T copy = v;
      Members(copy, [&](const char* part, auto& m) { Add(name + "." + part, m, SIZE_MAX); });
    } else if constexpr (std::is_same_v<T, std::string>) {
      texts.emplace_back(name, v);
    } else if constexpr (std::is_arithmetic_v<T>) {
      numbers.emplace_back(name, static_cast<double>(v));
    } else if constexpr (requires {
                           v.size();
                           v[0];
                         }) {
      for (std::size_t i = 0; i < v.size() && i < rows; ++i)
        Add(name + "[" + std::to_string(i) + "]", v[i], SIZE_MAX);
    }
  }
};

// "Capsules[3].X" matches "Capsules[].X" and "Capsules[3].X".
bool Matches(const char* pattern, const std::string& name) {
  std::size_t i = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == '[' && p[1] == ']') {
      if (i >= name.size() || name[i] != '[') return false;
      const std::size_t close = name.find(']', i);
      if (close == std::string::npos) return false;
      i = close + 1;
      ++p;
      continue;
    }
    if (i >= name.size() || name[i] != *p) return false;
    ++i;
  }
  return i == name.size();
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

std::string Forged(const std::string& field, const std::string& value, const std::string& rule) {
  return "forged start: " + field + " is " + value + ", " + rule;
}

const char* StartName(unsigned starts) {
  return starts == kMenu      ? "a game from the menu"
         : starts == kNewGame ? "a new game"
                              : "the computer's game";
}

// The Reset fields: a start gives them their values, but the menu chooses the level and random
// levels, and the computer's game has run its first pass.
std::string CheckReset(const Game& g, unsigned start) {
  std::string why;
  ForEachStateField([&](const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (F::keep == Keep::Reset) {
      if (!why.empty()) return;
      const std::string name = field.name;
      const double v = static_cast<double>(g.*field.member);
      double lo = static_cast<double>(field.resetTo), hi = lo;
      if (name == "DemoMode") lo = hi = start == kComputer ? 1 : 0;
      if (start == kMenu && name == "RandomLevels") hi = 1;
      if (start == kMenu && name == "LevelNumber") hi = g.RandomLevels ? 10 : 999;
      if (start == kComputer) {
        if (name == "LevelLoaded" || name == "PaddleSize") hi = 1;
        if (name == "Score" || name == "LevelPoints") hi = 1e6;
        if (name == "BankedPoints") hi = 15000;
        if (name == "Lives") lo = 4;
      }
      if (v < lo || v > hi)
        why = Forged(name, Number(v),
                     std::string(StartName(start)) + " starts with " +
                         (lo == hi ? Number(lo) : Number(lo) + " to " + Number(hi)));
    }
  });
  return why;
}

std::string CheckCarried(const Game& g, unsigned start) {
  Flat flat;
  ForEachStateField([&](const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (F::keep == Keep::Carried) {
      std::size_t rows = SIZE_MAX;
      if (field.shape == Shape::BrickRowsFrom1) rows = g.BrickCount + 1;
      if (field.shape == Shape::BrickRowsFrom0) rows = std::max<std::int32_t>(g.BrickCount, 1);
      flat.Add(field.name, g.*field.member, rows);
    }
  });
  for (const auto& [name, v] : flat.numbers) {
    const Allowed* rule = nullptr;
    for (const Allowed& a : kAllowed)
      if ((a.starts & start) != 0 && Matches(a.name, name)) {
        rule = &a;
        break;
      }
    if (rule == nullptr) return "forged start: " + name + " has no rule of a start to check it by";
    if (!std::isfinite(v) || v < rule->lo || v > rule->hi)
      return Forged(name, Number(v),
                    std::string(StartName(start)) + " starts with " +
                        (rule->lo == rule->hi ? Number(rule->lo)
                                              : Number(rule->lo) + " to " + Number(rule->hi)));
  }
  if (start != kComputer && g.Bricks[0].Width != 44)
    return Forged("Bricks[0].Width", Number(g.Bricks[0].Width), "a new game sets 44");
  for (const auto& [name, text] : flat.texts) {
    // The texts draw nothing the rules count, but they stay the size a game gives them.
    if (text.size() > 260)
      return Forged(name, "a text of " + std::to_string(text.size()) + " bytes",
                    "longer than any game's");
    if (start != kComputer && Matches("LetterText[]", name) && !text.empty())
      return Forged(name, "\"" + text + "\"", "a new game clears the letters");
  }
  return {};
}

std::string CheckNames(const Game& g, unsigned start) {
  if (g.ControlMode != "Souris" && g.ControlMode != "Clavier")
    return Forged("ControlMode", "\"" + g.ControlMode + "\"", "the game knows Souris and Clavier");
  const std::string kept =
      Utf8Prefix(Cp1252ToUtf8(Utf8ToCp1252(g.EnteredName)), Game::kNameMaxChars);
  if (kept != g.EnteredName)
    return Forged("EnteredName", "\"" + g.EnteredName + "\"", "the menu takes no such name");
  const std::string player = start == kComputer ? "Ordinateur" : g.EnteredName;
  if (g.PlayerName != player)
    return Forged("PlayerName", "\"" + g.PlayerName + "\"", "the game plays as \"" + player + "\"");
  return {};
}

// Before the first game only the game window's own timers run (the idle minute, the visitor's
// minute, the bricks' animation, the music watchdog) and the menu's intro tick, which a quick
// "Jouer" may leave due.
bool RunsBeforeTheFirstGame(TimerId id) {
  switch (id) {
    case TimerId::Timer1:
    case TimerId::Timer_Attente1:
    case TimerId::Brique_Bouge1:
    case TimerId::Brique_Bouge2:
    case TimerId::Brique_Bouge3:
    case TimerId::Brique_Bouge4:
    case TimerId::Timer_Midi:
    case TimerId::MenuTimer2:
      return true;
    default:
      return false;
  }
}

std::string CheckTimers(const Game& g, unsigned start) {
  const std::uint32_t now = g.sys.clock.NowMs();
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    if (!g.timers.IsOn(id)) continue;
    if (start == kMenu && !RunsBeforeTheFirstGame(id))
      return Forged(std::string("timers.") + TimerDefOf(id).name, "on",
                    "it does not run before the first game");
    const std::uint32_t due = g.timers.DueMs(id);
    const TimerDef& def = TimerDefOf(id);
    // Switched on at the latest now, and due at most once late by the pass that read it.
    if (due > now + def.intervalMs || due + def.intervalMs + 100 < now)
      return Forged(std::string("timers.") + def.name, "due at " + std::to_string(due) + " ms",
                    "the clock is at " + std::to_string(now) + " ms and it runs every " +
                        std::to_string(def.intervalMs) + " ms");
  }
  return {};
}

std::string CheckInputQueue(const Game& g, unsigned start) {
  // The game window's queue is filled at a pass's event points: none has run before the first
  // game.
  if (start == kMenu && !g.pendingInput.empty())
    return Forged("pendingInput", std::to_string(g.pendingInput.size()) + " events",
                  "a game from the menu starts with none");
  if (g.pendingInput.size() > 16)
    return Forged("pendingInput", std::to_string(g.pendingInput.size()) + " events",
                  "a window holds a few at most");
  for (const InputEvent& e : g.pendingInput)
    if (static_cast<int>(e.kind) > static_cast<int>(InputKind::FocusLost))
      return Forged("pendingInput", "an event of kind " + std::to_string(int(e.kind)),
                    "no window makes it");
  return {};
}

}  // namespace

std::string CheckStartedGame(const Game& g, StartKind kind) {
  const unsigned start = Bit(kind);
  for (auto check : {CheckReset, CheckCarried, CheckNames}) {
    if (std::string why = check(g, start); !why.empty()) return why;
  }
  if (std::string why = CheckTimers(g, start); !why.empty()) return why;
  return CheckInputQueue(g, start);
}

std::string CheckHeader(const replay::Header& header) {
  HeadlessGame headless;
  if (!replay::LoadState(headless.game, header.state)) return "forged start: its state is damaged";
  // The header's name is not compared with the state's: both are the player's word alike, and
  // the table shows the header's (as the intake keeps it).
  return CheckStartedGame(headless.game, header.start);
}

std::string CheckStart(std::string_view startState, const std::string&) {
  HeadlessGame headless;
  if (!replay::LoadState(headless.game, startState)) return "forged start: its state is damaged";
  // The state alone does not say how the game began: the computer plays its own games, and of
  // a person's the closer reason is given.
  if (headless.game.DemoMode) return CheckStartedGame(headless.game, StartKind::Computer);
  const std::string asNew = CheckStartedGame(headless.game, StartKind::NewGame);
  if (asNew.empty()) return {};
  if (CheckStartedGame(headless.game, StartKind::Menu).empty()) return {};
  return headless.game.restartRequested ? asNew : CheckStartedGame(headless.game, StartKind::Menu);
}

}  // namespace korvalin::server
