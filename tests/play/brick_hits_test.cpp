/*
 * Strikes single bricks through HitBrick and checks what a strike changes: the points, the brick's
 * code, whether it still stands, the return value and the sounds. The fixture's Brick helper
 * writes position and code at index i but the record at Bricks[i - 1], so brick 1 is read back as
 * BrickCode[1] and Bricks[0]. A letter brick also leaves BrickBlast raised and Timer12 on, and
 * later strikes see that state.
 */
#include <gtest/gtest.h>

#include "core/brick_kinds.h"
#include "play/play_fixture.h"

namespace korvalin {
namespace {

using BrickHitTest = testing::PlayTest;
using Face = Game::Face;

TEST_F(BrickHitTest, EachCodeHasItsRow) {
  struct Case {
    double code;
    std::int32_t points;
    bool alive;
    double codeAfter;
    bool goOn;
    const char* sound;
    const char* bufferSound = nullptr;  // the letter brick's explosion
  } cases[] = {
      {1, 1, false, 1, true, "DUR.WAV"},
      {12, 12, false, 12, true, "DUR.WAV"},
      {25, 25, false, 25, true, "DUR.WAV"},  // never drawn, still a brick
      {26, 26, false, 26, true, "DUR.WAV"},  // hidden brick: its code, once
      {20, 20, false, 20, true, "DUR.WAV", "gamme.wav"},
      {22, 11, true, 32, false, "tir.wav"},
      {32, 11, false, 32, true, "DUR.WAV"},
      {23, 7, true, 36, false, "tir.wav"},
      {36, 9, true, 37, false, "tir.wav"},
      {37, 7, false, 37, true, "DUR.WAV"},
      {13, 0, true, 13, true, "CRACK.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    g.LevelPoints = 0;
    Brick(1, 100, 100, c.code);
    // The return value is false when the strike turned the brick into another code, as 22 into 32,
    // and true when it broke or kept its code, as the gear brick 13 does.
    EXPECT_EQ(g.HitBrick(1, Face::Left), c.goOn);
    EXPECT_EQ(g.LevelPoints, c.points);
    EXPECT_EQ(g.Bricks[0].Alive, c.alive ? kTrue : kFalse);
    EXPECT_EQ(g.BrickCode[1], c.codeAfter);
    if (c.bufferSound) {
      ExpectSounds({c.sound, c.bufferSound});
    } else {
      ExpectSounds({c.sound});
    }
    // The code 20 row raises this flag, and a raised flag would silence the explosion of a letter
    // brick in a later row.
    g.BrickBlast = false;
  }
}

TEST_F(BrickHitTest, EveryBrickEarnsOverItsLifeWhatTheLevelTotalCounts) {
  for (double code : {1.0, 5.0, 12.0, 13.0, 20.0, 22.0, 23.0, 25.0, 26.0, 32.0, 36.0, 37.0, 40.0,
                      2.5, 3.5, -4.0}) {
    SCOPED_TRACE(code);
    g.LevelPoints = 0;
    Brick(1, 100, 100, code);
    // Four strikes are enough for the longest life here: 23 pays 7, becomes 36 and pays 9, becomes
    // 37 and pays 7, 23 in all. The cap also ends the loop for code 13, which never breaks.
    for (int strike = 0; strike < 4 && g.Bricks[0].Alive == kTrue; ++strike)
      g.HitBrick(1, Face::Top);
    EXPECT_EQ(g.LevelPoints, PointsOverLife(code));
  }
}

TEST_F(BrickHitTest, AGearBrickMovesAndPaysIntoTheBank) {
  Brick(1, 100, 100, 13);
  g.BankedPoints = 0;
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(g.HitBrick(1, Face::Bottom));
  EXPECT_EQ(g.BrickY[1], 103);
  EXPECT_EQ(g.BankedPoints, 10 + 10 + 10);  // y 101, 102, 103
  EXPECT_EQ(g.LevelPoints, 0);
  EXPECT_EQ(g.Bricks[0].Alive, kTrue);

  // A strike from above lifts the brick by one, down to the limit of 40. Side strikes leave it in
  // place, and the bank staying at 30 shows that none of these four strikes pays.
  g.BrickY[1] = 41;
  g.HitBrick(1, Face::Top);
  EXPECT_EQ(g.BrickY[1], 40);
  g.HitBrick(1, Face::Top);
  EXPECT_EQ(g.BrickY[1], 40);
  g.HitBrick(1, Face::Left);
  g.HitBrick(1, Face::Right);
  EXPECT_EQ(g.BrickY[1], 40);
  EXPECT_EQ(g.BankedPoints, 30);
}

TEST_F(BrickHitTest, ALetterBrickStartsOneExplosionAtATime) {
  Brick(1, 100, 120, 20);
  Brick(2, 300, 140, 20);
  g.HitBrick(1, Face::Top);
  EXPECT_TRUE(g.BrickBlast);
  EXPECT_EQ(g.BrickBlastX, 100);
  EXPECT_EQ(g.BrickBlastY, 120);
  EXPECT_TRUE(g.TimerOn(TimerId::Timer12));
  ExpectSounds({"DUR.WAV", "gamme.wav"});

  // A second letter brick while the first explosion runs: no explosion, no buffer sound.
  g.SetTimer(TimerId::Timer12, false);
  // Timer12 was just switched off by hand, so finding it still off shows that this strike did not
  // start it.
  g.HitBrick(2, Face::Top);
  EXPECT_EQ(g.Bricks[1].Alive, kFalse);
  EXPECT_EQ(g.BrickBlastX, 100);
  EXPECT_FALSE(g.TimerOn(TimerId::Timer12));
  ExpectSounds({"DUR.WAV"});
}

TEST_F(BrickHitTest, OnlyAStrikeFromBelowReleasesACapsule) {
  Ball(210, 133, 3, 6);
  for (Face face : {Face::Top, Face::Left, Face::Right}) {
    // The strike breaks the brick, so each face needs a fresh one.
    Brick(1, 200, 120, 4);
    g.HitBrick(1, face);
    EXPECT_EQ(g.Bricks[0].Alive, kFalse);
    EXPECT_FALSE(g.Capsule(CapsuleKind::ExtraBall).Active);
  }
  Brick(1, 200, 120, 4);
  g.HitBrick(1, Face::Bottom);
  const CapsuleSlot& slot = g.Capsule(CapsuleKind::ExtraBall);
  EXPECT_TRUE(slot.Active);
  // The capsule takes its x from the ball, 210 and not the brick's 200, and its y from the brick,
  // 120 and not the ball's 133.
  EXPECT_EQ(slot.X, 210);
  EXPECT_EQ(slot.Y, 120);
}

}  // namespace
}  // namespace korvalin
