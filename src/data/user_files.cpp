// The player's own files: the program folder of a self-contained game, else the player's
// data and cache folders.
#include "data/user_files.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "data/paths.h"

namespace korvalin {

namespace {

namespace fs = std::filesystem;

// An environment folder counts only when set to an absolute path, as the desktop's base
// directory rules ask: a relative one is ignored.
std::optional<fs::path> AbsoluteFolder(const char* value) {
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// A game name with slashes, for building folders below a base.
fs::path Slashed(const std::string& relative) {
  fs::path out;
  std::string part;
  for (const char c : relative + '\\') {
    if (c == '\\' || c == '/') {
      if (!part.empty()) out /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  return out;
}

}  // namespace

std::optional<fs::path> WritableFileBelow(const fs::path& base, const std::string& relative,
                                          bool create, std::string& why) {
  if (!IsSafeGameName(relative)) {
    why = relative + ": not a name below the game's folders";
    return std::nullopt;
  }
  const fs::path target = base / Slashed(relative);
  auto HasFolder = [&](const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::is_directory(path->parent_path(), ec);
  };
  if (create && !HasFolder(GamePathForWriting(base, relative))) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      why = target.parent_path().string() + ": cannot create the folder: " + ec.message();
      return std::nullopt;
    }
  }
  if (auto path = GamePathForWriting(base, relative); HasFolder(path)) return path;
  why = target.string() + ": its folder does not exist";
  return std::nullopt;
}

std::optional<fs::path> OwnOrGameFile(const fs::path& userFolder, const fs::path& programFolder,
                                      const std::string& relative) {
  if (!userFolder.empty())
    if (auto own = ResolveGamePath(userFolder, relative)) return own;
  // Until the player has a copy of their own, the one that came with the game serves.
  return ResolveGamePath(programFolder, relative);
}

UserFolders ChooseUserFolders(const fs::path& programFolder, bool installed,
                              const UserEnvironment& env) {
  if (!installed && ::access(programFolder.c_str(), W_OK) == 0) return {};
  const auto home = AbsoluteFolder(env.home);
  const auto data = AbsoluteFolder(env.xdgDataHome);
  const auto cache = AbsoluteFolder(env.xdgCacheHome);
  UserFolders folders;
  if (data) {
    folders.data = *data / "korvalin";
  } else if (home) {
    folders.data = *home / ".local" / "share" / "korvalin";
  }
  if (cache) {
    folders.cache = *cache / "korvalin";
  } else if (home) {
    folders.cache = *home / ".cache" / "korvalin";
  }
  return folders;
}

UserFolders ChooseUserFolders(const fs::path& programFolder, bool installed) {
  return ChooseUserFolders(
      programFolder, installed,
      {std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")});
}

TemporaryFolder::TemporaryFolder() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "korvalin-XXXXXX").string();
  if (ec) pattern = "/tmp/korvalin-XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

fs::path CacheFolderOutsideProgram(const fs::path& programFolder, const TemporaryFolder& scratch) {
  const UserFolders installed = ChooseUserFolders(programFolder, true);
  return installed.cache.empty() ? scratch.path() : installed.cache;
}

}  // namespace korvalin
