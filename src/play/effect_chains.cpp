// The timed effect chains: one timer per animation frame.
#include "shell/game.h"

namespace korvalin {

void Game::OnChainTimer(TimerId id) {
  const TimerSpec& spec = SpecOf(id);
  SetTimer(id, false);
  if (spec.next != TimerId::None) SetTimer(spec.next, true);
}
void Game::StopEffectTimers() {}

}  // namespace korvalin
