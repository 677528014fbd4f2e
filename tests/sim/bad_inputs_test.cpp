// Bad files in the program folder and what the game makes of them: silence, a fall-back, or
// the quiet end of the run with one line on standard error; never a crash, never a lost table.
// docs/bad-inputs.md lists these cases; each row there names the test that holds it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "data/high_scores.h"
#include "data/text_file.h"
#include "platform/sdl/sdl_audio.h"
#include "sim_runner.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using testing::TempPack;

struct Outcome {
  int status = -1;
  std::string err;  // what the game wrote on standard error
  int Lines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
};

class BadInputs : public ::testing::Test {
 protected:
  BadInputs() : pack(KORVALIN_PROGRAM_DIR) {}

  // Runs a script on the pack; the game's own failure line is captured with the rest.
  Outcome Run(const std::string& script) {
    if (!sim) sim = std::make_unique<SimRunner>(pack.dir(), 3);
    std::istringstream in(script);
    std::ostringstream out, scriptErr;
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.status = sim->Run(in, out, scriptErr);
    o.err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(scriptErr.str(), "");
    return o;
  }
  // A quiet end: status 1 and one line on standard error that names the file.
  void ExpectQuietEnd(const Outcome& o, const std::string& names) {
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.Lines(), 1) << o.err;
    EXPECT_NE(o.err.find(names), std::string::npos) << o.err;
    EXPECT_TRUE(sim->display.Released());
  }
  void Level(int number, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", number);
    pack.Write(name, text);
  }
  void Remove(const std::string& relative) { ASSERT_TRUE(fs::remove(pack.dir() / relative)); }
  // A sparse file of `bytes` zeros.
  void Huge(const std::string& relative, std::uintmax_t bytes) {
    pack.Write(relative, "");
    fs::resize_file(pack.dir() / relative, bytes);
  }
  static std::string Garbage(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
  }
  static std::string TableOf(int lines) {
    std::string t;
    for (int i = lines; i >= 1; --i) t += HighScoreLine(i * 1000, "Ann", 2) + "\r\n";
    return t;
  }
  Game& game() { return sim->game; }

  // The last ball lost at once: the game-over screen saves the table on its first pass.
  static constexpr const char* kGameOver =
      "start Testeur\nset Lives 0\nset HazardMinLives 10\nframes 1\nclick\nframes 1\n"
      "mouse 18\nset Ball.X 600\nset Ball.Y 590\nset Ball.Dy 6\nframes 3\n";

  TempPack pack;
  std::unique_ptr<SimRunner> sim;
};

TEST_F(BadInputs, AMissingOrDamagedPictureEndsTheRunNamingIt) {
  pack.Unlink("Textures");
  Remove("Textures/ball6.bmp");
  ExpectQuietEnd(Run("start\nframes 5\n"), "ball6.bmp");

  sim.reset();
  pack.Write("Textures/ball6.bmp", "BM" + Garbage(300, 1));
  ExpectQuietEnd(Run("start\nframes 5\n"), "ball6.bmp");

  // The start screen, loaded before the catalogue.
  sim.reset();
  pack.Write("Textures/ball6.bmp", pack.Read("Textures/palette2.bmp"));
  Remove("Textures/debut.bmp");
  ExpectQuietEnd(Run("start\nframes 5\n"), "debut.bmp");
}

