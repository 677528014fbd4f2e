// Whole games on a level set through the simulator: levels from the set, pictures and music
// from the set when it has them and from the game otherwise, the set's own top-10 table, a
// short set's cycle, and a faulty level of a set ending the run like one of the game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "data/high_scores.h"
#include "data/level_parse.h"
#include "data/level_sets.h"
#include "sim_runner.h"
#include "support/temp_dir.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

class LevelSetPlay : public ::testing::Test {
 protected:
  LevelSetPlay() : pack(KORVALIN_PROGRAM_DIR) {
    // Level 1: a background and a piece only the set has, a row of bricks the computer
    // clears. Level 2: a background and a piece of the game's own.
    std::string row;
    for (int x = 20; x + 44 <= 780; x += 44) row += std::to_string(x) + "\r\n120\r\n12\r\n";
    set.Write("niveaux/niv00001.bri", "propre.bmp\r\nmusiques\\theme.ogg\r\n" + row);
    set.Write("fonds/propre.bmp", SolidBmp(800, 600, 0x00C000));
    set.Write("musiques/theme.ogg", pack.Read("musiques/piste1.ogg"));
    set.Write("niveaux/niv00002.bri", "galaxie.bmp\r\nmusiques\\piste2.ogg\r\n" + row);
    pack.Write("Hscore.kvx", kDefaultTable);
  }

  Outcome Run(const std::string& script) {
    if (!sim) {
      sim = std::make_unique<SimRunner>(pack.dir(), 5);
      sim->game.LevelSetPath = set.path();
    }
    std::istringstream in(script);
    std::ostringstream out, scriptErr;
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.status = sim->Run(in, out, scriptErr);
    o.err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(scriptErr.str(), "");
    return o;
  }
  bool Opened(const fs::path& file) const {
    const auto& log = sim->game.musicLog;
    return std::find(log.begin(), log.end(), "open " + file.string() + " alias sequence") !=
           log.end();
  }

  // The last ball lost at once: the game-over screen saves the table on its first pass.
  static constexpr const char* kGameOver =
      "start Testeur\nset Lives 0\nset HazardMinLives 10\nframes 1\nclick\nframes 1\n"
      "mouse 18\nset Ball.X 600\nset Ball.Y 590\nset Ball.Dy 6\nframes 3\n";
  static constexpr const char* kDefaultTable = "          99999..........Ancien ... Niveau  4\r\n";

  testing::TempPack pack;
  testing::TempDir set;
  std::unique_ptr<SimRunner> sim;
};

TEST_F(LevelSetPlay, TheComputerPlaysATwoLevelSetRoundToLevelOneAgain) {
  ASSERT_EQ(Run("start\nset HazardMinLives 10\nframes 1\nkey F2\n").status, 0);
  Game& g = sim->game;
  // The levels as each one loads.
  std::vector<std::int32_t> played{g.LevelNumber};
  for (int n = 0; n < 600 && played.size() < 3; ++n) {
    const Outcome o = Run("frames 50\n");
    ASSERT_EQ(o.status, 0) << o.err;
    // Never a level the set does not hold, not even on the loading screen.
    ASSERT_LE(g.LevelNumber, 2);
    if (g.LevelLoaded && g.LevelNumber != played.back()) played.push_back(g.LevelNumber);
  }
  EXPECT_EQ(played, (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_TRUE(Opened(set.path() / "musiques" / "theme.ogg"));
  EXPECT_TRUE(Opened(pack.dir() / "musiques" / "piste2.ogg"));
  EXPECT_FALSE(Opened(pack.dir() / "musiques" / "piste1.ogg"));  // level 1 of the game
  EXPECT_EQ(g.GameOver, kFalse);
  EXPECT_GE(g.BankedPoints, 2 * 17 * 12);
}

TEST_F(LevelSetPlay, TheSetKeepsItsOwnTopTenAndTheGamesTableIsUntouched) {
  const Outcome o = Run(kGameOver);
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(sim->game.HighScoreSaved);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(set.Read("Hscore.kvx"), HighScoreLine(0, "Testeur", 1) + "\r\n");
  EXPECT_EQ(pack.Read("Hscore.kvx"), kDefaultTable);

  // A set folder where the table cannot be written: one line, and the game goes on.
  sim.reset();
  fs::remove(set.path() / "Hscore.kvx");
  fs::create_directories(set.path() / "Hscore.kvx" / "inside");
  const Outcome blocked = Run(kGameOver);
  EXPECT_EQ(blocked.status, 0);
  EXPECT_EQ(std::count(blocked.err.begin(), blocked.err.end(), '\n'), 1) << blocked.err;
  EXPECT_NE(blocked.err.find("les scores ne sont pas enregistrés"), std::string::npos)
      << blocked.err;
  EXPECT_EQ(sim->game.GameOver, kTrue);
  EXPECT_EQ(sim->game.HighScoreCount, 1);
  EXPECT_EQ(pack.Read("Hscore.kvx"), kDefaultTable);
}

TEST_F(LevelSetPlay, AFaultyLevelOfASetEndsTheRunNamingTheSetsFileAndLine) {
  const std::string head = "&H402000\r\nmusiques\\piste1.ogg\r\n";
  struct Case {
    const char* what;
    std::string level;
    std::string names;
  } cases[] = {
      {"a brick without its code", head + "100\r\n40\r\n7\r\n200\r\n40\r\n",
       (set.path() / "niveaux" / "niv00001.bri").string() + ":8: missing code line of brick 2"},
      {"a background neither the set nor the game has", "absent.bmp\r\n\r\n100\r\n40\r\n7\r\n",
       (set.path() / "niveaux" / "niv00001.bri").string() + ":1: cannot load the background"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.reset();
    set.Write("niveaux/niv00001.bri", c.level);
    const Outcome o = Run("start\nframes 5\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.names), std::string::npos) << o.err;
    EXPECT_TRUE(sim->display.Released());
  }
  // Nothing of the player's was lost on the way.
  EXPECT_EQ(pack.Read("Hscore.kvx"), kDefaultTable);
  EXPECT_FALSE(fs::exists(set.path() / "Hscore.kvx"));
}

// A folder where a level file should be: the game is recorded (the levels' digest reads every
// level file as it begins) and comes to that level, which ends the run naming it.
TEST_F(LevelSetPlay, AFolderForALevelFileEndsTheRunNamingIt) {
  const fs::path replay = pack.dir() / "game.kvr";
  for (const int level : {1, 2}) {
    SCOPED_TRACE(level);
    sim.reset();
    const std::string name = "niveaux/niv0000" + std::to_string(level) + ".bri";
    set.Write("niveaux/niv00001.bri", pack.Read("niveaux/niv00001.bri"));
    fs::remove_all(set.path() / name);
    fs::create_directory(set.path() / name);
    const Outcome o = Run("record " + replay.string() +
                          "\nstart\nframes 130\nset LevelPoints 0\nset LevelTotal 0\nframes 600\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(
        o.err.find((set.path() / name).string() + ": cannot read the file (a folder, not a file)"),
        std::string::npos)
        << o.err;
    fs::remove(set.path() / name);
  }
}

}  // namespace
}  // namespace korvalin
