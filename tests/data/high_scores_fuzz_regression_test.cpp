// Inputs the high-score fuzz target once broke, as fixtures.
#include <gtest/gtest.h>

#include "data/high_scores.h"
#include "data/text_file.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

TEST(HighScoreFuzzRegression, ALineBreakInTheNameNeverSplitsOrForgesAnEntry) {
  testing::TempDir dir;
  testing::TestGame tg;
  Game& g = tg.game;
  g.AppPath = dir.path();
  g.LevelNumber = 3;
  g.LevelPoints = 10;
  // A name that would otherwise write a second, forged entry above every real one.
  g.PlayerName = "Ann\r\n 999999...Eve";
  g.SaveHighScore();
  const auto lines = SplitLines(dir.Read("Hscore.kvx"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "             10.....Ann   999999. ... Niveau  3");
  EXPECT_EQ(lines[0].size(), 47u);  // as long as every other entry
  EXPECT_EQ(HighScoreLine(10, "\nAnn\r", 3), HighScoreLine(10, "Ann", 3));
}

}  // namespace
}  // namespace korvalin
