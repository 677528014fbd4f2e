// The simulator's one-line JSON picture of the whole game.
#pragma once

#include <string>

#include "shell/game.h"

namespace korvalin {

// Everything a test or a player would want to check; it also empties the sound and music logs.
std::string DumpJson(Game& game, std::uint64_t frames);

}  // namespace korvalin
