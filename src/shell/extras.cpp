// Star field, falling hazard, crossing visitor and the three explosions.
#include <array>
#include <cstdint>

#include "shell/game.h"

namespace korvalin {

namespace {

struct StarSpec {
  Sheet sheet;
  int slot;
  std::int32_t rise;         // pixels per pass
  std::int32_t restartDrop;  // how far below the screen's height it starts again
};

// Stars 1 to 8, in two groups of four that are moved and drawn one group after the other.
constexpr std::array<StarSpec, 8> kStars = {{
    {Sheet::SurfStar, 1, 1, 100},
    {Sheet::SurfStar, 2, 1, 200},
    {Sheet::SurfStar, 3, 2, 300},
    {Sheet::SurfStar, 4, 1, 400},
    {Sheet::SurfStar2, 1, 1, 120},
    {Sheet::SurfStar2, 2, 1, 230},
    {Sheet::SurfStar2, 3, 2, 340},
    {Sheet::SurfStar2, 4, 1, 450},
}};
constexpr Rect kStarRect{2, 2, 13, 13};
constexpr Rect kHazardRect{2, 2, 28, 30};

struct BlastSpec {
  bool Game::*flag;
  int firstTimer;  // N of TimerN showing frame 1
  int frames;
  Sheet sheet;
  bool backwards;  // frame k shows picture frames + 1 − k
  std::int32_t Game::*x;
  std::int32_t Game::*y;
};

// Drawn in this order, over everything else.
constexpr std::array<BlastSpec, 3> kBlasts = {{
    {&Game::HazardBlast, 3, 9, Sheet::SurfBoom, false, &Game::HazardX, &Game::HazardY},
    {&Game::BrickBlast, 12, 9, Sheet::SurfBoom2, false, &Game::BrickBlastX, &Game::BrickBlastY},
    {&Game::VisitorBlast, 21, 15, Sheet::SurfEx, true, &Game::VisitorBlastX, &Game::VisitorBlastY},
}};

constexpr TimerId kVisitorLoopFirst = TimerId::Timer36;

// A whole column from 50 to 769.
std::int32_t RandomColumn(Rng& rng) {
  return rng.Pick(720, 50);
}

// Left and right edge turns, then one pixel sideways. A positive drift moves left.
void Drift(std::int32_t& x, std::int32_t& drift, std::int32_t speed, std::int32_t screenWidth) {
  if (x < 20) drift = -speed;
  if (x > screenWidth - 20) drift = speed;
  x = Add32(x, -std::int64_t{drift}, "drift");
}

}  // namespace

void Game::StepStars() {
  for (std::size_t first = 0; first < kStars.size(); first += 4) {
    for (std::size_t i = first; i < first + 4; ++i) {
      const StarSpec& s = kStars[i];
      std::int32_t& y = StarY[i + 1];
      y = Add32(y, -std::int64_t{s.rise}, "StarY");
      if (y < 0) {
        StarX[i + 1] = RandomColumn(rng);
        y = ScreenHeight + s.restartDrop;
      }
    }
    for (std::size_t i = first; i < first + 4; ++i)
      sys.display.DrawSprite(StarX[i + 1], StarY[i + 1], {kStars[i].sheet, kStars[i].slot},
                             kStarRect);
  }
}

// The hazard or the visitor has left the bottom: a whoosh, and it starts again above the top
// of a random column, drifting one way or the other.
void Game::SendBackToTop(std::int32_t& x, std::int32_t& y, std::int32_t& driftSpeed,
                         std::int32_t& drift) {
  LoadSoundBuffer(GamePath("\\sons\\fast.wav"));
  PlaySoundBuffer();
  x = RandomColumn(rng);
  y = -100;
  driftSpeed = 1;
  drift = rng.Pick(2, 1) == 1 ? driftSpeed : -driftSpeed;
}

void Game::StepHazard() {
  if (BallHeld != kFalse || HazardBlast || Lives <= HazardMinLives || Paused || GameOver != kFalse)
    return;
  sys.display.DrawSprite(HazardX, HazardY, {Sheet::SurfHazard}, kHazardRect);
  HazardY = Add32(HazardY, 1, "HazardY");
  if (HazardY > ScreenHeight + 50) {
    SendBackToTop(HazardX, HazardY, HazardDriftSpeed, HazardDrift);
  }
  Drift(HazardX, HazardDrift, HazardDriftSpeed, ScreenWidth);
}

void Game::StepVisitor() {
  if (!VisitorActive || VisitorHit || BallHeld != kFalse || Paused || GameOver != kFalse) return;
  for (int k = 1; k <= 6; ++k) {
    const auto timer = static_cast<TimerId>(static_cast<int>(kVisitorLoopFirst) + k - 1);
    if (TimerOn(timer)) sys.display.DrawSprite(VisitorX, VisitorY, {Sheet::SurfAni, k}, {});
  }
  VisitorY = Add32(VisitorY, 1, "VisitorY");
  if (VisitorY > ScreenHeight + 50) {
    VisitorActive = false;
    SetTimer(TimerId::Timer_Attente1, true);
    // Kept on purpose: the animation starts only here, when the visitor leaves the bottom,
    // so a crossing that begins with the loop stopped is drawn invisibly; and switching
    // Timer36 on while the loop stands on another frame sets a second frame circulating,
    // after which two frames are drawn at once.
    if (!TimerOn(kVisitorLoopFirst)) SetTimer(kVisitorLoopFirst, true);
    SendBackToTop(VisitorX, VisitorY, VisitorDriftSpeed, VisitorDrift);
  }
  Drift(VisitorX, VisitorDrift, VisitorDriftSpeed, ScreenWidth);
}

// Each explosion shows the frame of every timer of its chain that is on; the chains keep
// running while the game is paused, so the explosions do too.
void Game::DrawBlasts() {
  if (GameOver != kFalse) return;
  for (const BlastSpec& b : kBlasts) {
    if (!(this->*b.flag)) continue;
    for (int k = 1; k <= b.frames; ++k) {
      if (!TimerOn(NumberedTimer(b.firstTimer + k - 1))) continue;
      const int picture = b.backwards ? b.frames + 1 - k : k;
      sys.display.DrawSprite(this->*b.x, this->*b.y, {b.sheet, picture}, {});
    }
  }
}

}  // namespace korvalin
