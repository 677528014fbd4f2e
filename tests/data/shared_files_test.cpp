// Two copies of the game writing the same files (two tabs, two windows): neither loses what the
// other kept.
#include "data/shared_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/high_scores.h"
#include "data/settings.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

using testing::TempDir;

// Stands for the browser's guard: what the other copy stored lands in this copy's files when
// the merge begins (the fresh copy from IndexedDB), and the order of the calls is noted.
struct OtherCopy : SharedFileGuard {
  std::function<void()> lands;
  std::vector<std::string> calls;
  OtherCopy() { SetSharedFileGuard(this); }
  ~OtherCopy() override { SetSharedFileGuard(nullptr); }
  void Begin() override {
    calls.push_back("begin");
    if (lands) lands();
  }
  void End() override { calls.push_back("end"); }
};

TEST(SharedFiles, TheTableKeepsTheOtherCopysLineWrittenJustBeforeTheSave) {
  TempDir dir;
  testing::TestGame tg;
  Game& g = tg.game;
  g.AppPath = dir.path();
  g.PlayerName = "Ann";
  g.LevelNumber = 2;
  g.LevelPoints = 500;
  const std::string theirs = HighScoreLine(900, "Bob", 3);
  OtherCopy other;
  other.lands = [&] { dir.Write("Hscore.kvx", theirs + "\r\n"); };
  g.SaveHighScore();
  const std::string ours = HighScoreLine(500, "Ann", 2);
  EXPECT_EQ(dir.Read("Hscore.kvx"), theirs + "\r\n" + ours + "\r\n");
  EXPECT_EQ(g.HighScoreCount, 2);
  EXPECT_EQ(g.HighScoreLines[1], theirs);
  EXPECT_EQ(other.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST(SharedFiles, ASettingChangesOnlyItsKeyOverWhatIsStoredNow) {
  TempDir dir;
  const auto file = dir.path() / "settings";
  Settings a = Settings::Load(file), b = Settings::Load(file);
  // Two windows on one disk: each keeps its key and takes in the other's.
  EXPECT_EQ(a.SetBool("sound", false), "");
  EXPECT_EQ(b.SetBool("music", false), "");
  EXPECT_FALSE(b.GetBool("sound", true));
  EXPECT_EQ(a.SetBool("music", true), "");
  EXPECT_EQ(dir.Read("settings"),
            "# Korvalin's settings, rewritten by the game when one changes.\nmusic=1\nsound=0\n");
  // A value this copy already held is written again when the other copy changed it since.
  EXPECT_EQ(b.SetBool("music", false), "");
  EXPECT_FALSE(Settings::Load(file).GetBool("music", true));

  // The browser's fresh copy arrives when the merge begins, before the file is read.
  OtherCopy other;
  other.lands = [&] { dir.Write("settings", "fps=1\nmusic=0\nsound=0\n"); };
  EXPECT_EQ(a.Set("control", "keyboard"), "");
  EXPECT_EQ(dir.Read("settings"),
            "# Korvalin's settings, rewritten by the game when one changes.\n"
            "control=keyboard\nfps=1\nmusic=0\nsound=0\n");
  EXPECT_EQ(other.calls, (std::vector<std::string>{"begin", "end"}));
}

}  // namespace
}  // namespace korvalin
