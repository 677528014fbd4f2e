/*
 * Draws the options screen once on a test display and compares the recorded draws, one by one,
 * with a written list. Order counts as much as place, since the comparison goes by index. Two
 * small helpers build the list, so each row reads as either a picture or a line of text. The font
 * is set beforehand and checked on each text and again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace korvalin {
namespace {

// One expected draw. isText tells which fields count: text for a line of text, sprite and rect for
// a picture; x and y count for both.
struct Expected {
  bool isText;
  SpriteRef sprite;
  std::int32_t x, y;
  Rect rect;
  std::string text;
};

// Without a rect the picture is expected to be recorded with an empty one, which is compared like
// any other.
Expected Pic(Sheet sheet, int slot, std::int32_t x, std::int32_t y, Rect rect = {}) {
  return {false, {sheet, slot}, x, y, rect, {}};
}
Expected Text(std::int32_t x, std::int32_t y, std::string text) {
  return {true, {}, x, y, {}, std::move(text)};
}

TEST(OptionsScreen, PanelKeyListAndLegendInOrderAndPlace) {
  testing::TestGame tg;
  tg.AssumeCatalogue();
  tg.display.SetTextFont("Courier New");
  tg.game.DrawOptionsScreen();
  // The records read below are those of the last frame, so the frame has to be presented before
  // they are fetched.
  tg.display.Present();
  // Three legend pictures are drawn with a rect of their own: the hazard with the first, the
  // poison and the earth with the second.
  const Rect hazard = MakeRect(2, 2, 28, 30), sphere = MakeRect(2, 2, 33, 33);
  const std::vector<Expected> expected = {
      Pic(Sheet::SurfOptions, 0, 80, 50),
      Text(390, 80, "Options"),
      Text(150, 140, "F2   Mode Démo"),
      Text(150, 180, "F4   Effet Sonore On/Off"),
      Text(150, 200, "F5   Musique On/Off"),
      Text(150, 220, "F6   Options/Pause"),
      Text(150, 240, "F7   Recommencer"),
      Text(150, 280, "F10  Affichage des FPS On/Off"),
      Text(150, 480, "Esc  Quitter le Jeu"),
      Pic(Sheet::SurfCapsuleLoseBall, 5, 440, 110),
      Text(500, 110, "1 Balle en moins"),
      Pic(Sheet::SurfCapsuleExtraBall, 5, 440, 130),
      Text(500, 130, "Extra balle"),
      Pic(Sheet::SurfCapsuleEnlarge, 5, 440, 150),
      Text(500, 150, "Palette agrandie"),
      Pic(Sheet::SurfCapsuleShrink, 5, 440, 170),
      Text(500, 170, "Palette rétrécie"),
      Pic(Sheet::SurfCapsuleSticky, 5, 440, 190),
      Text(500, 190, "Balle collante"),
      Pic(Sheet::SurfCapsulePlus5000, 5, 440, 210),
      Text(500, 210, "+  5000 points"),
      Pic(Sheet::SurfMinus500, 1, 440, 230),
      Text(500, 230, "-  500 points"),
      Pic(Sheet::SurfMinus1000, 1, 440, 265),
      Text(500, 270, "- 1000 points"),
      Pic(Sheet::SurfHazard, 0, 440, 300, hazard),
      Text(500, 310, "Perd une balle si touché"),
      Pic(Sheet::SurfPlus2000, 1, 425, 345),
      Text(500, 355, "+ 2000 points"),
      Pic(Sheet::SurfPoison, 3, 435, 390, sphere),
      Text(500, 400, "- 10000 points"),
      Pic(Sheet::SurfEarth, 1, 435, 435, sphere),
      Text(500, 445, "+ 10000 points"),
      Pic(Sheet::SurfAni, 1, 435, 470),
      Text(500, 480, "- 10000 points"),
      Text(500, 495, "Si touché avec la balle"),
  };
  const auto& draws = tg.display.LastFrameDraws();
  // Stops the test on a different count, because the loop indexes both lists with the same i and
  // would otherwise run past the end of the shorter one.
  ASSERT_EQ(draws.size(), expected.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    const DrawRecord& d = draws[i];
    const Expected& e = expected[i];
    EXPECT_EQ(d.isText, e.isText);
    EXPECT_EQ(d.x, e.x);
    EXPECT_EQ(d.y, e.y);
    if (e.isText) {
      EXPECT_EQ(d.text, e.text);
      EXPECT_EQ(d.font, "Courier New");  // the current face, left as it is
    } else {
      EXPECT_EQ(d.sprite.sheet, e.sprite.sheet);
      EXPECT_EQ(d.sprite.slot, e.sprite.slot);
      EXPECT_EQ(d.rect, e.rect);
    }
  }
  EXPECT_EQ(tg.display.TextFont(), "Courier New");
}

}  // namespace
}  // namespace korvalin
