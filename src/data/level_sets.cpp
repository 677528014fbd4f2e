/*
 * Finds folders of levels by name or path and builds the names of the files in them.
 * PlayerSetsFolder gives the folder that ListPlayerSets and ResolveLevelSet take as an argument;
 * both treat an empty one as having no sets. IsValidSetName decides whether a text may be joined
 * to that folder as one component, and HoldsLevelSet, through LevelFileName(1), is the last test a
 * chosen folder must pass.
 */
#include "data/level_sets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "core/filled.h"
#include "core/tr.h"
#include "data/paths.h"

namespace korvalin {

namespace fs = std::filesystem;

fs::path PlayerSetsFolder(const UserEnvironment& env) {
  // The data folder of an installed game, whatever the program folder: sets belong to the
  // player, not to one copy of the game.
  const UserFolders folders = ChooseUserFolders({}, true, env);
  // Returned before the join: an empty path joined to "sets" would be a relative folder in the
  // working directory.
  if (folders.data.empty()) return {};
  return folders.data / "sets";
}

fs::path PlayerSetsFolder() {
  return PlayerSetsFolder(
      {std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")});
}

bool IsValidSetName(const std::string& name) {
  if (name.empty() || name.size() > kMaxSetNameBytes) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, a signed char would make each byte of an accented UTF-8 letter negative,
    // hence below 0x20 and refused.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
  });
}

namespace {
std::string FiveDigits(std::int32_t n) {
  char buf[16];
  // Widened first because the lowest 32-bit value has no positive counterpart in 32 bits. -7 gives
  // "-00007"; 123456 keeps its six digits.
  const long long v = n;
  std::snprintf(buf, sizeof buf, "%05lld", v < 0 ? -v : v);
  return (v < 0 ? "-" : "") + std::string(buf);
}
}  // namespace

std::string LevelFileName(std::int32_t n) {
  return "\\niveaux\\niv" + FiveDigits(n) + ".bri";
}

std::string MessageFileName(std::int32_t n) {
  return "\\niveaux\\mes" + FiveDigits(n) + ".niv";
}

bool HoldsLevelSet(const fs::path& folder) {
  return ResolveGamePath(folder, LevelFileName(1)).has_value();
}

std::vector<LevelSetInfo> ListPlayerSets(const fs::path& setsFolder) {
  std::vector<LevelSetInfo> sets;
  if (setsFolder.empty()) return sets;
  std::error_code ec;
  // A failure to open or to advance sets ec and ends the loop without throwing; the sets found so
  // far are still returned.
  for (fs::directory_iterator it(setsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_directory(kind)) continue;
    const std::string name = it->path().filename().string();
    if (!IsValidSetName(name)) continue;
    const auto levels = ResolveGamePath(it->path(), "\\niveaux");
    if (!levels || !fs::is_directory(*levels, kind)) continue;
    sets.push_back({name, it->path()});
  }
  std::sort(sets.begin(), sets.end(),
            [](const LevelSetInfo& a, const LevelSetInfo& b) { return a.name < b.name; });
  return sets;
}

std::optional<fs::path> ResolveLevelSet(const std::string& nameOrDir, const fs::path& setsFolder,
                                        std::string& error) {
  std::error_code ec;
  fs::path folder;
  if (nameOrDir.empty()) {
    error = Tr("--levels attend un nom d'ensemble ou un dossier");
    return std::nullopt;
  }
  // A player's set wins over a folder of the same name in the working directory; "./name" holds a
  // slash, so it is taken as a path.
  const bool ownSet = IsValidSetName(nameOrDir) && !setsFolder.empty() &&
                      fs::is_directory(setsFolder / nameOrDir, ec);
  if (ownSet) {
    folder = setsFolder / nameOrDir;
  } else if (fs::is_directory(nameOrDir, ec)) {
    // Made absolute so that a later change of working directory cannot make it name another
    // folder.
    folder = fs::absolute(nameOrDir, ec);
  } else if (IsValidSetName(nameOrDir) && !fs::exists(nameOrDir, ec)) {
    error = Filled(Tr("aucun ensemble de niveaux nommé {1} dans {2}"),
                   {nameOrDir, setsFolder.empty()
                                   ? Tr("le dossier de données du joueur (aucun dossier personnel)")
                                   : setsFolder.string()});
    return std::nullopt;
  } else {
    error = Filled(Tr("{1} : dossier introuvable"), {nameOrDir});
    return std::nullopt;
  }
  if (!HoldsLevelSet(folder)) {
    error =
        Filled(Tr("{1} : pas un ensemble de niveaux (niveaux/niv00001.bri manque)"), {nameOrDir});
    return std::nullopt;
  }
  folder = folder.lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();  // "DIR/" names DIR
  return folder;
}

}  // namespace korvalin
