// A level drawn as the game shows it when it starts: background, bricks, frame, paddle and
// ball at rest, head-up row. The picture catalogue is loaded once; each Draw composes a fresh
// first frame on the software back buffer (RGB565, 800 × 600).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/level_parse.h"
#include "display/soft_display.h"

struct SDL_Surface;

namespace korvalin {

class LevelPicture {
 public:
  // Loads every picture of the catalogue from `programFolder`; throws GameError naming the
  // first missing picture.
  explicit LevelPicture(const std::filesystem::path& programFolder);

  // The background: a bitmap file (throws GameError when it cannot be loaded) or one colour,
  // 0x00BBGGRR, painted as the game paints it.
  void SetBackgroundPicture(const std::filesystem::path& bmp);
  void SetBackgroundColour(std::uint32_t bgr);

  // The first frame of level `levelNumber` with these bricks, the ball held on the paddle in
  // the middle. With `revealLetters`, the letters of letter bricks are drawn over the bricks
  // where the game shows them once their brick is broken.
  void Draw(const std::vector<LevelBrick>& bricks, std::int32_t levelNumber,
            bool revealLetters = false);

  // The frame last drawn.
  SDL_Surface* BackBuffer() { return display_.BackBuffer(); }
  SoftDisplay& Display() { return display_; }

 private:
  std::filesystem::path programFolder_;
  SoftDisplay display_;
};

}  // namespace korvalin