TEST_F(BadInputs, LevelFaultsEndTheRunNamingFileAndLine) {
  const std::string head = "&H402000\r\nmusiques\\piste1.ogg\r\n";
  struct Case {
    const char* what;
    std::string level, message;
    const char* names;
  } cases[] = {
      {"a group of two lines", head + "100\r\n40\r\n7\r\n200\r\n40\r\n", "",
       "niv00001.bri:8: missing code line of brick 2"},
      {"a 301st brick", "", "", "niv00001.bri:903: more than 300 bricks"},
      {"a message file short of a group", head + "100\r\n40\r\n7\r\n200\r\n40\r\n5\r\n",
       "10\r\n10\r\nA\r\n", "mes00001.niv:4: missing letter x line of brick 2"},
      {"a colour beyond 32 bits", "4294967296\r\nx.ogg\r\n100\r\n40\r\n7\r\n", "",
       "niv00001.bri:1: colour number too large for 32 bits"},
      {"a background that is not there", "absent.bmp\r\nx.ogg\r\n100\r\n40\r\n7\r\n", "",
       "niv00001.bri:1: cannot load the background picture"},
      {"a damaged background", "damaged.bmp\r\nx.ogg\r\n100\r\n40\r\n7\r\n", "", "damaged.bmp"},
      {"a level file over 16 MB", "", "", "niv00001.bri: cannot read the file"},
      {"an empty level file", "", "", "niv00001.bri:1: missing background line"},
  };
  cases[1].level = head;
  for (int i = 0; i < 301; ++i) cases[1].level += "100\r\n40\r\n7\r\n";
  pack.Write("fonds/damaged.bmp", "BM" + Garbage(2000, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.reset();
    Level(1, c.level);
    if (c.names == std::string("niv00001.bri: cannot read the file"))
      Huge("niveaux/niv00001.bri", (16u << 20) + 1);
    fs::remove(pack.dir() / "niveaux/mes00001.niv");
    if (!c.message.empty()) pack.Write("niveaux/mes00001.niv", c.message);
    ExpectQuietEnd(Run("start\nframes 3\n"), c.names);
  }
}

TEST_F(BadInputs, AMissingLevelFallsBackToLevelOneAndLevelOneMissingEndsTheRun) {
  Remove("niveaux/niv00003.bri");
  ASSERT_EQ(Run("start\nset LevelNumber 3\nframes 3\n").status, 0);
  EXPECT_EQ(game().LevelNumber, 1);
  EXPECT_TRUE(game().LevelLoaded);

  sim.reset();
  Remove("niveaux/niv00001.bri");
  ExpectQuietEnd(Run("start\nset LevelNumber 3\nframes 3\n"), "niv00001.bri");
}

TEST_F(BadInputs, AMissingMessageFileMeansNoLettersAndABinaryOneIsReadAsText) {
  // Level 5 of the pack hides letters.
  ASSERT_TRUE(fs::exists(pack.dir() / "niveaux/mes00005.niv"));
  ASSERT_EQ(Run("start\nset LevelNumber 5\nframes 3\n").status, 0);
  ASSERT_TRUE(game().HasLetters);

  sim.reset();
  Remove("niveaux/mes00005.niv");
  const Outcome o = Run("start\nset LevelNumber 5\nframes 3\nset DemoMode true\nframes 600\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(game().LevelNumber, 5);
  EXPECT_FALSE(game().HasLetters);

  // Bytes of any value: lines of numbers and letters like any other, or a quiet end.
  sim.reset();
  pack.Write("niveaux/mes00005.niv", Garbage(20000, 3));
  const Outcome binary = Run("start\nset LevelNumber 5\nframes 3\nset DemoMode true\nframes 600\n");
  if (binary.status != 0) ExpectQuietEnd(binary, "mes00005.niv");
}

TEST_F(BadInputs, ABinaryLevelFileLoadsAsNumbersOrEndsTheRunQuietly) {
  for (unsigned seed : {4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    sim.reset();
    Level(1, Garbage(5000, seed));
    const Outcome o = Run("start\nframes 3\nset DemoMode true\nframes 300\n");
    if (o.status != 0) ExpectQuietEnd(o, "niv00001.bri");
  }
  // Text that only looks like a level: every line a number, whatever else it holds.
  sim.reset();
  static constexpr char kLooksLikeALevel[] = "\xff\xfe\r\n\0\0\0\r\n1e3\x01\r\n40garbage\r\n7\r\n";
  Level(1, std::string(kLooksLikeALevel, sizeof kLooksLikeALevel - 1));
  ASSERT_EQ(Run("start\nframes 3\n").status, 0);
  EXPECT_EQ(game().BrickCount, 1);
  EXPECT_EQ(game().BrickX[1], 1000);
  EXPECT_EQ(game().BrickY[1], 40);
}

TEST_F(BadInputs, MissingSoundsAndMusicAreSilent) {
  pack.Unlink("sons");
  for (const auto& f : fs::directory_iterator(pack.dir() / "sons")) fs::remove(f.path());
  Level(1, "&H402000\r\nmusiques\\absent.ogg\r\n100\r\n40\r\n7\r\n");
  std::string dump;
  const Outcome o =
      Run("start\nset SoundOn true\nset MusicOn true\nframes 3\nset DemoMode true\nframes 600\n");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_GT(game().Ball.Y, 0);  // the ball was in play, striking walls and bricks
  EXPECT_TRUE(game().soundLog.empty());
  for (const std::string& command : game().musicLog)
    EXPECT_EQ(command.find("absent.ogg"), std::string::npos) << command;
}

TEST_F(BadInputs, DamagedMusicIsSilentAndTheWatchdogCarriesOn) {
  // The mixer's own test holds the damaged WAV: Mixer.TheNewestSoundOnAChannelCutsOffTheOlder...
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlMixer mixer;
  SdlMedia media(mixer);
  const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + Garbage(4000, 7);
  const std::string frames = std::string("\xff\xfb\x90\x00", 4) + Garbage(4000, 8);
  // An Ogg Vorbis piece the game decodes itself: cut short, and with its middle overwritten.
  std::ifstream in(std::string(KORVALIN_FIXTURES) + "/audio/tune.ogg", std::ios::binary);
  const std::string ogg((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(ogg.size(), 8000u);
  const std::string cut = ogg.substr(0, 6000);
  const std::string overwritten = ogg.substr(0, 5000) + Garbage(2000, 10) + ogg.substr(7000);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"damaged.mp3", Garbage(4000, 9)},
               {"damaged.mp3", id3},
               {"damaged.mp3", frames},
               {"damaged.mp3", ""},
               {"damaged.ogg", cut},
               {"damaged.ogg", overwritten},
               {"damaged.ogg", "OggS" + Garbage(4000, 11)}};
  for (const auto& [name, bytes] : files) {
    pack.Write(name, bytes);
    const std::string path = (pack.dir() / name).string();
    media.Send("open " + path + " alias sequence");
    media.Send("play sequence");
    // The watchdog's questions and restarts, a few times over.
    for (int i = 0; i < 3; ++i) {
      media.Send("status sequence position");
      media.Send("seek sequence to start");
      media.Send("play sequence");
    }
    SDL_Delay(50);
    media.Send("close sequence");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(media.Sounding());
  }
}

TEST_F(BadInputs, TheHighScoreFileMissingEmptyBinaryOrHuge) {
  // Missing: created with the one game.
  ASSERT_EQ(Run(kGameOver).status, 0);
  ASSERT_EQ(game().GameOver, kTrue);
  ASSERT_TRUE(game().HighScoreSaved);
  EXPECT_EQ(pack.Read("Hscore.kvx"), HighScoreLine(0, game().PlayerName, 1) + "\r\n");

  // Binary: its lines take part in the sort and the best of them come back byte for byte.
  sim.reset();
  const std::string binary = Garbage(3000, 10);
  pack.Write("Hscore.kvx", binary);
  ASSERT_EQ(Run(kGameOver).status, 0);
  const std::vector<std::string> kept = SplitLines(pack.Read("Hscore.kvx"));
  for (const std::string& line : kept)
    EXPECT_TRUE(line == HighScoreLine(0, game().PlayerName, 1) ||
                binary.find(line) != std::string::npos);
  EXPECT_EQ(kept.size(), std::min<std::size_t>(10, 1 + SplitLines(binary).size()));

  // Over 16 MB: not read, so not written over; the game goes on with the one line.
  sim.reset();
  Huge("Hscore.kvx", (16u << 20) + 1);
  const Outcome o = Run(kGameOver);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.Lines(), 1) << o.err;
  EXPECT_NE(o.err.find("les scores ne sont pas enregistrés"), std::string::npos) << o.err;
  EXPECT_EQ(fs::file_size(pack.dir() / "Hscore.kvx"), (16u << 20) + 1);
  EXPECT_EQ(game().HighScoreCount, 1);
}

// Runs `body` in a child process, its standard error into `err`; returns the child's status.
int InChild(const std::function<int()>& body, std::string& err) {
  char name[] = "/tmp/korvalin-child-XXXXXX";
  const int fd = ::mkstemp(name);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fd, 2);
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    std::fflush(stderr);
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(name);
  err.assign(std::istreambuf_iterator<char>(in), {});
  ::close(fd);
  ::unlink(name);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(BadInputs, AReadOnlyFolderOrAFullDiskKeepsTheOldTable) {
  const std::string table = TableOf(10);
  struct Case {
    const char* what;
    std::function<void()> limit;
    int errLines;  // a read-only folder keeps the player's name from being saved as well
  } cases[] = {
      {"read-only program folder",
       [this] {
         fs::permissions(pack.dir(),
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         // Root writes anywhere: the game runs as nobody, as a player would.
         if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(98);
       },
       2},
      {"full disk",
       [] {
         // Writing past 200 bytes fails as a full disk does, part way through the table.
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{200, 200};
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pack.Write("Hscore.kvx", table);
    std::string err;
    const int status = InChild(
        [&] {
          c.limit();
          SimRunner child(pack.dir(), 3);
          // A game over: the save fails, the game goes on.
          std::istringstream in(kGameOver);
          std::ostringstream out, scriptErr;
          const int s = child.Run(in, out, scriptErr);
          return s == 0 && child.game.HighScoreSaved && child.game.GameOver == kTrue ? 0 : 1;
        },
        err);
    fs::permissions(pack.dir(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.errLines) << err;
    EXPECT_NE(err.find("les scores ne sont pas enregistrés"), std::string::npos) << err;
    EXPECT_EQ(pack.Read("Hscore.kvx"), table);
    for (const auto& e : fs::directory_iterator(pack.dir()))  // no temporary file left
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST_F(BadInputs, AColourBackgroundThatCannotBeWrittenEndsTheRun) {
  std::string err;
  Level(1, "255\r\nx.ogg\r\n100\r\n40\r\n7\r\n");
  const int status = InChild(
      [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};  // the picture is 1.4 MB
        ::setrlimit(RLIMIT_FSIZE, &small);
        SimRunner child(pack.dir(), 3);
        std::istringstream in("start\nframes 3\n");
        std::ostringstream out, scriptErr;
        return child.Run(in, out, scriptErr);
      },
      err);
  EXPECT_EQ(status, 1) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("temp.bmp"), std::string::npos) << err;
}

TEST_F(BadInputs, ConfigurationMissingBinaryOrHugeStillStartsTheGame) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"missing", [] {}},
      {"binary", [this] { pack.Write("config.txt", Garbage(500, 11)); }},
      {"over 16 MB", [this] { Huge("config.txt", (16u << 20) + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.reset();
    fs::remove(pack.dir() / "config.txt");
    c.make();
    const Outcome o = Run("start\nframes 3\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(game().LevelLoaded);
    // The name the table would record fits its columns.
    EXPECT_LE(Utf8Length(game().PlayerName), 12u);
  }
}

}  // namespace
}  // namespace korvalin
