/*
 * Drives the game's start step and single passes on a virtual clock and a display that records its
 * draws, checking what is shown, how long it is held and how the program ends. The Loop tests play
 * from a temporary folder that WriteCatalogue fills, and StartStep has to succeed before Run can
 * play passes. The LoopIdle tests need no files: they set the game's fields and timers by hand and
 * ask whether a paused pass may be skipped.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/tr.h"
#include "display/catalogue.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

using testing::TempDir;
using testing::TestGame;

// A program folder whose pictures are empty files: the display in these tests reads none.
void WriteCatalogue(const TempDir& dir, const std::string& except = "") {
  auto write = [&](std::string name) {
    // `except` is compared before the name is rewritten, so a caller spells it as the catalogue
    // does, with backslashes and the leading one.
    const bool skip = name == except;
    for (char& c : name)
      if (c == '\\') c = '/';
    // One folder, whatever the spelling the catalogue uses for it.
    if (name.rfind("/textures/", 0) == 0) name.replace(1, 8, "Textures");
    // Dropping the leading separator makes the path relative to the folder: \Textures\debut.bmp is
    // written as Textures/debut.bmp.
    if (!skip) dir.Write(name.substr(1), "");
  };
  write("\\Textures\\debut.bmp");
  dir.Write("fonds/fond.bmp", "");
  // The second line names a music file that this folder does not hold.
  dir.Write("niveaux/niv00001.bri", "fond.bmp\r\nmusiques\\absente.mp3\r\n100\r\n100\r\n5\r\n");
  for (const CatalogueEntry& e : Catalogue()) write(e.file);
}

struct Loop : ::testing::Test {
  TempDir dir;
  TestGame tg;
  Game& g = tg.game;
  Loop() { g.AppPath = dir.path(); }
  // Returns -1 when all the passes ran, else the exit status at the first pass that ends the
  // program; -1 keeps a game still running apart from one that ended with 0.
  int Run(int passes) {
    for (int i = 0; i < passes; ++i)
      if (!g.RunPass()) return g.exitStatus;
    return -1;
  }
};

TEST_F(Loop, SetUpShowsTheStartScreenForTwoSecondsThenLoadsTheCatalogue) {
  WriteCatalogue(dir);
  g.StartStep();
  EXPECT_TRUE(g.DisplayReady);
  EXPECT_EQ(tg.clock.NowMs(), 2016u);  // one presented frame, then the 2000 ms pause
  // The start screen is still the last frame presented, so loading the pictures put nothing over
  // it.
  const auto& start = tg.display.LastFrameDraws();
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(start[0].sprite.sheet, Sheet::SurfStart);
  EXPECT_EQ(start[1].sprite.sheet, Sheet::SurfFrame);
  EXPECT_EQ(start[2].text, "Initialisation...");
  EXPECT_EQ(start[2].font, "Verdana");
  EXPECT_TRUE(tg.display.HasSurface({Sheet::SurfGameOver}));
  EXPECT_TRUE(tg.display.HasSurface({Sheet::SurfStar2, 4}));
  EXPECT_EQ(Catalogue().size(), 252u);
}

TEST_F(Loop, TheStartPictureIsTheLanguagesOwnElseTheFrenchOne) {
  const Translations english{"en", {}};
  struct Case {
    const Translations* language;
    bool french, inEnglish;  // the files the folder has
    const char* picked;      // empty: none, the French one named missing
  };
  const Case cases[] = {{nullptr, true, true, "Textures/debut.bmp"},
                        {&english, true, true, "Textures/en/debut.bmp"},
                        {&english, true, false, "Textures/debut.bmp"},
                        {&english, false, true, "Textures/en/debut.bmp"},
                        {nullptr, false, true, ""},
                        {&english, false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language ? "en " : "fr ") + (c.french ? "fr+" : "") +
                 (c.inEnglish ? "en" : ""));
    // A new folder for each case, so that no picture of an earlier one can be picked.
    TempDir folder;
    if (c.french) folder.Write("Textures/debut.bmp", "");
    if (c.inEnglish) folder.Write("Textures/en/debut.bmp", "");
    g.AppPath = folder.path();
    SetLanguage(c.language);
    if (*c.picked != '\0') {
      EXPECT_EQ(g.StartPicture(), folder.path() / c.picked);
    } else {
      try {
        g.StartPicture();
        ADD_FAILURE() << "no picture, and none named missing";
      } catch (const GameError& e) {
        // The first letter is left out so that Textures and textures both match.
        const std::string what = e.what();
        EXPECT_NE(what.find("extures/debut.bmp"), std::string::npos) << what;
      }
    }
  }
  // The language outlives the fixture; the tests that follow expect French texts.
  SetLanguage(nullptr);
}

TEST_F(Loop, AMissingPictureEndsTheProgramQuietlyNamingTheFile) {
  WriteCatalogue(dir, "\\Textures\\explose4.bmp");
  ::testing::internal::CaptureStderr();
  try {
    g.StartStep();
    FAIL() << "the program should have ended";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("explose4.bmp"), std::string::npos) << err;
  EXPECT_TRUE(tg.display.Released());
  // One newline: the user gets a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(Loop, AFailureInsideAPassRunsTheEndSequenceAndExitsWithOne) {
  WriteCatalogue(dir);
  g.StartStep();
  // A good pass first, so that the failure below belongs to the pass and not to the set-up.
  ASSERT_EQ(Run(1), -1);
  const std::uint32_t before = tg.clock.NowMs();
  g.Lives = 32767;  // one more ball overflows its 16-bit field
  ::testing::internal::CaptureStderr();
  // The two add up to 2147483648, one more than a signed 32-bit number holds, and the message has
  // to name Score.
  g.BankedPoints = 2147483647;
  g.LevelPoints = 1;
  EXPECT_EQ(Run(1), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("overflow of Score"), std::string::npos) << err;
  // The end screen was presented and held for a second before the display was released.
  EXPECT_GE(tg.clock.NowMs() - before, 1000u);
  EXPECT_TRUE(tg.display.Released());
  // Once ended, the game refuses further passes.
  EXPECT_FALSE(g.RunPass());
}

TEST_F(Loop, ClosingTheWindowEndsAtTheNextEventPoint) {
  WriteCatalogue(dir);
  g.StartStep();
  ASSERT_EQ(Run(2), -1);
  const auto frames = tg.display.FramesPresented();
  tg.input.Queue(InputKind::CloseRequested);
  // Closing the window is a normal end, status 0, where a failure gives 1.
  EXPECT_EQ(Run(1), 0);
  EXPECT_EQ(tg.display.FramesPresented(), frames);  // no end screen
}

TEST_F(Loop, FrameRateIsMeasuredOverTenCountedPasses) {
  WriteCatalogue(dir);
  g.StartStep();
  // 10000 / 166 is 60.2 and 10000 / 167 is 59.9, so both round to 60.
  ASSERT_EQ(Run(11), -1);
  // 60 passes per second of virtual time: ten passes take 166 or 167 ms.
  EXPECT_EQ(g.Fps, 60);
  g.ShowFps = kFalse;
  const auto count = g.FpsFrameCount;
  ASSERT_EQ(Run(5), -1);
  EXPECT_EQ(g.FpsFrameCount, count);
}

TEST(LoopIdle, OnlyAStillPauseScreenLetsTheWindowWaitForInput) {
  struct Case {
    const char* what;
    std::function<void(Game&)> set;
    bool waits;
  } cases[] = {
      {"paused", [](Game&) {}, true},
      {"playing", [](Game& g) { g.Paused = false; }, false},
      {"game over", [](Game& g) { g.GameOver = kTrue; }, false},
      {"quitting", [](Game& g) { g.QuitRequested = kTrue; }, false},
      {"a new game starting", [](Game& g) { g.restartRequested = true; }, false},
      {"a key still queued",
       [](Game& g) {
         g.pendingInput.push_back({InputKind::KeyDown, 'A'});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame tg;
    tg.StartValues();
    tg.game.gameStarted = true;
    tg.game.Paused = true;
    // Applied last, so each case differs from a started, paused game by its own change alone.
    c.set(tg.game);
    EXPECT_EQ(tg.game.PassWouldRepeat(), c.waits);
  }
}

TEST(LoopIdle, APausedPassRunsWithoutDrawingUnlessATimerItShowsComesDue) {
  TestGame tg;
  Game& g = tg.game;
  tg.StartValues();
  g.gameStarted = true;
  g.Paused = true;
  // Leaves only the timers set below to decide the answers.
  g.timers.AllOff();
  g.SetTimer(TimerId::Brique_Bouge1, true);  // the gear cycle, 100 ms a step
  g.SetTimer(TimerId::Timer36, true);        // the visitor's loop, not drawn while paused
  g.SetTimer(TimerId::Timer_Midi, true);     // the music watchdog draws nothing
  // The gear step is 5 ms away, within the next pass, and still does not count as something to
  // show.
  tg.clock.Advance(95);
  EXPECT_TRUE(g.NextPassWouldRepeat());
  g.SetTimer(TimerId::Timer3, true);  // an explosion's first frame, 100 ms: it shows
  EXPECT_TRUE(g.NextPassWouldRepeat());
  // Timer3 was set at 95 ms and is due at 195. It is now 180 ms, and a pass takes 16 or 17, so the
  // answer must look ahead to the next pass rather than at what is due already.
  tg.clock.Advance(85);
  EXPECT_FALSE(g.NextPassWouldRepeat());
  g.SetTimer(TimerId::Timer3, false);
  EXPECT_TRUE(g.NextPassWouldRepeat());
  g.Paused = false;
  EXPECT_FALSE(g.NextPassWouldRepeat());
}

// A quiet display keeps the last frame: nothing cleared, drawn or presented.
TEST(LoopIdle, AQuietDisplayDrawsAndPresentsNothing) {
  TestGame tg;
  tg.StartValues();
  Display& d = tg.display;
  d.Present();
  const std::uint64_t frames = d.FramesPresented();
  d.SetQuiet(true);
  d.DrawString(10, 10, "Pause");
  d.Present();
  EXPECT_EQ(d.FramesPresented(), frames);
  d.SetQuiet(false);
  d.DrawString(10, 10, "Pause");
  d.Present();
  EXPECT_EQ(d.FramesPresented(), frames + 1);
  // One draw, not two: the text drawn while quiet was dropped, not kept for the next frame.
  ASSERT_EQ(d.LastFrameDraws().size(), 1u);
}

}  // namespace
}  // namespace korvalin
