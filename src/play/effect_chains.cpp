// The timed effect chains: one timer per animation frame.
#include "shell/game.h"

namespace korvalin {

// Every frame timer steps the same way: off, then the next frame on. The last frame of an
// explosion also ends its effect; the two loops simply name their first timer as next.
void Game::OnChainTimer(TimerId id) {
  const TimerDef& def = TimerDefOf(id);
  SetTimer(id, false);
  switch (def.end) {
    case ChainEnd::None:
      break;
    case ChainEnd::HazardBlastOver:
      // The hazard comes back only by its own fall, from far off the screen.
      HazardX = -1000;
      HazardY = -1000;
      HazardBlast = false;
      break;
    case ChainEnd::BrickBlastOver:
      BrickBlast = false;
      break;
    case ChainEnd::VisitorBlastOver:
      VisitorBlast = false;
      VisitorHit = false;
      SetTimer(TimerId::Timer_Attente1, true);
      break;
  }
  if (def.next != TimerId::None) SetTimer(def.next, true);
}

// Stops the banner, every explosion, the visitor's animation and the music watchdog wherever
// they stand. The gear cycle, the ball freeze and the two one-minute timers run on.
void Game::StopEffectTimers() {
  SetTimer(TimerId::Timer2, false);
  for (int n = 3; n <= 41; ++n) SetTimer(NumberedTimer(n), false);
  SetTimer(TimerId::Timer_Midi, false);
}

}  // namespace korvalin
