// The falling bonus capsules: release, fall, catch, loss and their effects.
#include <array>
#include <cstdint>
#include <string>

#include "core/brick_kinds.h"
#include "shell/game.h"

namespace korvalin {

namespace {

using Effect = void (*)(Game&);

// One capsule kind. Each animation frame shows for two passes, so the cycle is twice the
// number of frames; the catch window runs from X + left to X + right, `depth` below Y.
struct KindRow {
  CapsuleKind kind;
  Sheet sheet;
  std::array<std::int8_t, 23> frames;  // picture slots in display order, 0 after the last
  Rect src;
  std::int16_t cycle;
  std::int32_t depth, left, right;
  const char* catchSound;
  Effect effect;
};

constexpr Rect kWhole{};
constexpr Rect kEyeRect{1, 1, 19, 22};
constexpr Rect kSphereRect{2, 2, 33, 33};

void SwitchBannerOn(Game& g) {
  g.WinBanner = true;
  g.SetTimer(TimerId::Timer2, true);
}

void AddPoints(Game& g, std::int32_t points) {
  g.BankedPoints = Add32(g.BankedPoints, points, "BankedPoints");
}

// Penalties never take the banked points down to zero or below.
void TakePoints(Game& g, std::int32_t points) {
  if (g.BankedPoints > points) g.BankedPoints -= points;
}

void Nothing(Game&) {}
void Plus10000(Game& g) {
  AddPoints(g, 10000);
}
void Minus10000(Game& g) {
  TakePoints(g, 10000);
}
void Plus2000(Game& g) {
  AddPoints(g, 2000);
  SwitchBannerOn(g);
}
void Plus5000(Game& g) {
  AddPoints(g, 5000);
  SwitchBannerOn(g);
}
void Minus1000(Game& g) {
  TakePoints(g, 1000);
}
void Minus500(Game& g) {
  TakePoints(g, 500);
}
// The ball stands still for two seconds.
void LoseBall(Game& g) {
  g.LoseLife();
  g.SetTimer(TimerId::PauseMat, true);
}
void ExtraBall(Game& g) {
  g.Lives = Add16(g.Lives, 1, "Lives");
}
void EnlargePaddle(Game& g) {
  g.PaddleSize = 0;
}
void ShrinkPaddle(Game& g) {
  g.PaddleSize = 1;
}
// The ball waits on the paddle for a new serve; this capsule's animation starts over.
void StickyBall(Game& g) {
  g.SetTimer(TimerId::Timer2, true);
  g.BallHeld = kTrue;
  g.Ball.Dy = Add16(0, -std::int32_t{g.BallStartDy}, "Ball.Dy");
  g.Capsule(CapsuleKind::StickyBall).FrameCounter = 0;
  g.WinBanner = true;
}

using K = CapsuleKind;
using S = Sheet;
using Frames = std::array<std::int8_t, 23>;
constexpr Frames kTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr Frames kSwing{1, 2, 3, 4, 5, 4, 3, 2};
// Picture 11 of the earth and picture 8 of the poison are never shown.
constexpr Frames kEarth{1,  10, 9,  8,  7,  6,  5,  4,  3,  2,  24, 23,
                        22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12};
constexpr Frames kPoison{1, 2, 3, 4, 5, 6, 7, 9};

// In processing order: later slots draw over earlier ones.
// kind, sheet, frames, source, cycle, depth, left, right, catch sound, effect
constexpr std::array<KindRow, kCapsuleKinds> kKinds = {{
    {K::Eye, S::SurfEye, kTen, kEyeRect, 20, 54, 0, 47, "\\sons\\super.wav", Nothing},
    {K::Plus10000, S::SurfEarth, kEarth, kWhole, 46, 35, 0, 35, "\\sons\\super.wav", Plus10000},
    {K::Minus10000, S::SurfPoison, kPoison, kSphereRect, 16, 35, 0, 35, "\\sons\\vie.wav",
     Minus10000},
    {K::Plus2000, S::SurfPlus2000, kSwing, kWhole, 16, 15, 0, 25, "\\sons\\bonus.wav", Plus2000},
    {K::Plus5000, S::SurfCapsulePlus5000, kTen, kWhole, 20, 15, 10, 25, "\\sons\\super.wav",
     Plus5000},
    {K::Minus1000, S::SurfMinus1000, kSwing, kWhole, 16, 31, 23, 31, "\\sons\\vie.wav", Minus1000},
    {K::Minus500, S::SurfMinus500, kSwing, kWhole, 16, 34, 0, 50, "\\sons\\vie.wav", Minus500},
    {K::LoseBall, S::SurfCapsuleLoseBall, kTen, kWhole, 20, 15, 0, 25, "\\sons\\pause.wav",
     LoseBall},
    {K::ExtraBall, S::SurfCapsuleExtraBall, kTen, kWhole, 20, 15, 0, 25, "\\sons\\bonus.wav",
     ExtraBall},
    {K::EnlargePaddle, S::SurfCapsuleEnlarge, kTen, kWhole, 20, 15, 0, 25, "\\sons\\grand.wav",
     EnlargePaddle},
    {K::ShrinkPaddle, S::SurfCapsuleShrink, kTen, kWhole, 20, 15, 0, 25, "\\sons\\petit.wav",
     ShrinkPaddle},
    {K::StickyBall, S::SurfCapsuleSticky, kTen, kWhole, 20, 15, 0, 25, "\\sons\\bonus.wav",
     StickyBall},
}};

constexpr int FrameCount(const KindRow& k) {
  int n = 0;
  while (n < static_cast<int>(k.frames.size()) && k.frames[n] != 0) ++n;
  return n;
}

constexpr bool TableIsConsistent() {
  for (int i = 0; i < kCapsuleKinds; ++i) {
    const KindRow& k = kKinds[i];
    if (static_cast<int>(k.kind) != i || k.cycle != 2 * FrameCount(k)) return false;
  }
  return true;
}
static_assert(TableIsConsistent(),
              "capsule kinds out of order, or a cycle that is not two passes a frame");

// Counter values 2k − 1 and 2k show frame k.
int PictureFor(const KindRow& k, std::int16_t counter) {
  return k.frames[(counter + 1) / 2 - 1];
}

// A falling capsule takes part in a pass only when its gate is open: the penalties wait,
// invisible and untouchable, until there are points enough to take.
bool GateOpen(const Game& g, CapsuleKind kind) {
  if (kind == CapsuleKind::Minus1000) return g.BankedPoints > 1000;
  if (kind == CapsuleKind::Minus500) return g.BankedPoints > 500;
  return true;
}

}  // namespace

void Game::ReleaseCapsule(double code, std::int32_t x, std::int32_t y) {
  const BrickKind* brick = FindBrickKind(code);
  if (brick == nullptr || brick->capsule == CapsuleKind::Count) return;
  const KindRow* row = &kKinds[static_cast<int>(brick->capsule)];
  CapsuleSlot& slot = Capsule(row->kind);
  if (slot.Active) return;
  slot.X = x;
  slot.Y = y;
  if (row->kind == CapsuleKind::Eye) {
    // One eye brick in a hundred drops its capsule; the position is taken either way.
    slot.Active = rng.Pick(100, 1) == 50;
  } else {
    slot.Active = true;
  }
  if (row->kind == CapsuleKind::Minus500 || row->kind == CapsuleKind::Plus2000) {
    if (std::int64_t{slot.X} + 50 > ScreenWidth - 18) slot.X = ScreenWidth - 18;
  }
}

void Game::StepCapsules() {
  try {
    for (const KindRow& k : kKinds) {
      CapsuleSlot& slot = Capsule(k.kind);
      if (!slot.Active || !GateOpen(*this, k.kind)) continue;
      slot.Y = Add32(slot.Y, 1, "capsule Y");
      const std::int64_t x = slot.X, y = slot.Y;
      // The catch is tested before the loss, so a capsule deep in the paddle is still caught.
      if (y + k.depth >= Paddle.Y && x + k.left >= Paddle.X &&
          x + k.right < std::int64_t{Paddle.X} + Paddle.Width) {
        LoadSoundBuffer(GamePath(k.catchSound));
        PlaySoundBuffer();
        slot.Active = false;
        k.effect(*this);
        continue;
      }
      if (y > std::int64_t{Paddle.Y} + Paddle.Height) {
        PlayWav("fast.wav");
        slot.Active = false;
        slot.FrameCounter = 0;
        if (k.kind == CapsuleKind::StickyBall) WinBanner = false;
        continue;
      }
      // Past the cycle the animation starts again at 1; a counter set out of range from
      // outside does the same instead of reading past the frame list.
      if (slot.FrameCounter < 0 || slot.FrameCounter >= k.cycle) slot.FrameCounter = 0;
      ++slot.FrameCounter;
      // A minus-500 capsule released at the right edge walks back 20 pixels per pass.
      if (k.kind == CapsuleKind::Minus500 && x + 50 > ScreenWidth - 20) slot.X -= 20;
      // Beyond the right edge nothing could be drawn anyway; this keeps X + 10 in range.
      if (slot.X < kScreenW)
        sys.display.DrawSprite(slot.X + 10, slot.Y,
                               SpriteRef{k.sheet, PictureFor(k, slot.FrameCounter)}, k.src);
    }
    // The computer never waits with a held ball.
    if (DemoMode) BallHeld = kFalse;
  } catch (const std::exception& e) {
    // A failure in the capsule step closes the game at once, without the end screen.
    AbortRun(std::string("capsule step: ") + e.what());
  }
}

void Game::OnBannerTimer() {
  // Kept on purpose: the banner timer does not switch itself off; it ticks until the
  // level-cleared transition stops it.
  WinBanner = false;
}

void Game::OnPauseMatTimer() {
  SetTimer(TimerId::PauseMat, false);
}

}  // namespace korvalin
