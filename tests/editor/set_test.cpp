// Level sets in the editor: levels added, copied, deleted and reordered on disk with their
// message files, undone and redone, and never lost when a write fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "editor/file_ops.h"
#include "data/text_file.h"
#include "editor/level_set.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// A level named by its music line, with a letter when `letter` is given.
std::string LevelText(const std::string& name) {
  return "&H0\r\n" + name + "\r\n100\r\n40\r\n20\r\n";
}
std::string MessageText(const std::string& letter) {
  return "110\r\n50\r\n" + letter + "\r\n";
}

// The set on disk in short: "A", "B+b" (level B with message b), in level order, and every
// other file of the niveaux folder by name.
std::string Layout(const fs::path& niveaux) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(niveaux))
    files[e.path().filename().string()] = ReadFileBytes(e.path()).value_or("?");
  std::string out;
  for (std::size_t n = 1;; ++n) {
    const auto level = files.find(LevelFileName(n));
    if (level == files.end()) break;
    out += (out.empty() ? "" : " ") + SplitLines(level->second).at(1);
    files.erase(level);
    const auto message = files.find(MessageFileName(n));
    if (message != files.end()) {
      out += "+" + SplitLines(message->second).at(2);
      files.erase(message);
    }
  }
  for (const auto& [name, bytes] : files) out += " [" + name + "]";
  return out;
}

struct SetFolder {
  testing::TempDir dir;
  SetFolder() {
    dir.Write("niveaux/niv00001.bri", LevelText("A"));
    dir.Write("niveaux/mes00001.niv", MessageText("a"));
    dir.Write("niveaux/niv00002.bri", LevelText("B"));
    dir.Write("niveaux/niv00003.bri", LevelText("C"));
    dir.Write("niveaux/mes00003.niv", MessageText("c"));
  }
  fs::path niveaux() const { return dir.path() / "niveaux"; }
  LevelSet Open(bool readOnly = false) const {
    std::string why;
    auto set = LevelSet::Open(dir.path(), readOnly, why);
    EXPECT_TRUE(set) << why;
    return std::move(*set);
  }
};

