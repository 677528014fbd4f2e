/*
 * Checks the settings file through its whole life: loading, changing a key, reading it back, and
 * choosing where it lives. Setters return an empty string on success and a reason on failure,
 * while loading reports damage through an optional warning. A change is written at once, so a
 * second load of the same path sees it without any separate save call.
 */
#include "data/settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace korvalin {
namespace {

using testing::TempDir;

TEST(Settings, ChangesAreWrittenAndReadBack) {
  TempDir dir;
  const auto file = dir.path() / "korvalin" / "settings";
  Settings s = Settings::Load(file);
  // Nothing is on disk yet, so the key has no value and the caller's default decides.
  EXPECT_FALSE(s.Get("sound"));
  EXPECT_TRUE(s.GetBool("sound", true));
  EXPECT_EQ(s.SetBool("sound", false), "");
  EXPECT_EQ(s.Set("level_set", "mes niveaux\n"), "");
  std::string warning;
  const Settings again = Settings::Load(file, &warning);
  EXPECT_EQ(warning, "");
  EXPECT_FALSE(again.GetBool("sound", true));
  // The file holds one key per line, so the line end given to the setter must not come back as
  // part of the value.
  EXPECT_EQ(again.Get("level_set"), "mes niveaux");
  // The settings file must be the folder's only entry, which also rules out a leftover temporary
  // file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(Settings, DamagedFileMeansDefaultsWithOneWarningAndIsRewrittenAtTheNextChange) {
  struct Case {
    const char* bytes;
    bool warns;
  };
  const Case cases[] = {
      {"sound=0\nmusic=1\n", false},
      {"# comment\r\n\r\nsound = 0\r\n", false},
      {"sound=0\ngarbage\n", true},
      {"=1\n", true},
      {"\xff\xfe"
       "binary",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TempDir dir;
    dir.Write("settings", c.bytes);
    std::string warning;
    Settings s = Settings::Load(dir.path() / "settings", &warning);
    EXPECT_EQ(!warning.empty(), c.warns);
    if (c.warns) {
      EXPECT_NE(warning.find((dir.path() / "settings").string()), std::string::npos);
      // One bad line discards the whole file: in "sound=0\ngarbage\n" the good first line is
      // dropped as well, so the rewrite below holds music alone.
      EXPECT_FALSE(s.Get("sound"));
      EXPECT_EQ(s.SetBool("music", false), "");
      EXPECT_EQ(dir.Read("settings"),
                "# Korvalin's settings, rewritten by the game when one changes.\nmusic=0\n");
    } else {
      EXPECT_FALSE(s.GetBool("sound", true));
    }
  }
}

TEST(Settings, UnwritableFolderKeepsTheValueAndSaysWhy) {
  TempDir dir;
  dir.Write("blocker", "a file where the folder should be");
  // A regular file stands where a folder is needed, so the write fails whatever the permissions,
  // even for a privileged user.
  Settings s = Settings::Load(dir.path() / "blocker" / "settings");
  EXPECT_NE(s.SetBool("fps", true), "");
  EXPECT_TRUE(s.GetBool("fps", false));
  // The next change, which reads the (missing) stored file first, keeps it too.
  EXPECT_NE(s.SetBool("sound", false), "");
  EXPECT_TRUE(s.GetBool("fps", false));
}

TEST(Settings, DefaultFileFollowsXdgConfigHome) {
  EXPECT_EQ(Settings::DefaultFile("/cfg", "/home/a"), "/cfg/korvalin/settings");
  EXPECT_EQ(Settings::DefaultFile("", "/home/a"), "/home/a/.config/korvalin/settings");
  // A relative XDG folder is passed over just like an empty one, and the home folder is used.
  EXPECT_EQ(Settings::DefaultFile("relative", "/home/a"), "/home/a/.config/korvalin/settings");
  EXPECT_EQ(Settings::DefaultFile(nullptr, nullptr), "");
}

}  // namespace
}  // namespace korvalin
