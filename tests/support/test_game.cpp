/*
 * Prepares a test game by hand: construction points it at a made-up folder, and the other methods
 * supply the pictures' sizes and the start values that tests need.
 */
#include "support/test_game.h"

namespace korvalin::testing {

TestGame::TestGame() : HeadlessGame(7) {
  game.AppPath = "/nonexistent-korvalin-folder";
  // No sound folder either: every effect and piece counts as present, so tests see what sounds.
  sound.everyFileExists = true;
  media.everyFileExists = true;
}

void TestGame::AssumeCatalogue() {
  for (int s = 0; s < static_cast<int>(Sheet::Count); ++s) {
    const auto sheet = static_cast<Sheet>(s);
    // Each slot of a sheet gets the same size, up to kMaxSlot.
    for (int slot = 0; slot < kMaxSlot; ++slot)
      display.AssumeSurface({sheet, slot}, NullDisplay::ExpectedSize(sheet));
  }
}

void TestGame::StartValues() {
  Game& g = game;
  g.HazardMinLives = 2;
  g.ControlMode = "Souris";
  g.Lives = 5;
  g.LevelCount = 10;
  g.LevelNumber = 1;
  g.ScreenWidth = 800;
  g.ScreenHeight = 600;
  g.ShowFps = kTrue;
  g.BallStartDx = 3;
  g.BallStartDy = 6;
  g.SoundOn = true;
  g.MusicOn = true;
  // Comes last, once the values above are set.
  g.NewGameSetup();
}

std::vector<std::string> TestGame::TakeSounds() {
  std::vector<std::string> out;
  for (const auto& e : game.soundLog) out.push_back(e.file);
  // Clearing makes the next call return newer sounds only.
  game.soundLog.clear();
  return out;
}

}  // namespace korvalin::testing
