// What a strike does to a brick, by its code.
#include "shell/game.h"

namespace korvalin {

bool Game::HitBrick(int, Face) {
  return true;
}

}  // namespace korvalin
