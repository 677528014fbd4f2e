/*
 * Checks how a score becomes one line of text, how such lines are ranked, and how the table file
 * is read, cut to ten entries and replaced. HighScoreLine supplies both input and expected results
 * for the table tests, so they rest on the layout the first test pins down. The saving tests share
 * a fixture that points the game at a temporary folder: they set the points, call SaveHighScore,
 * then compare the file's bytes and the table in memory. Those two can differ, in encoding and
 * after a failed write.
 */
#include "data/high_scores.h"

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

using testing::TempDir;
using testing::TestGame;

// The score is right-aligned in 15 columns and the name in 18, filled with dots once its outer
// blanks are trimmed: "Ann" gets 15 dots. The fill counts characters, not bytes, so "Élodie" gets
// 12 dots although its É takes two bytes in UTF-8.
TEST(HighScoreLine, FixedColumns) {
  struct Case {
    std::int64_t score;
    const char* name;
    std::int64_t level;
    const char* want;
  } cases[] = {
      {12345, "Joueur 1", 3, "          12345..........Joueur 1 ... Niveau  3"},
      {0, "  Ann  ", 12, "              0...............Ann ... Niveau  12"},
      {2147483647, "Ordinateur", 27, "     2147483647........Ordinateur ... Niveau  27"},
      {999, "Élodie", 1, "            999............Élodie ... Niveau  1"},
      // A hand-edited name longer than the columns keeps its first thirteen characters.
      {50, "Un nom bien trop long", 2, "             50.....Un nom bien t ... Niveau  2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HighScoreLine(c.score, c.name, c.level), c.want);
  }
  // 15 columns of score, 18 of name and 14 for " ... Niveau  3". The level is not padded, so level
  // 12 gives 48.
  EXPECT_EQ(HighScoreLine(12345, "Joueur 1", 3).size(), 47u);
}

TEST(HighScoreOrder, SortsByScoreThenByTheRestOfTheLine) {
  const std::string l999 = HighScoreLine(999, "Zoé", 1), l1000 = HighScoreLine(1000, "Ann", 1);
  const std::string lvl3 = HighScoreLine(500, "Joueur 1", 3),
                    lvl12 = HighScoreLine(500, "Joueur 1", 12);
  // Equal scores are settled by comparing text, not the level's value: '3' beats the '1' of 12, so
  // level 3 is listed above level 12.
  const auto best = BestTen({l999, lvl12, l1000, lvl3});
  // 999 ranks below 1000: the shorter number carries one more leading blank.
  EXPECT_EQ(best, (std::vector<std::string>{l1000, l999, lvl3, lvl12}));
  EXPECT_TRUE(HighScoreLess(" ", "."));
  EXPECT_TRUE(HighScoreLess(".", "0"));
  EXPECT_TRUE(HighScoreLess("9", "a"));
  EXPECT_FALSE(HighScoreLess("B", "a"));
  // Neither letter is less than the other, so case makes no difference to the order.
  EXPECT_FALSE(HighScoreLess("a", "A"));
  EXPECT_FALSE(HighScoreLess("A", "a"));
}

struct SaveFixture : ::testing::Test {
  TempDir dir;
  TestGame tg;
  Game& g = tg.game;
  SaveFixture() {
    g.AppPath = dir.path();
    g.PlayerName = "Joueur 1";
    g.LevelNumber = 4;
  }
  static std::string File(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    return bytes;
  }
  // Scores 10000 down to 1000, already in table order, so a save that changes nothing must write
  // the same bytes back.
  std::vector<std::string> Ten() {
    std::vector<std::string> lines;
    for (int i = 10; i >= 1; --i) lines.push_back(HighScoreLine(i * 1000, "Ann", 1));
    return lines;
  }
};

TEST_F(SaveFixture, FirstGameEverCreatesTheFile) {
  g.LevelPoints = 120;
  g.BankedPoints = 30;
  g.SaveHighScore();
  EXPECT_TRUE(g.HighScoreSaved);
  // The saved score is the sum of both counters: 120 + 30.
  const std::string line = HighScoreLine(150, "Joueur 1", 4);
  EXPECT_EQ(dir.Read("Hscore.kvx"), line + "\r\n");
  EXPECT_EQ(g.HighScoreCount, 1);
  EXPECT_EQ(g.HighScoreLines[1], line);
}

TEST_F(SaveFixture, KeepsTheTenBest) {
  struct Case {
    const char* what;
    std::int32_t score;
    int extraLinesInFile;
    bool newLineKept;
  } cases[] = {
      {"a score below all ten is dropped", 500, 0, false},
      {"a new best pushes the tenth out", 20000, 0, true},
      {"a hand-edited file of twelve lines is cut to ten", 100, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = Ten();
    // The extra lines score 200 and 201. With the new 100 they all rank below 1000, so Ten() is
    // what remains.
    for (int i = 0; i < c.extraLinesInFile; ++i) lines.push_back(HighScoreLine(200 + i, "Bob", 1));
    dir.Write("Hscore.kvx", File(lines));
    g.LevelPoints = c.score;
    g.BankedPoints = 0;
    g.SaveHighScore();
    std::vector<std::string> want = Ten();
    if (c.newLineKept) {
      want.insert(want.begin(), HighScoreLine(c.score, "Joueur 1", 4));
      want.pop_back();
    }
    EXPECT_EQ(dir.Read("Hscore.kvx"), File(want));
    EXPECT_EQ(g.HighScoreCount, 10);
    // HighScoreLines counts from 1, the vector from 0.
    EXPECT_EQ(g.HighScoreLines[1], want[0]);
    EXPECT_EQ(g.HighScoreLines[10], want[9]);
  }
}

TEST_F(SaveFixture, EmptyFileIsATableWithoutEntriesAndLinesAreWindows1252) {
  dir.Write("hscore.KVX", "");
  g.PlayerName = "Zoë";
  g.SaveHighScore();
  // The file is found and rewritten under its own spelling, whatever the case. On disk ë is the
  // single byte eb; the table in memory keeps UTF-8.
  EXPECT_EQ(dir.Read("hscore.KVX"), File({HighScoreLine(0, "Zo\xeb", 4)}));
  EXPECT_EQ(g.HighScoreLines[1], HighScoreLine(0, "Zoë", 4));
}

TEST_F(SaveFixture, AFailedWriteKeepsTheGameGoingAndTheOldTable) {
  if (!testing::FileSizeLimit::Works()) GTEST_SKIP() << "no file size limit in this build";
  dir.Write("Hscore.kvx", File(Ten()));
  g.LevelPoints = 99999;
  ::testing::internal::CaptureStderr();
  {
    // The disk fills part way through the new table, even for root.
    const testing::FileSizeLimit full(100);
    g.SaveHighScore();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("les scores ne sont pas enregistrés"), std::string::npos);
  EXPECT_EQ(dir.Read("Hscore.kvx"), File(Ten()));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hscore.kvx"});
  // The table in memory takes the new line even though the file could not.
  EXPECT_EQ(g.HighScoreLines[1], HighScoreLine(99999, "Joueur 1", 4));
}

TEST_F(SaveFixture, AnInterruptedSaveLeavesTheOldTable) {
  dir.Write("Hscore.kvx", File(Ten()));
  // A save cut short leaves only its temporary file behind; the table is whole and is read.
  dir.Write("Hscore.kvx.tmp", "          99999..");
  g.LevelPoints = 1;
  // One point ranks below all ten, so a 99999 in the result could only have come from the
  // temporary file.
  g.SaveHighScore();
  EXPECT_EQ(dir.Read("Hscore.kvx"), File(Ten()));
  EXPECT_EQ(g.HighScoreCount, 10);
}

}  // namespace
}  // namespace korvalin
