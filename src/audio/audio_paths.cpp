/*
 * Strips the program folder's text from the front of a path by plain comparison, so spelling and
 * letter case must match exactly.
 */
#include "audio/audio_paths.h"

namespace korvalin {

std::optional<std::string> GameNameBelow(const std::filesystem::path& folder,
                                         const std::string& path) {
  std::string base = folder.string();
  while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  // Something must follow the separator: for the folder "/g", "/g/" gives nothing and "/g/a" gives
  // "\a".
  if (base.empty() || path.size() <= base.size() + 1) return std::nullopt;
  if (path.compare(0, base.size(), base) != 0) return std::nullopt;
  if (path[base.size()] != '/' && path[base.size()] != '\\') return std::nullopt;
  std::string name = path.substr(base.size());
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace korvalin
