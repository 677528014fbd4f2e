// The game's whole state at a game's start, as a replay needs it: the generator, the clock, the
// timers, the start values and whatever the game before left behind (stars, falling capsules,
// the visitor, a loaded level...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalin {
class Game;
}

namespace korvalin::replay {

std::string SaveState(Game& game);
// False, with `game` partly changed, when the bytes are not such a state.
bool LoadState(Game& game, std::string_view bytes);

// A small checksum of what a drifting replay shows first: ball, paddle, score, lives, level
// and how many numbers the generator has drawn.
std::uint32_t StateChecksum(const Game& game);
// The same values as text, for the line that reports a drift.
std::string DescribeState(const Game& game);

}  // namespace korvalin::replay
