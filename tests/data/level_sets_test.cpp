// Level sets: where the player's sets live, which folders count as sets, which names are
// accepted, and how `--levels NAME|DIR` finds one.
#include "data/level_sets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The fields are the data folder, the cache folder and the home folder. The data folder counts
// only when it is an absolute path; otherwise the home folder is used, and without one the result
// is an empty path. The cache folder has no influence.
TEST(PlayerSetsFolder, FollowsTheDataFolderRules) {
  struct Case {
    UserEnvironment env;
    const char* want;
  } cases[] = {
      {{"/x/data", "/x/cache", "/home/ann"}, "/x/data/korvalin/sets"},
      {{nullptr, nullptr, "/home/ann"}, "/home/ann/.local/share/korvalin/sets"},
      {{"", nullptr, "/home/ann"}, "/home/ann/.local/share/korvalin/sets"},
      {{"relative/data", nullptr, "/home/ann"}, "/home/ann/.local/share/korvalin/sets"},
      {{"/x/data", nullptr, nullptr}, "/x/data/korvalin/sets"},
      {{nullptr, nullptr, nullptr}, ""},
      {{nullptr, nullptr, ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(PlayerSetsFolder(c.env), fs::path(c.want));
  }
}

// The limit is inclusive and counted in bytes, so accented letters use it up faster. Blanks are
// accepted inside a name but not at either end, and a leading dot rules out ".", ".." and hidden
// folders alike. Both kinds of slash are refused, which keeps a name to a single folder.
TEST(IsValidSetName, AcceptsOneFolderNameAndNothingElse) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"Mes niveaux", true},
      {"été-2026_v2", true},
      {"a", true},
      {std::string(kMaxSetNameBytes, 'x'), true},
      {std::string(kMaxSetNameBytes + 1, 'x'), false},
      {"", false},
      {".", false},
      {"..", false},
      {".cachés", false},
      {"a/b", false},
      {"/abs", false},
      {"a\\b", false},
      {"tab\there", false},
      {"line\nbreak", false},
      {std::string("del\x7f"), false},
      {" blank first", false},
      {"blank last ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidSetName(c.name), c.valid);
  }
}

