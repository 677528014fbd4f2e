// The table of brick kinds against what the hit rules do with each code, strike by strike, and
// against the counts the level total and the level checker take from it.
#include <gtest/gtest.h>

#include "core/brick_kinds.h"
#include "play/play_fixture.h"

namespace korvalin {
namespace {

using BrickKindTest = testing::PlayTest;
using Face = Game::Face;

TEST_F(BrickKindTest, EachRowIsWhatTheHitRulesDo) {
  for (const BrickKind& k : kBrickKinds) {
    SCOPED_TRACE(k.code);
    // One strike from the side: its points, and what the brick becomes.
    g.LevelPoints = 0;
    g.BrickBlast = true;  // no letter explosion
    Brick(1, 100, 100, k.code);
    const bool goesOn = g.HitBrick(1, Face::Left);
    EXPECT_EQ(g.LevelPoints, k.points);
    const bool stands = k.next != 0 || k.strikes == 0;
    EXPECT_EQ(g.Bricks[0].Alive == kTrue, stands);
    EXPECT_EQ(g.BrickCode[1], k.next != 0 ? k.next : k.code);
    EXPECT_EQ(goesOn, k.next == 0);

    // The strikes that break it, and what they earn together.
    g.LevelPoints = 0;
    Brick(1, 100, 100, k.code);
    int strikes = 0;
    while (strikes < 8 && g.Bricks[0].Alive == kTrue) {
      g.HitBrick(1, Face::Left);
      ++strikes;
    }
    EXPECT_EQ(k.strikes == 0 ? 8 : k.strikes, strikes);
    EXPECT_EQ(g.LevelPoints, PointsOverLife(k.code));
    EXPECT_EQ(g.LevelPoints, EarnedOverLife(k.code));

    // A strike from below releases its capsule and no other.
    for (CapsuleSlot& s : g.Capsules) s = {};
    Ball(210, 133, 3, 6);
    Brick(1, 100, 100, k.code);
    g.HitBrick(1, Face::Bottom);
    for (int c = 0; c < kCapsuleKinds; ++c) {
      const auto kind = static_cast<CapsuleKind>(c);
      // The eye's capsule falls once in a hundred; its position is taken every time.
      const bool released =
          g.Capsules[c].Active || (kind == CapsuleKind::Eye && g.Capsules[c].X == 210);
      EXPECT_EQ(released, k.capsule == kind) << CapsuleKindName(kind);
      g.Capsules[c] = {};
    }
  }
}

TEST_F(BrickKindTest, CodesOutsideTheTableBreakAtOnceForTheirRoundedCode) {
  struct Case {
    double code;
    std::int32_t points;
  } cases[] = {{25, 25}, {30, 30}, {40, 40}, {2.5, 2}, {3.5, 4}, {-4, -4}, {0, 0}, {22.5, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FindBrickKind(c.code), nullptr);
    g.LevelPoints = 0;
    Brick(1, 100, 100, c.code);
    EXPECT_TRUE(g.HitBrick(1, Face::Left));
    EXPECT_EQ(g.LevelPoints, c.points);
    EXPECT_EQ(g.Bricks[0].Alive, kFalse);
    EXPECT_EQ(EarnedOverLife(c.code), c.points);
    EXPECT_EQ(PointsOverLife(c.code), c.points);
  }
}

TEST_F(BrickKindTest, AStrikePastTheScoresLimitStopsTheGameAndTheCheckerSaysSo) {
  for (double code : {3e9, -3e9, 2147483648.0, 1e300}) {
    SCOPED_TRACE(code);
    g.LevelPoints = 0;
    Brick(1, 100, 100, code);
    EXPECT_THROW(g.HitBrick(1, Face::Left), GameError);
    EXPECT_THROW(EarnedOverLife(code), GameError);
  }
  EXPECT_EQ(EarnedOverLife(2147483647.0), 2147483647);
}

// At the score's limit the strike stops the game; the last strike of a worn brick has broken it
// already, any other brick still stands.
TEST_F(BrickKindTest, AnOverflowingStrikeLeavesOnlyAWornBrickBroken) {
  struct Case {
    double code;
    bool broken;
  } cases[] = {{32, true}, {37, true}, {11, false}, {22, false}, {36, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g.LevelPoints = 2147483647 - 1;
    Brick(1, 100, 100, c.code);
    EXPECT_THROW(g.HitBrick(1, Face::Left), GameError);
    EXPECT_EQ(g.Bricks[0].Alive == kFalse, c.broken);
  }
}

}  // namespace
}  // namespace korvalin
