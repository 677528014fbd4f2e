// Replays of whole games through the real game code: the golden replays end where they always
// did, a drift stops at its pass, and a replay reads and writes nothing of the player's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/headless/headless_game.h"
#include "replay/kept.h"
#include "replay/player.h"
#include "replay/snapshot.h"
#include "sim_runner.h"
#include "support/temp_dir.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Any change of the rules that alters one of these games fails here on purpose: see
// tests/replays/record.sh for recording them again.
TEST(GoldenReplays, EndWhereTheyWereRecordedToEnd) {
  std::ifstream expected(fs::path(KORVALIN_REPLAYS) / "expected.txt");
  std::string name, rest;
  int count = 0;
  while (expected >> name && std::getline(expected, rest)) {
    SCOPED_TRACE(name);
    std::ostringstream out, err;
    EXPECT_EQ(ReplayHeadless(KORVALIN_PROGRAM_DIR, {}, fs::path(KORVALIN_REPLAYS) / name,
                             std::nullopt, out, err),
              0)
        << err.str();
    EXPECT_EQ(" " + out.str(), rest + "\n");
    EXPECT_EQ(err.str(), "");
    ++count;
  }
  EXPECT_GE(count, 4);
}

// Plays a script in a program folder of its own, recording its games to `file`.
void Record(const fs::path& data, const fs::path& file, const std::string& script) {
  SimRunner sim(data, 11);
  std::istringstream in("record " + file.string() + "\n" + script);
  std::ostringstream out, err;
  ASSERT_EQ(sim.Run(in, out, err), 0) << err.str();
}

const char* kShortGame =
    "start Ann\nframes 130\nmouse 200\nclick\nframes 200\nmouse 600\n"
    "frames 100\n";

// A recorded game played back headless on `data`, through a display that keeps its drawing.
struct Playback {
  Playback(const fs::path& data, const replay::Replay& r)
      : input(r),
        headless(1, {.display = &display, .input = &input, .clockMusic = true}),
        player(On(headless.game, data), r, input) {}
  static Game& On(Game& game, const fs::path& data) {
    game.AppPath = data;
    return game;
  }
  SoftDisplay display;
  replay::ReplayInput input;
  HeadlessGame headless;
  replay::Player player;
};

// An arrow held down when a game begins still steers it in keyboard mode: the start record
// carries the keys that are down, so the replay steers as the game did.
TEST(Replays, AnArrowHeldAcrossANewGameReplaysWithoutDrift) {
  const char* keyboard = "start Ann\nkey F3\nkeydown Right\nframes 20\n";
  struct Case {
    const char* what;
    std::string script;
    bool emptyFirstLevel;
    const char* ending;
  } cases[] = {
      {"F7",
       std::string(keyboard) + "key F7\nframes 30\nkey Space\nframes 300\nkeyup Right\nframes 60\n",
       false, "level 1"},
      {"Escape after a game over",
       std::string(keyboard) + "set Lives -1\nset GameOver true\nframes 5\nkey Escape\nframes "
                               "30\nkey Space\nframes 300\n"
                               "keyup Right\nframes 60\n",
       false, "level 1"},
      // Level 1 holds a gear brick only, worth nothing: it is cleared at once and level 2 loads
      // with the arrow down.
      {"a level change",
       std::string(keyboard) + "key F7\nframes 30\nkey Space\nframes 400\nkeyup Right\nframes 60\n",
       true, "level 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempPack pack(KORVALIN_PROGRAM_DIR);
    if (c.emptyFirstLevel)
      pack.Write("niveaux/niv00001.bri",
                 "&H400000\r\nmusiques\\piste1.ogg\r\n400\r\n100\r\n13\r\n");
    const fs::path file = pack.dir() / "held.kvr";
    Record(pack.dir(), file, c.script);
    std::ostringstream out, err;
    EXPECT_EQ(ReplayHeadless(pack.dir(), {}, file, std::nullopt, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find(c.ending), std::string::npos) << out.str();
  }
}

TEST(Replays, ADriftStopsAtItsPassWithBothValues) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  const fs::path file = pack.dir() / "game.kvr";
  Record(pack.dir(), file, kShortGame);
  std::string why;
  const auto r = replay::Load(file, KORVALIN_VERSION, replay::LevelsFolder(pack.dir()), why);
  ASSERT_TRUE(r) << why;

  Playback playback(pack.dir(), *r);
  Game& game = playback.headless.game;
  replay::Player& player = playback.player;
  ASSERT_EQ(player.Start(), "");
  for (int i = 0; i < 100; ++i) ASSERT_EQ(player.Step(), replay::Player::Status::Playing);
  game.BankedPoints += 1000;  // what a changed rule would do
  auto status = replay::Player::Status::Playing;
  while (status == replay::Player::Status::Playing) status = player.Step();
  EXPECT_EQ(status, replay::Player::Status::Drifted);
  EXPECT_EQ(player.Passes(), 120u);
  EXPECT_NE(player.Message().find("drifted at pass 120: recorded checksum "), std::string::npos)
      << player.Message();
  EXPECT_NE(player.Message().find(", replayed "), std::string::npos) << player.Message();
  EXPECT_NE(player.Message().find(", score 10"), std::string::npos) << player.Message();
}

// The game-over screen's font stays for the next game's head-up row; a replay of that next game
// begins with it too, and draws its head-up row as the game did.
TEST(Replays, TheFontAGameOverLeftDrawsTheNextGamesHeadUpRowInItsReplay) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  const fs::path file = pack.dir() / "next.kvr";
  Record(pack.dir(), file,
         "start Ann\nframes 20\nset Lives -1\nset GameOver true\nframes 5\nkey Escape\n"
         "frames 30\nclick\nframes 60\n");
  std::string why;
  const auto r = replay::Load(file, KORVALIN_VERSION, replay::LevelsFolder(pack.dir()), why);
  ASSERT_TRUE(r) << why;

  Playback playback(pack.dir(), *r);
  replay::Player& player = playback.player;
  ASSERT_EQ(player.Start(), "");
  for (int i = 0; i < 40; ++i) ASSERT_EQ(player.Step(), replay::Player::Status::Playing);
  int texts = 0;
  for (const DrawRecord& d : playback.display.LastFrameDraws()) {
    if (!d.isText) continue;
    EXPECT_EQ(d.font, "Courier New") << d.text;
    ++texts;
  }
  EXPECT_GT(texts, 0);
}

