// Live checking: the document in memory gets the findings `korvalin-levels check` gives its
// saved file, with the bricks concerned.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/level_parse.h"
#include "data/text_file.h"
#include "editor/document_check.h"
#include "editor/level_set.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// Checks the document while its file does not exist yet, then saves it and checks the file,
// expecting the same findings in the same order.
TEST(DocumentCheck, FindsWhatTheCheckerFindsInTheSavedFile) {
  testing::TempDir dir;
  dir.Write("fonds/ciel.bmp", SolidBmp(8, 8, 0));
  dir.Write("musiques/air.ogg", "OggS");
  LevelDocument doc;
  doc.background = "ciel.bmp";
  doc.music = "musiques\\air.ogg";
  // Bricks are 44 by 20, so the first covers x 100 to 144 and y 40 to 60, and the second, at (120,
  // 50), overlaps it. The third starts at x 5, left of the wall at 20. The last gives no finding.
  doc.bricks = {MakeBrick(100, 40, 1),  MakeBrick(120, 50, 22), MakeBrick(5, 40, 7),
                MakeBrick(300, 40, 25), MakeBrick(400, 40, 5),  MakeBrick(500, 40, 13)};
  doc.bricks[4].letter = "Q";  // a letter on a brick that is no letter brick
  doc.bricks[4].letterX = FileNumber(400);
  doc.bricks[4].letterY = FileNumber(40);
  const fs::path level = dir.path() / "niveaux" / "niv00001.bri";
  CheckOptions options;
  options.contentFolders = {dir.path()};
  const LevelReport live = CheckDocument(doc, level, options);

  struct Want {
    std::size_t line;
    const char* text;
    // Indexes from 0, while the texts count bricks from 1: "brick 3" is index 2.
    std::vector<std::size_t> bricks;
  } want[] = {
      {6, "brick 2 overlaps brick 1", {0, 1}},
      {9, "brick 3 at (5, 40) is outside the walls", {2}},
      {14, "code 25 has no picture", {3}},
      {15, "letter Q of brick 5 never shows", {4}},
  };
  ASSERT_EQ(live.findings.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(live.findings[i].line, want[i].line);
    const std::string text = live.findings[i].Text(testing::English());
    EXPECT_NE(text.find(want[i].text), std::string::npos) << text;
    EXPECT_EQ(live.findings[i].bricks, want[i].bricks);
  }
  EXPECT_EQ(live.bricks, 6u);
  EXPECT_EQ(live.total, doc.Total());
  // The brick of code 13 is left out of the total, which is 60 and not 73.
  EXPECT_EQ(live.total, 1 + 22 + 7 + 25 + 5);

  // One body of checks: the file saved from the document gets the same findings.
  fs::create_directories(level.parent_path());
  // An empty string means success. The folder has to be made first, as nothing before this has
  // created niveaux.
  ASSERT_EQ(WriteLevelDocument(doc, level), "");
  const LevelReport saved = CheckLevel(level, options);
  ASSERT_EQ(saved.findings.size(), live.findings.size());
  for (std::size_t i = 0; i < saved.findings.size(); ++i)
    EXPECT_EQ(FormatFinding(saved.findings[i]), FormatFinding(live.findings[i]));
}

TEST(DocumentCheck, ANewLevelPlaysAndPassesTheCheckerAsSoonAsItIsMade) {
  testing::TempDir dir;
  const fs::path set = dir.path() / "Essai";
  ASSERT_EQ(CreateEmptySet(set), "");
  const fs::path level = set / "niveaux" / "niv00001.bri";
  CheckOptions options;
  options.contentFolders = {set, KORVALIN_PROGRAM_DIR};
  const LevelReport r = CheckLevel(level, options);
  std::string all;
  for (const Finding& f : r.findings) all += FormatFinding(f) + "\n";
  EXPECT_TRUE(r.Clean()) << all;
  EXPECT_EQ(r.bricks, 1u);
  // The game's own reader takes it.
  const auto lines = ReadTextLines(level);
  ASSERT_TRUE(lines);
  ParsedLevel parsed = ParseLevelHeader(*lines, level.string());
  EXPECT_NO_THROW(ParseLevelBricks(parsed, *lines, level.string(), nullptr, ""));
  // A level added to the set later starts the same way.
  std::string why;
  auto opened = LevelSet::Open(set, false, why);
  ASSERT_TRUE(opened) << why;
  // Index 1 is just past the set's only level, so the new level goes at the end.
  ASSERT_EQ(opened->NewLevel(1), "");
  EXPECT_EQ(opened->ReadLevel(1).doc, NewLevelDocument());
  EXPECT_TRUE(opened->ReadLevel(1).faults.empty());
}

TEST(DocumentCheck, LoaderFaultsNameTheirBrick) {
  LevelDocument doc;
  // One brick more than the limit of 300. x runs from 20 to 680, inside the walls, but the places
  // repeat every 16 bricks, so many overlap.
  for (int i = 0; i < 301; ++i) doc.bricks.push_back(MakeBrick(20 + i % 16 * 44, 40, 13));
  doc.bricks[7].y = FileNumber::FromText("1e99");
  CheckOptions options;
  options.checkName = false;
  const LevelReport r = CheckDocument(doc, "niv00001.bri", options);
  ASSERT_FALSE(r.findings.empty());
  // The loader's fault is expected last, after what the other checks report. Both faults are
  // present here, yet brick index 7 is named, since it is met before the limit.
  const Finding& f = r.findings.back();
  EXPECT_NE(f.Text(testing::English()).find("position out of range: the game would stop here"),
            std::string::npos)
      << f.Text(testing::English());
  EXPECT_EQ(f.bricks, std::vector<std::size_t>{7});

  // With the position mended only the count is left to stop the loader, and index 300 is the 301st
  // brick, the first one too many.
  doc.bricks[7].y = FileNumber(40);
  const LevelReport full = CheckDocument(doc, "niv00001.bri", options);
  EXPECT_NE(full.findings.back().Text(testing::English()).find("more than 300 bricks"),
            std::string::npos);
  EXPECT_EQ(full.findings.back().bricks, std::vector<std::size_t>{300});
}

}  // namespace
}  // namespace korvalin
