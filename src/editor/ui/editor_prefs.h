// What the editor remembers between sessions: the grid the author chose, the playfield's zoom
// and the sets opened last. One `key=value` a line in $XDG_CONFIG_HOME/korvalin/editor, beside
// the game's own settings and apart from them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/settings.h"
#include "editor/level_editor.h"

namespace korvalin {

struct RecentSet {
  std::string name;
  std::filesystem::path folder;
  bool readOnly = false;
  bool operator==(const RecentSet&) const = default;
};

class EditorPrefs {
 public:
  static constexpr std::size_t kRecentCount = 6;

  // Loads the file; one that cannot be read gives the defaults, the reason in warning().
  explicit EditorPrefs(const std::filesystem::path& file);
  static std::filesystem::path DefaultFile();

  SnapGrid Grid() const;
  int Zoom() const;  // 1 or 2
  // The latest first; sets whose folder is gone are left out.
  std::vector<RecentSet> Recent() const;

  // Each writes the file when something changed; an error text, empty on success.
  std::string Keep(const SnapGrid& grid, int zoom);
  std::string Opened(const RecentSet& set);

  const std::string& warning() const { return warning_; }

 private:
  std::vector<RecentSet> AllRecent() const;
  Settings settings_;
  std::string warning_;
};

}  // namespace korvalin
