/*
 * Keeps the editor's grid, zoom and recent sets as text values in one Settings object, loaded in
 * the constructor. Reading checks each number and falls back to a default, so a value edited by
 * hand cannot reach the editor out of range. Recent sets live in numbered slots: Opened reads them
 * through AllRecent, puts the new one first and writes the slots back, while Recent also drops the
 * folders that are gone. Both writers stop at the first error and return it.
 */
#include "editor_prefs.h"

#include <algorithm>

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// Four digits at most keep std::stoi from overflowing. With a range of 1 to 400, "9999" gives 400
// and "0" gives 1, while "-5" and "12a" give the fallback.
int Number(const Settings& s, const std::string& key, int fallback, int low, int high) {
  const auto text = s.Get(key);
  if (!text || text->empty() || text->size() > 4 ||
      text->find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  return std::clamp(std::stoi(*text), low, high);
}

// A value is one line, trimmed: a name or folder it cannot hold whole is not remembered.
bool Keepable(const std::string& text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string::npos && text.front() != ' ' &&
         text.back() != ' ' && text.front() != '\t' && text.back() != '\t';
}

}  // namespace

EditorPrefs::EditorPrefs(const fs::path& file) : settings_(Settings::Load(file, &warning_)) {}

fs::path EditorPrefs::DefaultFile() {
  const fs::path game = Settings::DefaultFile();
  return game.empty() ? fs::path() : game.parent_path() / "editor";
}

SnapGrid EditorPrefs::Grid() const {
  SnapGrid g;
  g.on = settings_.GetBool("grid", g.on);
  g.pitchX = Number(settings_, "grid.x", g.pitchX, 1, 400);
  g.pitchY = Number(settings_, "grid.y", g.pitchY, 1, 300);
  return g;
}

int EditorPrefs::Zoom() const {
  return Number(settings_, "zoom", 1, 1, 2);
}

std::vector<RecentSet> EditorPrefs::AllRecent() const {
  std::vector<RecentSet> out;
  for (std::size_t i = 1; i <= kRecentCount; ++i) {
    const std::string key = "recent." + std::to_string(i);
    const auto name = settings_.Get(key + ".name");
    const auto folder = settings_.Get(key + ".folder");
    if (!name || !folder || name->empty() || folder->empty()) continue;
    out.push_back({*name, *folder, settings_.GetBool(key + ".readonly", false)});
  }
  return out;
}

std::vector<RecentSet> EditorPrefs::Recent() const {
  std::vector<RecentSet> out = AllRecent();
  std::erase_if(out, [](const RecentSet& r) {
    // With an error code, a folder that cannot be reached counts as gone instead of throwing.
    std::error_code ec;
    return !fs::is_directory(r.folder, ec);
  });
  return out;
}

std::string EditorPrefs::Keep(const SnapGrid& grid, int zoom) {
  std::string error = settings_.SetBool("grid", grid.on);
  if (error.empty()) error = settings_.Set("grid.x", std::to_string(grid.pitchX));
  if (error.empty()) error = settings_.Set("grid.y", std::to_string(grid.pitchY));
  if (error.empty()) error = settings_.Set("zoom", std::to_string(zoom));
  return error;
}

std::string EditorPrefs::Opened(const RecentSet& set) {
  if (!Keepable(set.name) || !Keepable(set.folder.string())) return {};
  // AllRecent, not Recent: a set on a drive that is unplugged today keeps its slot.
  std::vector<RecentSet> list = AllRecent();
  std::erase_if(list, [&](const RecentSet& r) { return r.folder == set.folder; });
  list.insert(list.begin(), set);
  list.resize(std::min(list.size(), kRecentCount));
  std::string error;
  for (std::size_t i = 1; i <= kRecentCount && error.empty(); ++i) {
    const std::string key = "recent." + std::to_string(i);
    const bool held = i <= list.size();
    // Slots past the end of the list are blanked, or an older entry would come back; AllRecent
    // skips them.
    error = settings_.Set(key + ".name", held ? list[i - 1].name : "");
    if (error.empty())
      error = settings_.Set(key + ".folder", held ? list[i - 1].folder.string() : "");
    if (error.empty()) error = settings_.SetBool(key + ".readonly", held && list[i - 1].readOnly);
  }
  return error;
}

}  // namespace korvalin
