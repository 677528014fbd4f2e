// The level checker: reads level and message files with the game's own loader and reports
// what would stop the game or spoil the level, with file and line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin {

struct Finding {
  std::string file;
  std::size_t line = 0;  // 0: about the whole file
  std::string text;
  bool warning = false;  // worth a look, but the level plays as its author may mean it
};

struct LevelReport {
  std::filesystem::path levelFile;
  std::vector<Finding> findings;
  std::size_t bricks = 0;
  double total = 0;
  bool Clean() const;  // no fault (warnings allowed)
};

// The program folder a level belongs to: the folder above its niveaux folder.
std::filesystem::path ProgramFolderOf(const std::filesystem::path& levelFile);

// The level file a message file goes with (mes00005.niv → niv00005.bri in the same folder),
// found without regard to letter case; nothing for any other name or when there is none.
std::optional<std::filesystem::path> LevelFileFor(const std::filesystem::path& messageFile);

// True for a message file's name: "mes" + digits + ".niv", any letter case.
bool IsMessageFileName(const std::filesystem::path& file);

// Checks one level with its message file, if it has one. Backgrounds and music are looked up
// in `programFolder` (by default ProgramFolderOf the level).
LevelReport CheckLevel(const std::filesystem::path& levelFile,
                       const std::optional<std::filesystem::path>& programFolder = std::nullopt);

// "file:line: text", "file:line: warning: text" or, for the whole file, "file: text".
std::string FormatFinding(const Finding& f);

}  // namespace korvalin
