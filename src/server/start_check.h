// The start record of a replay is the player's word: these checks accept only what a game begun
// from the menu, by F7, by Escape after a game over or by the computer can hold.
#pragma once

#include <string>
#include <string_view>

#include "replay/format.h"

namespace korvalin {
class Game;
}

namespace korvalin::server {

// The start state as loaded into `game`: empty when a real game can begin so, else the reason
// ("forged start: Lives is 9, a game starts with 5").
std::string CheckStartedGame(const Game& game, replay::StartKind start);

// The header's start state checked for the start the header names. Empty when a real game can
// begin so.
std::string CheckHeader(const replay::Header& header);

}  // namespace korvalin::server
