// The player's own files: the program folder of a self-contained game, else the player's
// data and cache folders; a level set's own table of scores.
#include "data/user_files.h"
#include "data/paths.h"
#include "shell/game.h"

namespace korvalin {

namespace fs = std::filesystem;

std::optional<fs::path> Game::UserFileToRead(const std::string& relative) const {
  return OwnOrGameFile(UserPath, AppPath, relative);
}

std::optional<fs::path> Game::UserFileToWrite(const std::string& relative, std::string& why) const {
  if (UserPath.empty()) return WritableFileBelow(AppPath, relative, false, why);
  return WritableFileBelow(UserPath, relative, true, why);
}

std::optional<fs::path> Game::CacheFileToWrite(const std::string& relative,
                                               std::string& why) const {
  if (CachePath.empty()) return WritableFileBelow(AppPath, relative, false, why);
  return WritableFileBelow(CachePath, relative, true, why);
}

std::optional<fs::path> Game::ScoresFileToRead(const std::string& relative) const {
  if (LevelSetPath.empty()) return UserFileToRead(relative);
  return ResolveGamePath(LevelSetPath, relative);
}

std::optional<fs::path> Game::ScoresFileToWrite(const std::string& relative,
                                                std::string& why) const {
  if (LevelSetPath.empty()) return UserFileToWrite(relative, why);
  return WritableFileBelow(LevelSetPath, relative, false, why);
}

}  // namespace korvalin