TEST(LevelSet, RenumbersLevelsAndMessagesTogetherWithUndo) {
  LevelDocument fresh;
  fresh.music = "N";
  struct Case {
    const char* what;
    std::function<std::string(LevelSet&)> change;
    std::string want;
  } cases[] = {
      {"a new level in front", [&](LevelSet& s) { return s.NewLevel(0, fresh); }, "N A+a B C+c"},
      {"a new level at the end", [&](LevelSet& s) { return s.NewLevel(3, fresh); }, "A+a B C+c N"},
      {"a copy right after its level", [](LevelSet& s) { return s.DuplicateLevel(0); },
       "A+a A+a B C+c"},
      {"the first level deleted", [](LevelSet& s) { return s.DeleteLevel(0); }, "B C+c"},
      {"the last level deleted", [](LevelSet& s) { return s.DeleteLevel(2); }, "A+a B"},
      {"the first level last", [](LevelSet& s) { return s.MoveLevel(0, 2); }, "B C+c A+a"},
      {"the last level first", [](LevelSet& s) { return s.MoveLevel(2, 0); }, "C+c A+a B"},
      {"two levels swapped", [](LevelSet& s) { return s.MoveLevel(1, 2); }, "A+a C+c B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFolder folder;
    LevelSet set = folder.Open();
    ASSERT_EQ(c.change(set), "");
    EXPECT_EQ(Layout(folder.niveaux()), c.want);
    ASSERT_EQ(set.Undo(), "");
    EXPECT_EQ(Layout(folder.niveaux()), "A+a B C+c");
    ASSERT_EQ(set.Redo(), "");
    EXPECT_EQ(Layout(folder.niveaux()), c.want);
    // What the set holds in memory is what the disk holds.
    EXPECT_EQ(set.LevelCount(), folder.Open().LevelCount());
    for (std::size_t i = 0; i < set.LevelCount(); ++i)
      EXPECT_EQ(set.ReadLevel(i).doc, folder.Open().ReadLevel(i).doc);
  }
}

TEST(LevelSet, LevelsKeepTheirIdentityAndSavedEditsAcrossUndo) {
  SetFolder folder;
  LevelSet set = folder.Open();
  const std::uint64_t c = set.LevelId(2);
  ASSERT_EQ(set.MoveLevel(2, 0), "");
  EXPECT_EQ(set.IndexOf(c), 0u);
  // Level C edited and saved as level 1, then the move undone: the edit goes with it.
  LevelDocument edited = set.ReadLevel(0).doc;
  edited.music = "C2";
  ASSERT_EQ(set.SaveLevel(0, edited), "");
  EXPECT_EQ(Layout(folder.niveaux()), "C2+c A+a B");
  ASSERT_EQ(set.Undo(), "");
  EXPECT_EQ(Layout(folder.niveaux()), "A+a B C2+c");
  EXPECT_EQ(set.IndexOf(c), 2u);
  // A deleted level comes back whole.
  ASSERT_EQ(set.DeleteLevel(0), "");
  ASSERT_EQ(set.DeleteLevel(0), "");
  EXPECT_EQ(Layout(folder.niveaux()), "C2+c");
  ASSERT_EQ(set.Undo(), "");
  ASSERT_EQ(set.Undo(), "");
  EXPECT_EQ(Layout(folder.niveaux()), "A+a B C2+c");
  EXPECT_FALSE(set.CanUndo());
}

TEST(LevelSet, AFailedRenameMidwayLosesNoLevel) {
  for (int failing = 0; failing < 5; ++failing) {
    SCOPED_TRACE(failing);
    SetFolder folder;
    LevelSet set = folder.Open();
    FailRenameForTesting(failing);
    EXPECT_NE(set.MoveLevel(0, 2), "");
    EXPECT_EQ(Layout(folder.niveaux()), "A+a B C+c");  // nothing else left behind either
    EXPECT_EQ(set.IndexOf(set.LevelId(0)), 0u);
    EXPECT_FALSE(set.CanUndo());
    ASSERT_EQ(set.MoveLevel(0, 2), "");  // and it still works afterwards
    EXPECT_EQ(Layout(folder.niveaux()), "B C+c A+a");
  }
}

TEST(LevelSet, TheGamesOwnLevelsAreReadOnly) {
  SetFolder folder;
  LevelSet set = folder.Open(true);
  EXPECT_TRUE(set.readOnly());
  EXPECT_NE(set.DeleteLevel(0), "");
  EXPECT_NE(set.NewLevel(0), "");
  EXPECT_NE(set.SaveLevel(0, LevelDocument{}), "");
  EXPECT_EQ(Layout(folder.niveaux()), "A+a B C+c");
}

TEST(LevelSet, NewSetsAndCopies) {
  testing::TempDir dir;
  const fs::path mine = dir.path() / "sets" / "mien";
  ASSERT_EQ(CreateEmptySet(mine), "");
  std::string why;
  auto set = LevelSet::Open(mine, false, why);
  ASSERT_TRUE(set) << why;
  EXPECT_EQ(set->LevelCount(), 1u);
  EXPECT_NE(CreateEmptySet(mine), "");  // never over a set

  // The game's folder gives its levels only; a set of the player's, its own pictures too.
  SetFolder game;
  game.dir.Write("fonds/ciel.bmp", "BM");
  game.dir.Write("Textures/ball6.bmp", "BM");
  const fs::path copy = dir.path() / "sets" / "copie";
  ASSERT_EQ(CopySet(game.dir.path(), copy, false), "");
  EXPECT_EQ(Layout(copy / "niveaux"), "A+a B C+c");
  EXPECT_FALSE(fs::exists(copy / "fonds"));
  EXPECT_FALSE(fs::exists(copy / "Textures"));
  const fs::path again = dir.path() / "sets" / "encore";
  ASSERT_EQ(CopySet(game.dir.path(), again, true), "");
  EXPECT_TRUE(fs::exists(again / "fonds" / "ciel.bmp"));
  EXPECT_NE(CopySet(game.dir.path(), copy, false), "");  // never over a folder
  EXPECT_NE(CopySet(dir.path() / "nothing", dir.path() / "sets" / "x", false), "");
  EXPECT_FALSE(fs::exists(dir.path() / "sets" / "x"));
}

}  // namespace
}  // namespace korvalin
