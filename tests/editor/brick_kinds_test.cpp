// The palette's brick kinds against the game's own rules: points, capsules, pictures.
#include <gtest/gtest.h>

#include <set>

#include "editor/brick_kinds.h"
#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin {
namespace {

using Bench = HeadlessGame;

TEST(PaletteKinds, AgreeWithWhatTheGameDoes) {
  std::set<int> codes;
  for (const PaletteKind& k : PaletteKinds()) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(codes.insert(k.code).second) << "code " << k.code << " twice";
    EXPECT_EQ(FindPaletteKind(k.code), &k);
    EXPECT_EQ(BrickKindName(k.code), k.name);

    // The points the palette shows are what every strike on such a brick earns together.
    Bench b;
    Game& g = b.game;
    g.Bricks[0].Width = 44, g.Bricks[0].Height = 20;
    g.BrickCount = 1;
    g.BrickCode[1] = k.code;
    g.BrickY[1] = 100;
    g.Bricks[0].Alive = kTrue;
    g.BrickBlast = true;
    for (int strike = 0; strike < 8 && g.Bricks[0].Alive == kTrue; ++strike)
      g.HitBrick(1, Game::Face::Left);
    EXPECT_EQ(g.LevelPoints, k.points);
    EXPECT_EQ(g.Bricks[0].Alive == kTrue, k.code == 13);  // only the gear never breaks

    // A capsule brick's capsule sets off from where it was struck.
    Bench c;
    c.game.ScreenWidth = 800;
    c.game.ReleaseCapsule(k.code, 123, 45);
    bool released = false;
    for (const CapsuleSlot& s : c.game.Capsules) released = released || s.X == 123;
    EXPECT_EQ(released, k.dropsCapsule);
    EXPECT_EQ(k.dropsCapsule, k.capsule[0] != '\0');

    // Every kind shows a picture, the invisible brick apart.
    EXPECT_EQ(k.picture.has_value(), k.code != 26);
  }
  EXPECT_EQ(BrickKindName(25), "Code 25");
  EXPECT_EQ(FindPaletteKind(2.5), nullptr);
}

}  // namespace
}  // namespace korvalin
