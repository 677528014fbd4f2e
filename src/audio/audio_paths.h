// How the sound and music routines turn the paths their callers give into files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvalin {

// The game name of `path` below `folder`, with backslashes ("\sons\vie.wav"), when `path` is
// the folder's own text followed by a separator and more; nothing otherwise. Callers join the
// program folder and a game name as text, so either separator may follow it.
std::optional<std::string> GameNameBelow(const std::filesystem::path& folder,
                                         const std::string& path);

}  // namespace korvalin