TEST(Replays, OtherLevelsOrAnotherVersionAreRefused) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  const fs::path file = pack.dir() / "game.kvr";
  Record(pack.dir(), file, kShortGame);
  std::string why;
  EXPECT_FALSE(replay::Load(file, "0.9", replay::LevelsFolder(pack.dir()), why));
  EXPECT_EQ(why, "enregistré avec Korvalin " KORVALIN_VERSION ", ce jeu est Korvalin 0.9");
  pack.Write("niveaux/mes00027.niv", "\r\n");
  EXPECT_FALSE(replay::Load(file, KORVALIN_VERSION, replay::LevelsFolder(pack.dir()), why));
  EXPECT_NE(why.find("enregistré avec d'autres niveaux"), std::string::npos) << why;
  std::ostringstream out, err;
  EXPECT_EQ(ReplayHeadless(pack.dir(), {}, file, std::nullopt, out, err), 1);
  EXPECT_NE(err.str().find("game.kvr: enregistré avec d'autres niveaux"), std::string::npos);
}

// A game on a level set names its set: the replay finds the set by itself, or where the viewer
// says it has moved, and is refused against the game's own levels.
TEST(Replays, AGameOnALevelSetReplaysWithItsSet) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  testing::TempDir set;
  set.Write("niveaux/niv00001.bri", "&H400000\r\n\r\n200\r\n100\r\n4\r\n300\r\n100\r\n22\r\n");
  const fs::path file = pack.dir() / "set.kvr";
  {
    SimRunner sim(pack.dir(), 11);
    sim.game.LevelSetPath = set.path();
    std::istringstream in("record " + file.string() +
                          "\nstart Ann\nframes 130\nkey F2\nframes 600\n");
    std::ostringstream out, err;
    ASSERT_EQ(sim.Run(in, out, err), 0) << err.str();
  }
  std::ostringstream out, err;
  EXPECT_EQ(ReplayHeadless(pack.dir(), {}, file, std::nullopt, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("score"), std::string::npos) << out.str();

  const fs::path moved = set.path().parent_path() / (set.path().filename().string() + "-moved");
  fs::rename(set.path(), moved);
  std::ostringstream lostOut, lostErr;
  EXPECT_EQ(ReplayHeadless(pack.dir(), {}, file, std::nullopt, lostOut, lostErr), 1);
  EXPECT_NE(lostErr.str().find("enregistré avec d'autres niveaux"), std::string::npos)
      << lostErr.str();
  std::ostringstream movedOut, movedErr;
  EXPECT_EQ(ReplayHeadless(pack.dir(), moved, file, std::nullopt, movedOut, movedErr), 0)
      << movedErr.str();
  EXPECT_EQ(movedOut.str(), out.str());
  fs::rename(moved, set.path());
}

