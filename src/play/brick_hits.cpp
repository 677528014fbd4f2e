// What a strike does to a brick, by its code.
#include <cmath>

#include "shell/game.h"

namespace korvalin {

namespace {

// Points of a strike: whole points, so a fractional code counts as its rounded value.
std::int64_t StrikePoints(double code) {
  const double r = std::nearbyint(code);
  if (!std::isfinite(r) || std::fabs(r) > 4.0e9) throw GameError("overflow of LevelPoints");
  return static_cast<std::int64_t>(r);
}

}  // namespace

bool Game::HitBrick(int i, Face face) {
  const double c = BrickCode[i];
  BrickBox& box = Bricks[i - 1];
  if (c == 13) {
    // A gear brick is pushed, never broken; pushing it down earns a bonus by its depth.
    if (face == Face::Bottom) {
      BrickY[i] += 1;
      const double bonus = std::floor(BrickY[i] / 10);
      if (!std::isfinite(bonus) || std::fabs(bonus) > 4.0e9)
        throw GameError("overflow of BankedPoints");
      BankedPoints = Add32(BankedPoints, static_cast<std::int64_t>(bonus), "BankedPoints");
    } else if (face == Face::Top) {
      if (BrickY[i] > 40) BrickY[i] -= 1;
    }
    PlayWav("CRACK.WAV");
  } else {
    const bool severalStrikes = c == 22 || c == 32 || c == 23 || c == 36 || c == 37;
    // A hidden brick (26) earns its code once, as the level total counts it.
    if (!severalStrikes) LevelPoints = Add32(LevelPoints, StrikePoints(c), "LevelPoints");
    if (c != 22 && c != 23 && c != 36) box.Alive = kFalse;
    if (c == 32) LevelPoints = Add32(LevelPoints, 11, "LevelPoints");
    if (c == 37) LevelPoints = Add32(LevelPoints, 7, "LevelPoints");
    // A brick that survives the strike changes its code and ends the collision pass.
    struct Survivor {
      double code, points, next;
    };
    for (const Survivor s : {Survivor{22, 11, 32}, Survivor{23, 7, 36}, Survivor{36, 9, 37}}) {
      if (c != s.code) continue;
      LevelPoints = Add32(LevelPoints, static_cast<std::int64_t>(s.points), "LevelPoints");
      BrickCode[i] = s.next;
      PlayWav("tir.wav");
      return false;
    }
    PlayWav("DUR.WAV");
  }
  if (face == Face::Bottom) ReleaseCapsule(c, Ball.X, box.Y);
  if (c == 20 && !BrickBlast) {
    LoadSoundBuffer(GamePath("\\sons\\gamme.wav"));
    PlaySoundBuffer();
    BrickBlast = true;
    BrickBlastX = box.X;
    BrickBlastY = box.Y;
    SetTimer(TimerId::Timer12, true);
  }
  return true;
}

}  // namespace korvalin
