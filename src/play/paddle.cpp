// The paddle step; the computer player's move is made in the ball step.
#include "shell/game.h"

namespace korvalin {

namespace {
// Keyboard steering: pixels per pass while an arrow key is held.
constexpr std::int32_t kKeyStep = 8;
}  // namespace

std::int32_t Game::CursorX() {
  return sys.input.CursorX();
}

void Game::StepPaddle() {
  if (!DemoMode) {
    if (ControlMode == "Clavier") {
      // The arrow keys really held move the paddle, whatever other keys come and go; it
      // stays put while neither is down.
      const int steer = ArrowSteer();
      if (steer != 0) Paddle.X = Add32(Paddle.X, steer * kKeyStep, "Paddle.X");
    } else {
      Paddle.X = CursorX();
    }
  }
  Paddle.Y = ScreenHeight - 2 * Paddle.Height;
  if (std::int64_t{Paddle.X} + Paddle.Width > ScreenWidth - 20)
    Paddle.X = ScreenWidth - Paddle.Width - 20;
  if (Paddle.X < 18) Paddle.X = 18;
  const Sheet picture = PaddleSize == 1 ? Sheet::SurfPaddleNarrow : Sheet::SurfPaddleWide;
  if (PaddleSize == 0 || PaddleSize == 1) sys.display.DrawSprite(Paddle.X, Paddle.Y, {picture}, {});
}

}  // namespace korvalin
