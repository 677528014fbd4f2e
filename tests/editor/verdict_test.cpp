// The computer's verdict: whole games in virtual time, with and without drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "display/soft_display.h"
#include "editor/play_folder.h"
#include "editor/verdict.h"
#include "platform/headless/drawless_display.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

const fs::path kGame = KORVALIN_PROGRAM_DIR;

LevelDocument Shipped(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "niv%05d.bri", n);
  return ReadLevelDocument(kGame / "niveaux" / name).doc;
}

TEST(HeadlessPlay, WithoutDrawingEndsAsTheDrawnGame) {
  std::string why;
  const auto folder = MakeTempFolder("drawless-test", why);
  ASSERT_TRUE(folder) << why;
  ASSERT_EQ(WritePlayProgramFolder(Shipped(4), kGame, std::nullopt, *folder), "");
  SoftDisplay drawn;
  DrawlessDisplay drawless;
  // Two minutes of play: bricks broken, capsules caught, balls lost on the way.
  const HeadlessPlayEnd a = PlayLevelHeadless(drawn, *folder, 1, 2, 7);
  const HeadlessPlayEnd b = PlayLevelHeadless(drawless, *folder, 1, 2, 7);
  RemoveTempFolder(*folder);
  EXPECT_FALSE(a.failed);
  EXPECT_GT(a.passes, 1000u);
  EXPECT_GT(a.score, 0);
  EXPECT_EQ(a.cleared, b.cleared);
  EXPECT_EQ(a.passes, b.passes);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.levelNumber, b.levelNumber);
  EXPECT_EQ(a.lives, b.lives);
  EXPECT_EQ(a.bricksLeft, b.bricksLeft);
  EXPECT_EQ(a.playMs, b.playMs);
}

TEST(Verdict, OutcomesAndTheirTexts) {
  // A shipped level is cleared, in minutes and seconds of play.
  const Verdict cleared = JudgeLevel(Shipped(1), kGame, std::nullopt);
  ASSERT_EQ(cleared.outcome, Verdict::Outcome::Cleared) << cleared.Text();
  EXPECT_GT(cleared.playMs, 0);
  EXPECT_TRUE(cleared.bricksLeft.empty());
  EXPECT_TRUE(cleared.Text().starts_with("effacé en ")) << cleared.Text();
  EXPECT_TRUE(cleared.Text().ends_with(" s de jeu")) << cleared.Text();

  // A brick no ball reaches: not cleared, and the bricks left are named (gears never are).
  LevelDocument stuck;
  stuck.bricks = {MakeBrick(100, 100, 1), MakeBrick(-300, 100, 5), MakeBrick(300, 100, 13)};
  const Verdict notCleared = JudgeLevel(stuck, kGame, std::nullopt, {.limitMinutes = 1});
  ASSERT_EQ(notCleared.outcome, Verdict::Outcome::NotCleared) << notCleared.Text();
  EXPECT_EQ(notCleared.bricksLeft, std::vector<std::size_t>{1});
  EXPECT_EQ(notCleared.Text(), "pas effacé en 1 min de jeu : 1 brique reste");

  // A level the game refuses is not played.
  const Verdict refused = JudgeLevel(LevelDocument{}, kGame, std::nullopt);
  EXPECT_EQ(refused.outcome, Verdict::Outcome::Failed);
  EXPECT_NE(refused.Text().find("il manque la ligne du x de la brique 1"), std::string::npos)
      << refused.Text();

  Verdict v;
  v.outcome = Verdict::Outcome::Cleared;
  v.playMs = 192400;
  EXPECT_EQ(v.Text(), "effacé en 3 min 12 s de jeu");
}

TEST(Verdict, RunsInTheBackgroundAndStopsWhenCancelled) {
  LevelDocument stuck;
  stuck.bricks = {MakeBrick(-300, 100, 5)};
  VerdictJob job(stuck, kGame, std::nullopt);
  while (job.Progress() == 0 && !job.Done())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  job.Cancel();
  while (!job.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(job.Result().outcome, Verdict::Outcome::Cancelled);
  EXPECT_EQ(job.Progress(), 1);
}

TEST(PlayFolders, TestPlayGetsTheLevelAsItStandsAndTheSetsOwnContent) {
  std::string why;
  const auto set = MakeTempFolder("set-test", why);
  const auto play = MakeTempFolder("play-test", why);
  ASSERT_TRUE(set && play) << why;
  fs::create_directories(*set / "Fonds");
  LevelDocument doc = Shipped(2);
  doc.bricks[0].letter = "K";  // an edit not saved anywhere
  // Level 5 of its set: the game shows it under its number, and after it comes level 1.
  ASSERT_EQ(WriteTestPlaySet(doc, *set, *play, 5), "");
  for (const char* name : {"niv00005.bri", "niv00001.bri"})
    EXPECT_EQ(ReadLevelDocument(*play / "niveaux" / name).doc, doc) << name;
  EXPECT_TRUE(fs::exists(*play / "niveaux" / "mes00005.niv"));
  EXPECT_TRUE(fs::is_symlink(*play / "fonds"));  // the set's own pictures
  EXPECT_FALSE(fs::exists(*play / "musiques"));  // it has no music of its own
  RemoveTempFolder(*play);
  EXPECT_TRUE(fs::exists(*set / "Fonds"));  // links removed, never followed
  RemoveTempFolder(*set);
}

}  // namespace
}  // namespace korvalin
