// Game paths: the program folder plus a relative name with backslashes, any letter case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvalin {

// Splits `relative` at backslashes (and slashes) and finds each component in `base`, an exact
// match first, then one that differs only in ASCII letter case. Empty, "." and ".." components
// and absolute names are refused. Returns nothing when the file or folder does not exist.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& base,
                                                     const std::string& relative);

// The path to create a file at: the folders resolved as above, the last name as given (or the
// existing file's own spelling). Nothing when a folder is missing or the name is refused.
std::optional<std::filesystem::path> GamePathForWriting(const std::filesystem::path& base,
                                                        const std::string& relative);

// The file a game name names below `base`: the existing one as ResolveGamePath finds it, else
// the name as written with slashes, for messages and for files that may not exist.
std::filesystem::path GamePathIn(const std::filesystem::path& base, const std::string& relative);

// True when the name stays inside the program folder: not absolute, no ".." component.
bool IsSafeGameName(const std::string& relative);

}  // namespace korvalin
