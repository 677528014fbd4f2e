// The idle timer that hands the game to the computer, and the visitor's one-minute timer.
#include "core/tr.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr std::uint32_t kRetryMs = 1;
}  // namespace

void Game::OnIdleTimer() {
  if (!DisplayReady || !gameStarted) {
    // The game window, and so this timer, can exist while the menu is still up. Nothing may be
    // drawn before the display is set up, so the tick waits: the timer stays on and comes due
    // again a moment later, until the first event point of the running game takes it. A player
    // who lingered over a minute in the menu thus sees the computer take over, as promised
    // for a ball not served within a minute of the game window's creation.
    const std::uint32_t now = sys.clock.NowMs();
    const std::uint32_t interval = TimerDefOf(TimerId::Timer1).intervalMs;
    timers.SetOn(TimerId::Timer1, false, now);
    timers.SetOn(TimerId::Timer1, true, now - interval + kRetryMs);
    return;
  }
  SetTimer(TimerId::Timer1, false);
  ++gamesStarted;

  Display& d = sys.display;
  d.DrawSprite(0, 0, {Sheet::SurfStart}, {});
  d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  d.DrawString(355, 305, Tr("Initialisation..."));
  Present();

  // A fresh computer game at level 1. Unlike a new game from the keyboard, the running frame
  // loop goes on: it finds no level loaded and loads level 1; the ball, the paddle and any
  // falling capsules keep their places.
  ResetGameFields(/*demo=*/true);
  BallStartDx = 3;
  BallStartDy = 6;
  PlayerName = "Ordinateur";
  StepBall();
  if (BallHeld == kTrue) BallHeld = kFalse;
}

void Game::OnVisitorTimer() {
  SetTimer(TimerId::Timer_Attente1, false);
  VisitorActive = true;
}

}  // namespace korvalin
