// Where the player's own files live: beside the game in a program folder of its own, or in the
// player's data and cache folders when the game is installed for everyone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvalin {

struct UserFolders {
  // Empty: the program folder itself.
  std::filesystem::path data, cache;
};

// The environment the choice depends on; a null or empty entry counts as unset.
struct UserEnvironment {
  const char* xdgDataHome = nullptr;
  const char* xdgCacheHome = nullptr;
  const char* home = nullptr;
};

// `installed`: the program folder is the shared one of an installed game. An installed game, or
// a program folder the player cannot write, keeps config.txt and Hscore.kvx in
// $XDG_DATA_HOME/korvalin (else ~/.local/share/korvalin) and its temporary files in
// $XDG_CACHE_HOME/korvalin (else ~/.cache/korvalin). Without any home folder, the program
// folder is kept.
UserFolders ChooseUserFolders(const std::filesystem::path& programFolder, bool installed,
                              const UserEnvironment& env);

// The same, read from this process's environment.
UserFolders ChooseUserFolders(const std::filesystem::path& programFolder, bool installed);

// The player's own copy of a game file in `userFolder` (none when empty) when there is one, else
// the program folder's.
std::optional<std::filesystem::path> OwnOrGameFile(const std::filesystem::path& userFolder,
                                                   const std::filesystem::path& programFolder,
                                                   const std::string& relative);

// Where to write a game file below `base`; with `create`, the base and the folders the name goes
// through are made when missing. Nothing, with the reason in `why`, when there is no such place.
std::optional<std::filesystem::path> WritableFileBelow(const std::filesystem::path& base,
                                                       const std::string& relative, bool create,
                                                       std::string& why);

// A folder of this run's own below the system's temporary folder, removed with everything in it
// when the object goes. Empty when none could be made.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Where a program that only watches or checks (a replay, the simulator) writes the colour
// background: the player's cache folder even when the program folder could be written, else
// `scratch`. Never the program folder.
std::filesystem::path CacheFolderOutsideProgram(const std::filesystem::path& programFolder,
                                                const TemporaryFolder& scratch);

}  // namespace korvalin
