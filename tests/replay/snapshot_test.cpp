// The start state a replay begins from: everything the game carries into a new game comes back.
#include <gtest/gtest.h>

#include "replay/snapshot.h"
#include "support/test_game.h"

namespace korvalin::replay {
namespace {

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

}  // namespace
}  // namespace korvalin::replay
