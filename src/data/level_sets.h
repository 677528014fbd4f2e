// Level sets: a folder holding `niveaux/` (level and message files) and, if it likes, `fonds/`
// and `musiques/` of its own. The game's own 27 levels are the default set; the player's sets
// live in $XDG_DATA_HOME/korvalin/sets/<name>/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "data/user_files.h"

namespace korvalin {

// $XDG_DATA_HOME/korvalin/sets, else ~/.local/share/korvalin/sets; empty without a home.
std::filesystem::path PlayerSetsFolder(const UserEnvironment& env);
std::filesystem::path PlayerSetsFolder();

// The sub-folders of `setsFolder` that hold a `niveaux` folder (any letter case) and whose
// name is a valid set name, sorted by name. Nothing when the folder is missing or unreadable.
std::vector<LevelSetInfo> ListPlayerSets(const std::filesystem::path& setsFolder);

// A name usable as the one folder of a set: not empty, at most kMaxSetNameBytes bytes, no
// slash or backslash, no control character, not beginning with "." (so neither "." nor ".."
// nor a hidden folder), no blank at either end (the settings file would not keep it).
inline constexpr std::size_t kMaxSetNameBytes = 64;
bool IsValidSetName(const std::string& name);

// The game names of level n's files: "\\niveaux\\niv00007.bri" and "\\niveaux\\mes00007.niv"
// (at least five digits, the sign in front of a negative number).
std::string LevelFileName(std::int32_t n);
std::string MessageFileName(std::int32_t n);

// True when `folder` holds a playable set: niveaux/niv00001.bri, any letter case.
bool HoldsLevelSet(const std::filesystem::path& folder);

// `--levels NAME|DIR`: a valid set name of one of the player's sets in `setsFolder`, else a
// path to a folder. Returns the set's folder (absolute), or nothing with the reason in `error`:
// "no level set named X in FOLDER", "X: no such folder", "X: not a level set
// (niveaux/niv00001.bri is missing)".
std::optional<std::filesystem::path> ResolveLevelSet(const std::string& nameOrDir,
                                                     const std::filesystem::path& setsFolder,
                                                     std::string& error);

}  // namespace korvalin
