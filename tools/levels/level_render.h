// A level drawn as the game shows it when it starts: background, bricks, frame, paddle, ball
// and head-up row.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvalin {

// Writes the picture as an 800 × 600 PNG; an error text, or "" when done. The background is
// looked up in `contentFolders` in order (a level set's own folder, then the game's); the last
// of them must hold the whole picture catalogue.
std::string RenderLevel(const std::filesystem::path& levelFile,
                        const std::vector<std::filesystem::path>& contentFolders,
                        const std::filesystem::path& png);

}  // namespace korvalin
