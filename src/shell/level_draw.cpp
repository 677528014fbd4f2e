// The loaded level's bricks and the letters broken letter bricks leave behind.
#include <algorithm>

#include "core/brick_kinds.h"
#include "display/level_draw.h"
#include "shell/game.h"

namespace korvalin {

void Game::DrawBricks() {
  Display& d = sys.display;
  const std::int32_t count = std::min(BrickCount, kMaxBricks);
  for (std::int32_t i = 1; i <= count; ++i) {
    BrickBox& box = Bricks[i - 1];
    box.X = RoundHalfEven(BrickX[i]);
    box.Y = RoundHalfEven(BrickY[i]);
    if (box.Alive != kTrue) continue;
    if (BrickCode[i] == kGearBrick) {
      if (!LevelLoaded) continue;
      // One gear frame per running cycle timer; normally exactly one runs.
      for (int n = 1; n <= 4; ++n) {
        const auto timer = static_cast<TimerId>(static_cast<int>(TimerId::Brique_Bouge1) + n - 1);
        if (TimerOn(timer)) DrawGearFrame(d, box.X, box.Y, n);
      }
      continue;
    }
    DrawBrick(d, box.X, box.Y, BrickCode[i]);
  }
}

void Game::DrawLetters() {
  if (!HasLetters) return;
  const std::int32_t count = std::min(BrickCount, kMaxBricks);
  for (std::int32_t i = 1; i <= count; ++i) {
    if (Bricks[i - 1].Alive != kFalse || BrickCode[i] != kLetterBrick) continue;
    if (!LetterShows(LetterText[i])) continue;
    DrawLetter(sys.display, RoundHalfEven(LetterX[i]), RoundHalfEven(LetterY[i]), LetterText[i]);
  }
}

}  // namespace korvalin
