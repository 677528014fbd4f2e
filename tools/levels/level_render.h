// A level drawn as the game shows it when it starts: background, bricks, frame, paddle, ball
// and head-up row.
#pragma once

#include <filesystem>
#include <string>

namespace korvalin {

// Writes the picture as an 800 × 600 PNG; an error text, or "" when done. The pictures come
// from `programFolder`, which must hold the whole picture catalogue.
std::string RenderLevel(const std::filesystem::path& levelFile,
                        const std::filesystem::path& programFolder,
                        const std::filesystem::path& png);

}  // namespace korvalin
