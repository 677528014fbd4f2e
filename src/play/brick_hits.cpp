// What a strike does to a brick, by its code.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/brick_kinds.h"
#include "shell/game.h"

namespace korvalin {

bool Game::HitBrick(int i, Face face) {
  const double c = BrickCode[i];
  BrickBox& box = Bricks[i - 1];
  if (c == kGearBrick) {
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
    const BrickKind* kind = FindBrickKind(c);
    const bool stands = kind != nullptr && kind->next != 0;
    // Kept on purpose: the last strike of a worn brick (one a strike turned into it) breaks it
    // before its points count, so a score that overflows there leaves it broken.
    const bool worn = std::any_of(std::begin(kBrickKinds), std::end(kBrickKinds),
                                  [&](const BrickKind& k) { return k.next != 0 && k.next == c; });
    if (!stands && worn) box.Alive = kFalse;
    // A hidden brick (26) earns its code once, as the level total counts it.
    LevelPoints = Add32(LevelPoints, StrikePoints(c), "LevelPoints");
    // A brick that survives the strike changes its code and ends the collision pass.
    if (stands) {
      BrickCode[i] = kind->next;
      PlayWav("tir.wav");
      return false;
    }
    box.Alive = kFalse;
    PlayWav("DUR.WAV");
  }
  if (face == Face::Bottom) ReleaseCapsule(c, Ball.X, box.Y);
  if (c == kLetterBrick && !BrickBlast) {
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
