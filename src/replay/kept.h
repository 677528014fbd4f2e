// Where replays are kept: the last game in the player's data folder, and the replay of every
// game in the top-10 table beside the table's file, for as long as its line stays there.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "replay/recorder.h"

namespace korvalin {
class Game;
}

namespace korvalin::replay {

inline constexpr const char* kLastReplay = "\\last.kvr";

// Keeps a finished game: last.kvr for any game whose ball was served, and a top-10 replay for
// a game over that entered the table; replays whose line left the table are removed. A
// failure is one line on `err`; play goes on.
void Keep(Game& game, const Finished& finished, std::ostream& err);

// The folder of the top-10 replays of a table file, and a line's replay in it (named after a
// digest of the line, so Hscore.kvx keeps its form).
std::filesystem::path TopTenFolder(const std::filesystem::path& tableFile);
std::filesystem::path TopTenReplay(const std::filesystem::path& tableFile, const std::string& line);

// Removes the replays of `tableFile`'s folder whose line is not among `lines`.
void PruneTopTen(const std::filesystem::path& tableFile, const std::vector<std::string>& lines);

// "last", "best" or a file name, as `korvalin --replay` takes it: the file, or nothing with
// the reason in `why`.
std::optional<std::filesystem::path> FindReplay(const Game& game, const std::string& what,
                                                std::string& why);

}  // namespace korvalin::replay
