/*
 * Maps game names onto a file system that may tell letter case apart, walking down from a base
 * folder one component at a time. The lookups differ in what a missing entry means:
 * ResolveGamePath then gives nothing, GamePathForWriting accepts it for the last component alone,
 * and GamePathIn falls back on the name as written.
 */
#include "data/paths.h"

#include <system_error>
#include <vector>

namespace korvalin {

namespace {

// Empty components vanish, so a leading, doubled or trailing separator changes nothing:
// "\niveaux\niv00001.bri" gives "niveaux" and "niv00001.bri".
std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Folding touches single ASCII bytes and keeps the length, so names of different length cannot
  // match. Accented letters must agree byte for byte.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of `dir` named `name`, exact spelling first.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& dir,
                                               const std::string& name) {
  std::error_code ec;
  std::filesystem::path exact = dir / name;
  // An exact match spares the listing of the folder below.
  if (std::filesystem::exists(exact, ec)) return exact;
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Several spellings: the first in name order, so the choice never depends on the disk.
    if (SameIgnoringCase(entry, name) && (!found || entry < found->filename().string()))
      found = it->path();
  }
  return found;
}

}  // namespace

bool IsSafeGameName(const std::string& relative) {
  // A leading slash is refused, but one leading backslash is allowed: the level file names begin
  // with it.
  if (relative.empty() || relative[0] == '/') return false;
  if (relative.size() >= 2 && relative[1] == ':') return false;  // a drive letter
  if (relative.size() >= 2 && relative[0] == '\\' && relative[1] == '\\') return false;
  // Tested on whole components, so "a..b" passes while "a\..\b" does not.
  for (const std::string& part : Components(relative))
    if (part == "." || part == "..") return false;
  // A name made of separators alone would resolve to the base folder itself.
  return !Components(relative).empty();
}

std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& base,
                                                     const std::string& relative) {
  if (!IsSafeGameName(relative)) return std::nullopt;
  std::filesystem::path cur = base;
  for (const std::string& part : Components(relative)) {
    auto next = FindEntry(cur, part);
    if (!next) return std::nullopt;
    // Goes on from the spelling found on disk, so each component may differ in case independently.
    cur = *next;
  }
  return cur;
}

std::optional<std::filesystem::path> GamePathForWriting(const std::filesystem::path& base,
                                                        const std::string& relative) {
  if (!IsSafeGameName(relative)) return std::nullopt;
  std::vector<std::string> parts = Components(relative);
  std::filesystem::path cur = base;
  // Stops before the last component, the only one that may be missing. IsSafeGameName has ensured
  // that there is at least one, which parts.back() relies on.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto next = FindEntry(cur, parts[i]);
    if (!next) return std::nullopt;
    cur = *next;
  }
  if (auto existing = FindEntry(cur, parts.back())) return existing;
  return cur / parts.back();
}

std::filesystem::path GamePathIn(const std::filesystem::path& base, const std::string& relative) {
  if (auto found = ResolveGamePath(base, relative)) return *found;
  // Leading slashes have to go as well, because joining an absolute path to base would discard
  // base.
  std::string slashed = relative;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  while (!slashed.empty() && slashed[0] == '/') slashed.erase(0, 1);
  return base / slashed;
}

}  // namespace korvalin
