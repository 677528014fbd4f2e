/*
 * Checks that the editor's grid, zoom and recent sets last from one session to the next. Values
 * are written through one EditorPrefs and read back through a new one on the same file, so they
 * come from the disk and not from memory.
 */
#include "editor_prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace korvalin {
namespace {

namespace fs = std::filesystem;

struct Folder {
  // The process id keeps test programs running at the same time out of each other's folder.
  fs::path path = fs::temp_directory_path() / ("korvalin-prefs-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

TEST(EditorPrefs, TheGridAndZoomComeBackNextSession) {
  Folder dir;
  const fs::path file = dir.path / "config" / "editor";
  SnapGrid grid;
  grid.on = false;
  grid.pitchX = 22;
  grid.pitchY = 10;
  // The "config" folder does not exist yet, so Keep has to make it.
  ASSERT_EQ(EditorPrefs(file).Keep(grid, 2), "");
  const EditorPrefs next(file);
  EXPECT_EQ(next.Grid(), grid);
  EXPECT_EQ(next.Zoom(), 2);

  // A hand-edited file with values out of reach gives what the editor allows.
  std::ofstream(file) << "grid.x=9999\ngrid.y=abc\nzoom=7\n";
  // The stream emptied the file first, so nothing here is left from Keep: 9999 comes down to 400,
  // "abc" gives the default pitch, and zoom 7 gives 2.
  const EditorPrefs edited(file);
  EXPECT_EQ(edited.Grid().pitchX, 400);
  EXPECT_EQ(edited.Grid().pitchY, SnapGrid{}.pitchY);
  EXPECT_EQ(edited.Zoom(), 2);
}

TEST(EditorPrefs, RecentSetsLatestFirstWithoutRepeatsOrGoneFolders) {
  Folder dir;
  const fs::path file = dir.path / "editor";
  EditorPrefs prefs(file);
  std::vector<RecentSet> opened;
  for (int i = 0; i < 8; ++i) {
    const fs::path folder = dir.path / ("set" + std::to_string(i));
    fs::create_directories(folder);
    opened.push_back({"Ensemble " + std::to_string(i), folder, i == 0});
    ASSERT_EQ(prefs.Opened(opened.back()), "");
  }
  ASSERT_EQ(prefs.Opened(opened[5]), "");  // again: to the front, once
  EXPECT_EQ(prefs.Opened({"Deux\nlignes", dir.path / "set1", false}), "");  // not kept
  fs::remove_all(opened[6].folder);

  const std::vector<RecentSet> recent = EditorPrefs(file).Recent();
  // Eight sets opened and 5 opened again give 5 7 6 4 3 2 once cut to six; without 6, five are
  // left.
  const std::vector<RecentSet> want = {opened[5], opened[7], opened[4], opened[3], opened[2]};
  EXPECT_EQ(recent, want);  // six kept, set 6 gone from the disk
}

}  // namespace
}  // namespace korvalin
