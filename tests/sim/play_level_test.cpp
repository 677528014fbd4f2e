/*
 * Plays whole levels through the simulator in a temporary program folder. The fixture first writes
 * placeholder pictures, then each test adds its level files and drives the game with short
 * scripts. State stays in the `SimRunner` between scripts, so a test can stop at a chosen frame,
 * check the game's fields and carry on from there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/level_parse.h"
#include "display/catalogue.h"
#include "sim_runner.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// A program folder made for the test: every picture as a plain grey bitmap of the size the
// rules expect, and the levels each test writes.
class PlayPack : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (std::string("korvalin-playpack-") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is named after the test, so an interrupted earlier run may have left one under
    // the same name.
    fs::remove_all(dir);
    auto picture = [this](std::string name, Sheet sheet) {
      for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(c));
      // The leading separator has to go: joining `dir` with a path that starts with a slash would
      // drop `dir` and point at the root.
      const fs::path p = dir / name.substr(1);
      fs::create_directories(p.parent_path());
      const SurfaceSize size = NullDisplay::ExpectedSize(sheet);
      std::ofstream(p, std::ios::binary) << SolidBmp(size.w, size.h, 0x808080);
    };
    for (const CatalogueEntry& e : Catalogue()) picture(e.file, e.sprite.sheet);
    picture("\\textures\\debut.bmp", Sheet::SurfStart);
    fs::create_directories(dir / "niveaux");
    fs::create_directories(dir / "fonds");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Writes niveaux/niv00001.bri for number 1: a background line and a music line, then `bricks`,
  // which holds three lines per brick: x, y and type.
  void Level(int number, const std::string& bricks) {
    char name[32];
    std::snprintf(name, sizeof name, "niv%05d.bri", number);
    std::ofstream(dir / "niveaux" / name, std::ios::binary)
        << "&H402000\r\nmusiques\\absent.mid\r\n"
        << bricks;
  }
  // Runs one script on a simulator that may already be in play and returns its status. It uses
  // EXPECT because gtest's ASSERT macros only work in functions returning void.
  int Run(SimRunner& sim, const std::string& script, std::string* out = nullptr) {
    std::istringstream in(script);
    std::ostringstream o, err;
    const int status = sim.Run(in, o, err);
    EXPECT_EQ(err.str(), "");
    if (out) *out = o.str();
    return status;
  }
  fs::path dir;
};

TEST_F(PlayPack, AServedBallClearsALevelAndTheNextOneLoads) {
  // The ball leaves the paddle at (371, 553) moving (3, −6) and meets the brick from below
  // on its 56th step.
  Level(1, "520\r\n200\r\n12\r\n");
  Level(2, "100\r\n100\r\n5\r\n200\r\n100\r\n22\r\n");
  SimRunner sim(dir, 1);
  std::string dump;
  // The run stops one step short of the strike: after 55 steps the ball is at y = 553 - 330 = 223,
  // and the brick must still be alive.
  ASSERT_EQ(Run(sim, "start\nset HazardMinLives 10\nmouse 340\nframes 1\nclick\nframes 55\n"), 0);
  Game& g = sim.game;
  EXPECT_EQ(g.LevelNumber, 1);
  EXPECT_EQ(g.Bricks[0].Alive, kTrue);
  EXPECT_EQ(g.Ball.Y, 553 - 6 * 55);
  const auto before = sim.clock.NowMs();

  ASSERT_EQ(Run(sim, "frames 1\n"), 0);  // the strike, the transition
  EXPECT_EQ(g.Bricks[0].Alive, kFalse);
  EXPECT_FALSE(g.LevelLoaded);
  EXPECT_EQ(g.LevelNumber, 2);
  EXPECT_EQ(g.BankedPoints, 12);
  // The transition passes on the simulator's own clock, so its four seconds are measured there,
  // all within this single frame.
  EXPECT_GE(sim.clock.NowMs() - before, 4000u);
  EXPECT_EQ(g.BallHeld, kTrue);

  ASSERT_EQ(Run(sim, "frames 1\ndump\n", &dump), 0);  // the next level loads
  EXPECT_TRUE(g.LevelLoaded);
  EXPECT_EQ(g.BrickCount, 2);
  // The total is the sum of the two bricks of level 2, 5 + 22 = 27, while the score still carries
  // the 12 points of level 1.
  EXPECT_EQ(g.LevelTotal, 27);
  EXPECT_EQ(g.LevelPoints, 0);
  EXPECT_EQ(g.Score, 12);
  EXPECT_NE(dump.find("\"LevelNumber\":2,"), std::string::npos);
  EXPECT_NE(dump.find("\"Score\":12,"), std::string::npos);
  EXPECT_NE(dump.find("\"sprite\":\"SurfBrick\",\"slot\":22"), std::string::npos);
}

TEST_F(PlayPack, TheComputerClearsALevelByItself) {
  std::string row;
  // Bricks sit 44 apart from x = 20 to x = 724, the last place where x + 44 stays within 780. That
  // makes 17 bricks of 12 points, 204 in all.
  for (int x = 20; x + 44 <= 780; x += 44) row += std::to_string(x) + "\r\n120\r\n12\r\n";
  Level(1, row);
  Level(2, "100\r\n100\r\n5\r\n");
  SimRunner sim(dir, 1);
  ASSERT_EQ(Run(sim, "start\nset HazardMinLives 10\nframes 1\nkey F2\n"), 0);
  Game& g = sim.game;
  // Plays in slices of 100 frames and stops soon after the level changes; the cap of 20,000 frames
  // keeps a stuck game from looping forever.
  for (int n = 0; n < 200 && g.LevelNumber == 1; ++n) ASSERT_EQ(Run(sim, "frames 100\n"), 0);
  EXPECT_EQ(g.LevelNumber, 2);
  EXPECT_EQ(g.BankedPoints, 17 * 12);
  EXPECT_EQ(g.Lives, 5);
}

}  // namespace
}  // namespace korvalin
