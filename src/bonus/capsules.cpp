// The falling bonus capsules: release, fall, catch, loss and their effects.
#include "shell/game.h"

namespace korvalin {

void Game::ReleaseCapsule(double, std::int32_t, std::int32_t) {}
void Game::StepCapsules() {}
void Game::OnBannerTimer() {
  WinBanner = false;
}
void Game::OnPauseMatTimer() {
  SetTimer(TimerId::PauseMat, false);
}

}  // namespace korvalin