TEST(Replays, ACutReplayPlaysAsFarAsItGoesAndWritesNothing) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  const fs::path file = pack.dir() / "over.kvr";
  Record(
      pack.dir(), file, "start Ann\nframes 130\nmouse 0\n" + [] {
        std::string s;
        for (int i = 0; i < 8; ++i) s += "click\nframes 400\n";
        return s;
      }());
  ASSERT_TRUE(fs::exists(pack.dir() / "Hscore.kvx"));
  fs::remove(pack.dir() / "Hscore.kvx");
  const std::string bytes = ReadAll(file);
  std::ofstream(pack.dir() / "cut.kvr", std::ios::binary) << bytes.substr(0, bytes.size() - 40);

  std::ostringstream out, err;
  EXPECT_EQ(ReplayHeadless(pack.dir(), {}, file, std::nullopt, out, err), 0) << err.str();
  std::ostringstream cutOut, cutErr;
  EXPECT_EQ(ReplayHeadless(pack.dir(), {}, pack.dir() / "cut.kvr", std::nullopt, cutOut, cutErr),
            0);
  EXPECT_NE(cutErr.str().find("cut.kvr: cut short after pass "), std::string::npos) << cutErr.str();
  EXPECT_NE(cutErr.str().find("; played as far as it goes"), std::string::npos);
  // The game over of the replay entered no table and kept no replay.
  EXPECT_FALSE(fs::exists(pack.dir() / "Hscore.kvx"));
  EXPECT_FALSE(fs::exists(pack.dir() / "last.kvr"));
  EXPECT_FALSE(fs::exists(pack.dir() / "Hscore.replays"));
}

TEST(Replays, TopTenReplaysStayWhileTheirLineStays) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  std::string losing = "start Ann\nframes 130\nmouse 0\n";
  for (int i = 0; i < 8; ++i) losing += "click\nframes 400\n";
  // A table of ten better games, and a replay left over from a line no longer there.
  std::string table;
  for (int i = 0; i < 10; ++i)
    table += "         " + std::to_string(900000 + i) + "...........Other ... Niveau  9\r\n";
  pack.Write("Hscore.kvx", table);
  pack.Write("Hscore.replays/0000000000000000.kvr", "old");
  auto play = [&] {
    SimRunner sim(pack.dir(), 3);
    sim.recorder.Attach(sim.game, KORVALIN_VERSION);
    std::vector<replay::Finished> finished;
    sim.recorder.onFinished = [&](const replay::Finished& f) {
      finished.push_back(f);
      std::ostringstream err;
      replay::Keep(sim.game, f, err);
      EXPECT_EQ(err.str(), "");
    };
    std::istringstream in(losing);
    std::ostringstream out, err;
    EXPECT_EQ(sim.Run(in, out, err), 0) << err.str();
    return finished;
  };
  auto finished = play();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].ending.kind, replay::EndKind::GameOver);
  EXPECT_FALSE(finished[0].inTable);
  EXPECT_EQ(ReadAll(pack.dir() / "last.kvr"), finished[0].bytes);
  EXPECT_TRUE(fs::is_empty(pack.dir() / "Hscore.replays"));

  pack.Write("Hscore.kvx", "");
  finished = play();
  ASSERT_TRUE(finished[0].inTable);
  const fs::path kept = replay::TopTenReplay(pack.dir() / "Hscore.kvx", finished[0].tableLine);
  EXPECT_EQ(ReadAll(kept), finished[0].bytes);
  SimRunner finder(pack.dir(), 1);
  std::string why;
  EXPECT_EQ(replay::FindReplay(finder.game, "best", why), kept) << why;
  EXPECT_EQ(replay::FindReplay(finder.game, "last", why), pack.dir() / "last.kvr");

  // Ten better games push it out: its replay goes with its line.
  pack.Write("Hscore.kvx", table);
  finished = play();
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_FALSE(replay::FindReplay(finder.game, "best", why));
  EXPECT_NE(why.find("aucun replay n'est gardé pour la meilleure partie"), std::string::npos)
      << why;
}

}  // namespace
}  // namespace korvalin
