// The top-10 table: fixed-column lines that sort as text in the order of their scores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvalin {

// "          12345..........Joueur 1 ... Niveau  3": the score right-aligned in 15 columns,
// five full stops, the trimmed name right-aligned in 13 columns behind full stops, the level.
std::string HighScoreLine(std::int64_t score, const std::string& name, std::int64_t level);

// Case-insensitive text order in which the blank comes before the full stop, the full stop
// before the digits and the digits before the letters. True when a sorts before b.
bool HighScoreLess(const std::string& a, const std::string& b);

// The ten greatest lines, greatest first.
std::vector<std::string> BestTen(std::vector<std::string> lines);

}  // namespace korvalin
