// Game start, lost balls, cleared levels.
#include "core/tr.h"
#include "data/paths.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr const char* kTitle = N_("Korvalin v1.0 Préview");
constexpr int kLastLevel = 27;
}  // namespace

void Game::NewGameSetup() {
  PlayerName = DemoMode ? "Ordinateur" : EnteredName;
  if (PaddleSize == 0) {
    Paddle.Width = 75;
    Paddle.Height = 17;
  }
  if (PaddleSize == 1) {
    Paddle.Width = 45;
    Paddle.Height = 17;
  }
  // The capsules of codes 1 to 7 stop falling; those of 8 to 11 and 14 fall on.
  for (CapsuleKind k : {CapsuleKind::StickyBall, CapsuleKind::ShrinkPaddle,
                        CapsuleKind::EnlargePaddle, CapsuleKind::ExtraBall, CapsuleKind::LoseBall,
                        CapsuleKind::Minus500, CapsuleKind::Minus1000})
    Capsule(k).Active = false;
  HazardX = -100;
  HazardY = -100;
  BallStartDx = 3;
  BallStartDy = 6;
  LevelPoints = 0;
  Score = 0;
  Ball.Width = 13;
  Ball.Height = 13;
  Ball.Dx = BallStartDx;
  Ball.Dy = static_cast<std::int16_t>(-BallStartDy);
  Bricks[0].Width = 44;
  Bricks[0].Height = 20;
  for (std::int32_t i = 1; i <= std::min(BrickCount, kMaxBricks); ++i) {
    LetterText[i].clear();
    Bricks[i - 1].Alive = kFalse;
  }
  BallHeld = kTrue;
  GameOver = kFalse;
  KeyLeftHeld = kFalse;
  KeyRightHeld = kFalse;
}

void Game::LoseLife() {
  Lives = Add16(Lives, -1, "Lives");
  if (Lives < 0) GameOver = kTrue;
}

void Game::NextLevelCheck() {
  if (Lives < 0) GameOver = kTrue;
  if (LevelPoints != LevelTotal) return;

  LevelLoaded = false;
  HazardBlast = BrickBlast = VisitorBlast = VisitorHit = false;
  StopEffectTimers();
  WinBanner = false;
  for (std::int32_t i = 1; i <= std::min(BrickCount, kMaxBricks); ++i) {
    BrickCode[i] = 1;
    Bricks[i - 1].Alive = kFalse;
  }
  sys.display.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  sys.display.DrawString(320, 3, Tr(kTitle));
  Present();
  CloseMusic();
  LoadSoundBuffer(GamePath("\\sons\\suivant.wav"));
  PlaySoundBuffer();
  LevelNumber = Add32(LevelNumber, 1, "LevelNumber");
  Sleep(4000);
  if (DemoMode && RandomLevels) {
    // The draw is repeated until it differs from the level just played. Window events are not
    // let through between the draws: nothing they could change is read here. With a single
    // level to draw from, the first draw stands, as no other could ever come.
    std::int32_t n = rng.Pick(LevelCount, 1);
    while (n == PrevLevel && LevelCount >= 2) n = rng.Pick(LevelCount, 1);
    LevelNumber = n;
  }
  if (LevelSetPath.empty()) {
    if (LevelNumber > kLastLevel) LevelNumber = 1;
  } else if (!ResolveGamePath(LevelSetPath, LevelFileName(LevelNumber))) {
    // A level set has as many levels as it has files, fewer or more than the game's 27: after
    // its last one comes level 1 again, and the loading screen already says so.
    LevelNumber = 1;
  }
  PrevLevel = LevelNumber;
  BankedPoints = Score;
  NewGameSetup();
  StepBall();
  DrawBricks();
  if (DemoMode) BallHeld = kFalse;
}

}  // namespace korvalin
