// The ball step and the collision pass.
#include "shell/game.h"

namespace korvalin {

void Game::StepBall() {
  DrawLetters();
  if (TimerOn(TimerId::PauseMat)) {
    // The capsule freeze: the ball shows where it is and nothing reacts.
    sys.display.DrawSprite(Ball.X, Ball.Y, {Sheet::SurfBall}, {});
    return;
  }
  if (BallHeld == kTrue) {
    Ball.X = RoundHalfEven(Paddle.Width / 2.0 - Ball.Width / 2.0 + Paddle.X);
    Ball.Y = Paddle.Y - Ball.Height;
  } else {
    Ball.X = Add32(Ball.X, Ball.Dx, "Ball.X");
    Ball.Y = Add32(Ball.Y, Ball.Dy, "Ball.Y");
  }
  sys.display.DrawSprite(Ball.X, Ball.Y, {Sheet::SurfBall}, {});
  // The computer player lines the paddle up with the ball; the next paddle step clamps it.
  if (DemoMode) Paddle.X = Ball.X;
  Collide();
}

void Game::Collide() {
  // Sums in 64 bits: positions are 32-bit fields and must not wrap in a comparison.
  const std::int64_t x = Ball.X, y = Ball.Y, w = Ball.Width, h = Ball.Height;

  // A. The falling hazard costs a ball.
  const std::int64_t px = x + 11, py = y + 11;
  if (!HazardBlast) {
    const std::int64_t hx = HazardX, hy = HazardY;
    if (hy < py && py < hy + 30 && hx < px && px < hx + 30) {
      LoadSoundBuffer(GamePath("\\sons\\explose.wav"));
      PlaySoundBuffer();
      LoseLife();
      HazardBlast = true;
      SetTimer(TimerId::Timer3, true);
    }
  }

  // B. The visitor is worth 15000 points.
  if (!VisitorHit) {
    const std::int64_t vx = VisitorX, vy = VisitorY;
    if (vy < py && py < vy + 30 && vx < px && px < vx + 25) {
      LoadSoundBuffer(GamePath("\\sons\\explose.wav"));
      PlaySoundBuffer();
      BankedPoints = Add32(BankedPoints, 15000, "BankedPoints");
      VisitorHit = true;
      VisitorBlast = true;
      VisitorBlastX = VisitorX;
      VisitorBlastY = VisitorY;
      VisitorY = -100;
      VisitorX = -100;
      SetTimer(TimerId::Timer21, true);
    }
  }

  // C. Walls and the bottom edge, each tested on its own.
  if (x + w > ScreenWidth - 20) {
    PlayWav("PALETTE.WAV");
    Ball.Dx = static_cast<std::int16_t>(-BallStartDx);
  }
  if (y < 20) {
    PlayWav("PALETTE.WAV");
    Ball.Dy = BallStartDy;
  }
  if (x < 20) {
    PlayWav("PALETTE.WAV");
    Ball.Dx = BallStartDx;
  }
  if (y + h > ScreenHeight) {
    PlayWav("PERDUE.WAV");
    CapsuleSlot& sticky = Capsule(CapsuleKind::StickyBall);
    sticky.Active = false;
    sticky.FrameCounter = 0;
    BallHeld = kTrue;
    Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
    // Ball.Dx is kept: the next serve leaves at the last horizontal speed.
    LoseLife();
  }

  // D. The paddle: middle, left end, right end; only the first zone that matches acts.
  const std::int64_t pX = Paddle.X, pW = Paddle.Width;
  if (y + h > Paddle.Y) {
    if (pX + 2 * w < x && x < pX + pW - 2 * w) {
      PlayWav("PALETTE.WAV");
      Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
    } else if (pX - w < x && x < pX + 2 * w) {
      // The left end speeds up a ball heading left and slows one heading right.
      if (Ball.Dx < 0) {
        PlayWav("PALETTE.WAV");
        BallStartDx = Add16(BallStartDx, 1, "BallStartDx");
        Ball.Dx = static_cast<std::int16_t>(-BallStartDx);
      } else if (Ball.Dx > 1) {
        PlayWav("PALETTE.WAV");
        BallStartDx = Add16(BallStartDx, -1, "BallStartDx");
        Ball.Dx = BallStartDx;
      }
      PlayWav("PALETTE.WAV");
      Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
    } else if (pX + pW - 2 * w < x && x < pX + pW + w) {
      if (Ball.Dx > 0) {
        PlayWav("PALETTE.WAV");
        BallStartDx = Add16(BallStartDx, 1, "BallStartDx");
        Ball.Dx = BallStartDx;
      } else if (Ball.Dx < -1) {
        PlayWav("BLIP.WAV");
        BallStartDx = Add16(BallStartDx, -1, "BallStartDx");
        Ball.Dx = static_cast<std::int16_t>(-BallStartDx);
      }
      PlayWav("PALETTE.WAV");
      Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
    }
  }

  // E. Bricks, in table order; a brick that survives its strike ends the pass.
  const std::int32_t count = std::min(BrickCount, kMaxBricks);
  const std::int64_t bw = Bricks[0].Width, bh = Bricks[0].Height;
  for (std::int32_t i = 1; i <= count; ++i) {
    const BrickBox& box = Bricks[i - 1];
    if (box.Alive != kTrue) continue;
    const std::int64_t bx = box.X, by = box.Y;
    const bool acrossX = x < bx + bw && x + w > bx;
    const bool acrossY = y + h > by && y < by + bh;
    if (acrossX && y + h > by + bh - 5 && y < by + bh) {
      Ball.Dy = BallStartDy;
      if (!HitBrick(i, Face::Bottom)) return;
    } else if (acrossX && y + h > by && y < by + 5) {
      Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
      if (!HitBrick(i, Face::Top)) return;
    } else if (x + w > bx && x < bx + 5 && acrossY) {
      Ball.Dx = static_cast<std::int16_t>(-BallStartDx);
      if (!HitBrick(i, Face::Left)) return;
    } else if (x > bx + bw - 5 && x < bx + bw && acrossY) {
      Ball.Dx = BallStartDx;
      if (!HitBrick(i, Face::Right)) return;
    }
  }
}

}  // namespace korvalin
