// Folders that let the real game play the level being edited, unsaved changes included.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/level_document.h"

namespace korvalin {

// A new empty folder of its own below the system's temporary folder ("korvalin-NAME-…").
std::optional<std::filesystem::path> MakeTempFolder(const std::string& name, std::string& why);

// Writes `doc` as level `number` of a level set in `folder` (niveaux/niv00005.bri for 5, and
// mes00005.niv when it has letters), and as level 1 too, where the game goes on after the
// set's last level; links the set's own fonds and musiques folders there when `setFolder` has
// them, for `korvalin --levels FOLDER --test-play=5`. Returns an error text, empty on success.
std::string WriteTestPlaySet(const LevelDocument& doc,
                             const std::optional<std::filesystem::path>& setFolder,
                             const std::filesystem::path& folder, std::size_t number = 1);

// Makes `folder` a program folder of its own holding `doc` as level 1: the game's folders
// linked in, fonds and musiques merged from the set's own (first) and the game's, file by file,
// so that colour backgrounds are written there and not in the game's folder.
std::string WritePlayProgramFolder(const LevelDocument& doc,
                                   const std::filesystem::path& gameFolder,
                                   const std::optional<std::filesystem::path>& setFolder,
                                   const std::filesystem::path& folder);

// Removes a folder made by MakeTempFolder with all it holds (links are removed, never
// followed).
void RemoveTempFolder(const std::filesystem::path& folder);

}  // namespace korvalin
