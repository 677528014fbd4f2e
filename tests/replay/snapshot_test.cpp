// The start state a replay begins from: everything the game carries into a new game comes back.
#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

#include "core/game_fields.h"
#include "replay/snapshot.h"
#include "support/test_game.h"

namespace korvalin::replay {
namespace {

// Gives a plain value, a small record or a table of them a value of its own, unlike its default.
template <typename T>
void Change(T& v, int& n) {
  ++n;
  if constexpr (HasMembers<T>) {
    Members(v, [&](const char*, auto& m) { Change(m, n); });
  } else if constexpr (std::is_same_v<T, bool>) {
    v = !v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    v = static_cast<T>(v + 1 + n % 50);
  } else if constexpr (std::is_same_v<T, std::string>) {
    v += "x" + std::to_string(n);
  } else if constexpr (requires {
                         v.begin();
                         v[0];
                       }) {
    for (auto& e : v) Change(e, n);
  }
}

// The value as text, for comparing any of them; `rows` as many rows of a table as a record holds.
template <typename T>
std::string Text(T& v, std::size_t rows = SIZE_MAX) {
  std::ostringstream out;
  if constexpr (HasMembers<T>) {
    Members(v, [&](const char* name, auto& m) { out << name << '=' << Text(m) << ' '; });
  } else if constexpr (std::is_arithmetic_v<T>) {
    out << +v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out << v;
  } else if constexpr (requires {
                         v.begin();
                         v[0];
                       }) {
    for (std::size_t i = 0; i < v.size() && i < rows; ++i) out << Text(v[i]) << ',';
  }
  return out.str();
}

template <typename F>
std::size_t RowsOf(const F& field, const Game& g) {
  if (field.shape == Shape::BrickRowsFrom1) return static_cast<std::size_t>(g.BrickCount) + 1;
  if (field.shape == Shape::BrickRowsFrom0) return std::max<std::size_t>(g.BrickCount, 1);
  return SIZE_MAX;
}

TEST(ReplaySnapshot, AGameInProgressComesBackWhole) {
  testing::TestGame a;
  a.StartValues();
  Game& g = a.game;
  // A game some way in: a level, capsules falling, a visitor, timers on, input queued.
  g.BrickCount = 2;
  g.BrickX[1] = 100.5;
  g.BrickCode[2] = 22;
  g.LetterText[1] = "K";
  g.Bricks[1].Alive = kTrue;
  g.LevelLoaded = true;
  g.Capsule(CapsuleKind::ExtraBall) = {true, 300, 250, 4};
  g.VisitorActive = true;
  g.StarY[3] = 123;
  g.Ball.Dx = -5;
  g.pendingInput.push_back({InputKind::KeyDown, vk::F7});
  g.SetTimer(TimerId::Brique_Bouge2, true);
  a.clock.Advance(12345);
  for (int i = 0; i < 10; ++i) g.rng.Next();
  const std::string saved = SaveState(g);

  testing::TestGame b;
  ASSERT_TRUE(LoadState(b.game, saved));
  EXPECT_EQ(SaveState(b.game), saved);
  EXPECT_EQ(b.clock.NowMs(), a.clock.NowMs());
  EXPECT_EQ(b.game.rng.Next(), g.rng.Next());
  EXPECT_EQ(b.game.BrickX[1], 100.5);
  EXPECT_EQ(b.game.LetterText[1], "K");
  EXPECT_TRUE(b.game.TimerOn(TimerId::Brique_Bouge2));
  ASSERT_EQ(b.game.pendingInput.size(), 1u);
  EXPECT_EQ(b.game.pendingInput[0].code, vk::F7);
  EXPECT_EQ(StateChecksum(b.game), StateChecksum(g));
}

TEST(ReplaySnapshot, DamagedStatesAreRefused) {
  testing::TestGame a;
  a.StartValues();
  const std::string saved = SaveState(a.game);
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, saved.size() / 2, saved.size() - 1}) {
    testing::TestGame b;
    EXPECT_FALSE(LoadState(b.game, saved.substr(0, n))) << n;
  }
  testing::TestGame b;
  EXPECT_FALSE(LoadState(b.game, saved + "x"));
}

// Every field the list gives to a game comes back from the start record changed as it was, and
// no field of the session is written there.
TEST(ReplaySnapshot, EveryGameFieldIsRecordedAndNoSessionField) {
  testing::TestGame a;
  a.StartValues();
  Game& g = a.game;
  int n = 0;
  ForEachStateField([&](const auto& field) { Change(g.*field.member, n); });
  g.BrickCount = 3;  // the tables' rows that a record holds
  g.sys.display.SetTextFont("Courier New");
  testing::TestGame b;
  ASSERT_TRUE(LoadState(b.game, SaveState(g)));
  ForEachStateField([&](const auto& field) {
    SCOPED_TRACE(field.name);
    const std::size_t rows = RowsOf(field, g);
    const std::string was = Text(g.*field.member, rows), now = Text(b.game.*field.member, rows);
    if (std::decay_t<decltype(field)>::keep == Keep::Session) {
      testing::TestGame fresh;
      EXPECT_EQ(now, Text(fresh.game.*field.member, rows));
    } else {
      EXPECT_EQ(now, was);
    }
  });
  EXPECT_EQ(b.game.sys.display.TextFont(), "Courier New");
}

// A new game sets each field the list marks Reset to the list's value, and leaves the rest.
TEST(ReplaySnapshot, ANewGameResetsWhatTheListSays) {
  testing::TestGame a;
  a.StartValues();
  Game& g = a.game;
  int n = 0;
  ForEachStateField([&](const auto& field) {
    using T = std::decay_t<decltype(g.*field.member)>;
    if constexpr (std::is_arithmetic_v<T>) Change(g.*field.member, n);
  });
  const std::int32_t levelCount = g.LevelCount;
  g.ResetGameFields(true);
  EXPECT_EQ(g.Lives, 5);
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_EQ(g.Score, 0);
  EXPECT_EQ(g.GameOver, kFalse);
  EXPECT_FALSE(g.LevelLoaded);
  EXPECT_TRUE(g.DemoMode);
  EXPECT_EQ(g.LevelCount, levelCount);  // carried over
}

}  // namespace
}  // namespace korvalin::replay
