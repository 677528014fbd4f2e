/*
 * Loads level files from a test folder through LoadLevel and checks what the game then holds,
 * draws or reports. The fixture's helpers write the level, message, picture and music files; a
 * test then loads and looks at the game's fields, the test display, the music log or the text of
 * the GameError. Arrays such as BrickX, BrickCode and LetterText count from 1, while the Bricks
 * records count from 0, so BrickX[1] and Bricks[0] belong to the same brick.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "play/play_fixture.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// Both folders and one background, ciel.bmp, are there before a test begins, so a test adds just
// the level and whatever else it is about.
class LevelLoadTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    fs::create_directories(dir / "niveaux");
    fs::create_directories(dir / "Fonds");
    Write("Fonds/ciel.bmp", "not read by the test display");
  }
  void Write(const std::string& relative, const std::string& bytes) {
    fs::create_directories((dir / relative).parent_path());
    // Binary mode keeps the CR LF ends as given, and the temporary stream closes at the end of the
    // statement, so the bytes are written out before a load reads them.
    std::ofstream(dir / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) {
    std::ifstream in(dir / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A level file: background, music, then x, y, code per brick, CR LF line ends.
  void Level(int number, const std::string& background, const std::vector<double>& bricks) {
    std::string text = background + "\r\nmusiques\\niveau.mid\r\n";
    for (double v : bricks) {
      std::ostringstream n;
      // A stream writes 100 as 100 and 40.5 as 40.5, where std::to_string would add trailing
      // zeros.
      n << v;
      text += n.str() + "\r\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", number);
    Write(name, text);
  }
  // Runs a real load, so calling it twice loads twice. Exceptions other than GameError pass
  // through and fail the test.
  std::string LoadError() {
    try {
      g.LoadLevel();
    } catch (const GameError& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(LevelLoadTest, LoadsTheBricksAndTheirTotal) {
  Level(1, "ciel.bmp", {100, 40.5, 22, 300, 60, 5, 400, 80, 13});
  g.LevelNumber = 1;
  const auto before = tg.clock.NowMs();
  g.LoadLevel();
  EXPECT_TRUE(g.LevelLoaded);
  EXPECT_EQ(g.BrickCount, 3);
  EXPECT_EQ(g.BrickX[1], 100);
  EXPECT_EQ(g.BrickY[1], 40.5);
  EXPECT_EQ(g.BrickCode[3], 13);
  EXPECT_EQ(g.LevelTotal, 27);  // 22 + 5; the gear brick counts nothing
  EXPECT_EQ(g.MusicFile, "musiques\\niveau.mid");
  EXPECT_FALSE(g.HasLetters);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Bricks[i].Alive, kTrue);
  // Loading must take at least two seconds on the test's clock.
  EXPECT_GE(tg.clock.NowMs() - before, 2000u);
  EXPECT_TRUE(tg.display.HasSurface({Sheet::SurfBackground}));
  // The title line is shown with the loading screen.
  const auto& shown = tg.display.LastFrameDraws();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "Korvalin v1.0 Préview");
}

TEST_F(LevelLoadTest, AMissingLevelFallsBackToLevelOne) {
  Level(1, "ciel.bmp", {100, 40, 7});
  g.LevelNumber = 3;
  g.LoadLevel();
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_EQ(g.BrickCode[1], 7);

  fs::remove(dir / "niveaux" / "niv00001.bri");
  // The fallback above set the number to 1, so it has to be set to 3 again.
  g.LevelNumber = 3;
  // With level one gone too, the error names the fallback's file, not that of level 3.
  EXPECT_NE(LoadError().find("niv00001.bri"), std::string::npos);
}

TEST_F(LevelLoadTest, AColourBackgroundIsWrittenToTempBmpAndLoaded) {
  Write("Fonds/temp.bmp", "an older picture");
  Level(1, "255", {100, 40, 7});
  g.LoadLevel();
  const std::string bmp = Read("Fonds/temp.bmp");
  ASSERT_EQ(bmp.size(), 54u + 800 * 600 * 3);
  // Colour 255 is 0x0000FF with red in the low byte; a bitmap stores blue, green, red, so the FF
  // comes third.
  EXPECT_EQ(bmp.substr(54, 3), std::string("\0\0\xFF", 3));  // pure red
  EXPECT_TRUE(tg.display.HasSurface({Sheet::SurfBackground}));

  // A bitmap name followed by a blank reads as the colour 0: black.
  Level(1, "ciel.bmp ", {100, 40, 7});
  g.LoadLevel();
  EXPECT_EQ(Read("Fonds/temp.bmp").substr(54, 3), std::string("\0\0\0", 3));
}

TEST_F(LevelLoadTest, BackgroundErrorsEndTheRunNamingTheFile) {
  struct Case {
    const char* line1;
    const char* want;
  } cases[] = {
      {"absent.bmp", "niv00001.bri:1: cannot load the background picture"},
      {"..\\Fonds\\ciel.bmp", "niv00001.bri:1: cannot load the background picture"},
      {"/etc/ciel.bmp", "niv00001.bri:1: cannot load the background picture"},
      {"4294967296", "niv00001.bri:1: colour number too large for 32 bits"},
  };
  // The path with two dots leads back to the existing ciel.bmp and is still refused. 4294967296 is
  // 2 to the power 32, one more than 32 bits hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    Level(1, c.line1, {100, 40, 7});
    EXPECT_NE(LoadError().find(c.want), std::string::npos) << LoadError();
  }
  // The file on disk is ciel.bmp; the level may spell it in any of these cases.
  for (const char* name : {"ciel.bmp", "CIEL.BMP", "Ciel.Bmp"}) {
    Level(1, name, {100, 40, 7});
    EXPECT_EQ(LoadError(), "no error") << name;
  }
}

TEST_F(LevelLoadTest, LevelMusicStaysInsideTheProgramFolder) {
  Write("musiques/niveau.mid", "MThd");
  // Writes the level itself because Level() fixes the music line. The log is cleared before the
  // load, so an entry starting with "open " comes from this load.
  auto opened = [this](const std::string& line2) {
    Write("niveaux/niv00001.bri", "ciel.bmp\r\n" + line2 + "\r\n100\r\n40\r\n7\r\n");
    g.musicLog.clear();
    g.LoadLevel();
    bool open = false;
    for (const std::string& m : g.musicLog) open = open || m.rfind("open ", 0) == 0;
    return open;
  };
  EXPECT_TRUE(opened("musiques\\niveau.mid"));
  // The same file reached from outside the folder, or by an absolute path: silence.
  EXPECT_FALSE(opened("..\\" + dir.filename().string() + "\\musiques\\niveau.mid"));
  EXPECT_FALSE(opened((dir / "musiques" / "niveau.mid").string()));
  // The field keeps the refused path as written; only the opening is withheld.
  EXPECT_EQ(g.MusicFile, (dir / "musiques" / "niveau.mid").string());
}

TEST_F(LevelLoadTest, ThreeHundredBricksLoadAndTheNextFails) {
  std::vector<double> bricks;
  for (int i = 0; i < 300; ++i) bricks.insert(bricks.end(), {double(i), 40, 1});
  Level(1, "ciel.bmp", bricks);
  g.LoadLevel();
  EXPECT_EQ(g.BrickCount, 300);
  EXPECT_EQ(g.LevelTotal, 300);

  bricks.insert(bricks.end(), {1, 40, 1});
  Level(1, "ciel.bmp", bricks);
  EXPECT_NE(LoadError().find("niv00001.bri:903: more than 300 bricks"), std::string::npos);
}

TEST_F(LevelLoadTest, AMessageFileHidesLettersBehindBricks) {
  Level(2, "ciel.bmp", {100, 40, 20, 200, 40, 20});
  // Groups of x, y and letter follow the order of the bricks. The letter is trimmed and put in
  // capitals, and an empty one is allowed: one real letter is enough for HasLetters.
  Write("niveaux/mes00002.niv", "110\r\n50\r\n e \r\n210\r\n50\r\n\r\n");
  g.LevelNumber = 2;
  g.LoadLevel();
  EXPECT_TRUE(g.HasLetters);
  EXPECT_EQ(g.LetterText[1], "E");
  EXPECT_EQ(g.LetterText[2], "");

  g.NewGameSetup();  // the next level starts without letters
  // Both letters are blank, so the message file counts as having none.
  Write("niveaux/mes00002.niv", "110\r\n50\r\n\r\n210\r\n50\r\n   \r\n");
  g.LoadLevel();
  EXPECT_FALSE(g.HasLetters);

  Write("niveaux/mes00002.niv", "110\r\n50\r\nA\r\n");
  EXPECT_NE(LoadError().find("mes00002.niv:4: missing letter x line of brick 2"),
            std::string::npos);
}

TEST_F(LevelLoadTest, BricksAreDrawnRoundedAndByTheirCode) {
  Level(1, "ciel.bmp", {10.5, 40, 5, 11.5, 100.5, 25, 200, 60, 13, 300, 60, 22, 790, 60, 3});
  g.LoadLevel();
  // The brick of code 22 at x 300 is broken, which keeps it out of the draws below.
  g.Bricks[3].Alive = kFalse;
  // Closes the frame that loading left open, so the draws counted below are those of DrawBricks.
  tg.display.Present();
  // With these two timer settings the gear brick is expected from slot 3.
  g.SetTimer(TimerId::Brique_Bouge1, false);
  g.SetTimer(TimerId::Brique_Bouge3, true);
  g.DrawBricks();
  g.Present();
  // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12 and 100.5 gives 100.
  EXPECT_EQ(g.Bricks[0].X, 10);
  EXPECT_EQ(g.Bricks[1].X, 12);
  EXPECT_EQ(g.Bricks[1].Y, 100);
  EXPECT_EQ(g.Bricks[3].X, 300);  // records follow even for broken bricks
  const auto& draws = tg.display.LastFrameDraws();
  // Code 25 is never drawn; the brick past the right edge is not drawn either.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].sprite.sheet, Sheet::SurfBrick);
  EXPECT_EQ(draws[0].sprite.slot, 5);
  EXPECT_EQ(draws[0].x, 10);
  EXPECT_EQ(draws[1].sprite.sheet, Sheet::SurfGear);
  EXPECT_EQ(draws[1].sprite.slot, 3);

  g.LevelLoaded = false;  // gear bricks show only while the level is loaded
  g.DrawBricks();
  g.Present();
  EXPECT_EQ(tg.display.LastFrameDraws().size(), 1u);
}

}  // namespace
}  // namespace korvalin
