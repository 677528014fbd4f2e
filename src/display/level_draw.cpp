/*
 * Maps plain level values to slots of the numbered sheets and draws them through the given
 * Display.
 */
#include "display/level_draw.h"

#include "display/catalogue.h"

namespace korvalin {

void DrawBrick(Display& d, std::int32_t x, std::int32_t y, double code) {
  if (const int slot = BrickPictureFor(code); slot != 0)
    d.DrawSprite(x, y, {Sheet::SurfBrick, slot}, {});
}

void DrawGearFrame(Display& d, std::int32_t x, std::int32_t y, int frame) {
  d.DrawSprite(x, y, {Sheet::SurfGear, frame}, {});
}

bool LetterShows(const std::string& text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

void DrawLetter(Display& d, std::int32_t x, std::int32_t y, const std::string& text) {
  // The check keeps the slot in range: 'A' is 65 and gives slot 1, 'Z' gives 26.
  if (LetterShows(text)) d.DrawSprite(x, y, {Sheet::SurfLetter, text[0] - 64}, {});
}

}  // namespace korvalin