// Five is a minimum, not a limit: 123456 keeps its six digits. The sign is not counted among them,
// so -3 becomes -00003. The level and its message share the same number format.
TEST(LevelFileName, FiveDigitsAtLeastTheSignInFront) {
  struct Case {
    std::int32_t n;
    const char *level, *message;
  } cases[] = {
      {1, "\\niveaux\\niv00001.bri", "\\niveaux\\mes00001.niv"},
      {27, "\\niveaux\\niv00027.bri", "\\niveaux\\mes00027.niv"},
      {123456, "\\niveaux\\niv123456.bri", "\\niveaux\\mes123456.niv"},
      {-3, "\\niveaux\\niv-00003.bri", "\\niveaux\\mes-00003.niv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(LevelFileName(c.n), c.level);
    EXPECT_EQ(MessageFileName(c.n), c.message);
  }
}

// A sets folder with a few sets, good and bad.
struct SetsFixture {
  TempDir dir;
  // Built from dir, so dir has to be declared before it.
  fs::path sets = dir.path() / "sets";
  SetsFixture() {
    dir.Write("sets/zeta/niveaux/niv00001.bri", "&H0\r\n\r\n100\r\n100\r\n1\r\n");
    // Upper-case names on purpose: the set must be recognised whatever the case of its files.
    dir.Write("sets/Alpha/NIVEAUX/NIV00001.BRI", "&H0\r\n\r\n100\r\n100\r\n1\r\n");
    dir.Write("sets/vide/niveaux/lisez-moi.txt", "");   // a set started, no level yet
    dir.Write("sets/sans-niveaux/fonds/a.bmp", "");     // not a set
    dir.Write("sets/.cache/niveaux/niv00001.bri", "");  // hidden: not offered
    dir.Write("sets/fichier", "");                      // a file, not a folder
    // Complete sets can also live outside the sets folder; this one is reachable only by its path.
    dir.Write("ailleurs/niveaux/niv00001.bri", "&H0\r\n\r\n100\r\n100\r\n1\r\n");
    dir.Write("pas-un-set/readme", "");
  }
};

TEST(ListPlayerSets, ListsFoldersHoldingLevelsSortedByName) {
  SetsFixture f;
  const auto sets = ListPlayerSets(f.sets);
  std::vector<std::string> names;
  for (const auto& s : sets) names.push_back(s.name);
  // "vide" is listed because a niveaux folder is enough here, even without a first level.
  // ResolveLevelSet is stricter and refuses the same set.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "vide", "zeta"}));
  // An ASSERT, because the next line indexes the third entry and must not run on a shorter list.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[2].folder, f.sets / "zeta");
  // A sets folder that does not exist, or an empty path when the player has no home folder, gives
  // an empty list rather than an error.
  EXPECT_TRUE(ListPlayerSets(f.dir.path() / "missing").empty());
  EXPECT_TRUE(ListPlayerSets({}).empty());
}

TEST(ResolveLevelSet, FindsThePlayersSetElseAFolderElseSaysWhy) {
  SetsFixture f;
  const std::string base = f.dir.path().string();
  // A bare name and a path fail differently: an unknown name reports where sets were looked for, a
  // path reports that the folder was not found. A file in place of a folder counts as not found. A
  // folder that exists but lacks the first level gets a third message, whether given by name or by
  // path.
  struct Case {
    std::string arg;
    fs::path setsFolder;
    std::string wantFolder;  // empty: an error is expected
    std::string wantError;
  } cases[] = {
      {"zeta", f.sets, (f.sets / "zeta").string(), ""},
      {"Alpha", f.sets, (f.sets / "Alpha").string(), ""},
      {base + "/ailleurs", f.sets, base + "/ailleurs", ""},
      {base + "/ailleurs/", f.sets, base + "/ailleurs", ""},
      {base + "/sets/./zeta", f.sets, (f.sets / "zeta").string(), ""},
      {"inconnu", f.sets, "", "aucun ensemble de niveaux nommé inconnu dans " + f.sets.string()},
      {"inconnu",
       {},
       "",
       "aucun ensemble de niveaux nommé inconnu dans le dossier de données du joueur (aucun "
       "dossier personnel)"},
      {"vide", f.sets, "", "vide : pas un ensemble de niveaux (niveaux/niv00001.bri manque)"},
      {base + "/pas-un-set", f.sets, "",
       base + "/pas-un-set : pas un ensemble de niveaux (niveaux/niv00001.bri manque)"},
      {base + "/nulle-part", f.sets, "", base + "/nulle-part : dossier introuvable"},
      {base + "/sets/fichier", f.sets, "", base + "/sets/fichier : dossier introuvable"},
      {"", f.sets, "", "--levels attend un nom d'ensemble ou un dossier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::string error;
    const auto folder = ResolveLevelSet(c.arg, c.setsFolder, error);
    if (c.wantFolder.empty()) {
      EXPECT_FALSE(folder);
      EXPECT_EQ(error, c.wantError);
    } else {
      ASSERT_TRUE(folder) << error;
      // Compared as strings, so the spelling counts too: a trailing slash and a "/./" must be gone
      // from the result.
      EXPECT_EQ(folder->string(), c.wantFolder);
    }
  }
}

TEST(ResolveLevelSet, APlayersSetComesBeforeAFolderOfTheSameNameAndARelativeFolderWorks) {
  SetsFixture f;
  // The same name now exists in the sets folder and in the working directory; "local" exists only
  // in the latter.
  f.dir.Write("cwd/zeta/niveaux/niv00001.bri", "x");
  f.dir.Write("cwd/local/niveaux/niv00001.bri", "x");
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is changed only around the two
  // calls.
  fs::current_path(f.dir.path() / "cwd");
  std::string error;
  const auto own = ResolveLevelSet("zeta", f.sets, error);
  const auto local = ResolveLevelSet("local", f.sets, error);
  // Restored before the first ASSERT, which would otherwise return early and leave later tests in
  // a temporary folder.
  fs::current_path(before);
  ASSERT_TRUE(own);
  EXPECT_EQ(*own, f.sets / "zeta");
  ASSERT_TRUE(local) << error;
  // The relative argument comes back as an absolute path, so it stays valid after the working
  // directory has changed.
  EXPECT_EQ(*local, f.dir.path() / "cwd" / "local");
}

}  // namespace
}  // namespace korvalin
