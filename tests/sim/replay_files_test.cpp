// Replay files as a player may hand them over: damaged, cut short, of another format, not a
// replay, not even a file. Each gives its one line and its status, played and verified; only a
// file cut short plays, and only a whole one verifies. Neither a replay nor the simulator
// writes into the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "replay/format.h"
#include "sim_runner.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below a program folder, through its linked folders too: size and time.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> Listing(const fs::path& dir) {
  std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& e :
       fs::recursive_directory_iterator(dir, fs::directory_options::follow_directory_symlink)) {
    files[e.path()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return files;
}

// A short game on a level whose background is a colour, so that playing it paints one.
class ReplayFiles : public ::testing::Test {
 protected:
  ReplayFiles() : pack(KORVALIN_PROGRAM_DIR) {
    pack.Write("niveaux/niv00001.bri", "255\r\nmusiques\\piste1.ogg\r\n100\r\n40\r\n7\r\n");
    fs::remove(pack.dir() / "niveaux/mes00001.niv");
    std::istringstream script("record " + (pack.dir() / "game.kvr").string() +
                              "\nstart Ann\nframes 130\nmouse 200\nclick\nframes 200\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunScript(pack.dir(), {}, 11, script, out, err), 0) << err.str();
    whole = ReadAll(pack.dir() / "game.kvr");
  }

  struct Played {
    int status;
    std::string out, err;
  };
  Played Play(const fs::path& file, std::optional<long> verify = std::nullopt) {
    std::ostringstream out, err;
    const int status = ReplayHeadless(pack.dir(), {}, file, verify, out, err);
    return {status, out.str(), err.str()};
  }

  testing::TempPack pack;
  std::string whole;
};

TEST_F(ReplayFiles, EachFileGivesItsLineAndStatusPlayedAndVerified) {
  std::string error;
  const auto r = replay::Read(whole, error);
  ASSERT_TRUE(r && r->ending) << error;
  ASSERT_GE(r->checks.size(), 2u);
  const long score = r->ending->score;
  // Where the parts of the file begin: its passes, and its end record.
  const std::size_t passesAt = replay::Writer(r->header).Bytes().size();
  replay::Writer upToEnd(r->header);
  std::size_t c = 0;
  for (std::size_t i = 0; i < r->passes.size(); ++i) {
    while (c < r->checks.size() && r->checks[c].pass == i) upToEnd.CheckNow(r->checks[c++].crc);
    upToEnd.Pass(r->passes[i]);
  }
  const std::size_t endAt = upToEnd.Bytes().size();
  ASSERT_EQ(whole.substr(0, endAt), upToEnd.Bytes());
  const std::string allPasses = std::to_string(r->passes.size());
  // A file cut before its end record plays the passes its last checksum covers.
  const std::string lastCheck = std::to_string(r->checks.back().pass);
  auto flip = [&](std::size_t at) {
    std::string b = whole;
    b[at] = static_cast<char>(b[at] ^ 0x04);
    return b;
  };
  std::string version1 = whole;
  version1[4] = 1;
  // Cut between two checksums: it plays up to the first of them.
  const std::string cutInPasses = whole.substr(0, (passesAt + endAt) / 2);
  const auto cut = replay::Read(cutInPasses, error);
  ASSERT_TRUE(cut && !cut->ending && !cut->checks.empty()) << error;
  const std::string cutAfter = std::to_string(cut->checks.back().pass);

  struct Case {
    const char* what;
    std::string bytes;  // the file's; none for a folder
    bool folder;
    std::string line;  // after "FILE: ", or the start of it
    int status;
    std::string verifyLine;  // with --verify; the same when empty
    int verifyStatus;
  } cases[] = {
      {"whole", whole, false, "", 0, "", 0},
      {"a byte flipped in the header", flip(passesAt / 2), false,
       "damaged header (its checksum does not match)", 1, "", 1},
      {"a byte flipped in the passes", flip((passesAt + endAt) / 2), false, "damaged at byte ", 1,
       "", 1},
      {"a byte flipped in the end record", flip(endAt + 2), false,
       "damaged at byte " + std::to_string(endAt) + " (the checksum of its end does not match)", 1,
       "", 1},
      {"cut in the header", whole.substr(0, passesAt / 2), false, "cut short inside its header", 1,
       "", 1},
      {"cut in the passes", cutInPasses, false,
       "cut short after pass " + cutAfter + "; played as far as it goes", 0,
       "cut short after pass " + cutAfter + ", so it cannot be verified", 1},
      {"cut just before the end record", whole.substr(0, endAt), false,
       "cut short after pass " + lastCheck + "; played as far as it goes", 0,
       "cut short after pass " + lastCheck + ", so it cannot be verified", 1},
      {"format 1", version1, false, "replay format 1, this game reads format 2", 1, "", 1},
      {"a folder", "", true, "cannot be read: a folder, not a file", 1, "", 1},
      {"an empty file", "", false, "not a Korvalin replay", 1, "", 1},
      {"not a replay", "Joueur 1 ... Niveau  3\r\n", false, "not a Korvalin replay", 1, "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fs::path file = pack.dir() / "case.kvr";
    fs::remove_all(file);
    if (k.folder) {
      fs::create_directory(file);
    } else {
      pack.Write("case.kvr", k.bytes);
    }
    for (const bool verify : {false, true}) {
      SCOPED_TRACE(verify ? "--verify" : "played");
      const Played p = Play(file, verify ? std::optional<long>(score) : std::nullopt);
      const std::string& line = verify && !k.verifyLine.empty() ? k.verifyLine : k.line;
      EXPECT_EQ(p.status, verify ? k.verifyStatus : k.status) << p.err;
      if (line.empty()) {
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.out,
                  "score " + std::to_string(score) + ", level 1, passes " + allPasses + "\n");
        continue;
      }
      EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
      EXPECT_EQ(p.err.rfind(file.string() + ": " + line, 0), 0u) << p.err;
      // What is refused does not play; what is cut plays, verified or not.
      EXPECT_EQ(p.out.empty(), !line.starts_with("cut short after")) << p.out;
    }
  }
}

TEST_F(ReplayFiles, NeitherAReplayNorTheSimulatorWritesIntoTheProgramFolder) {
  const fs::path elsewhere = pack.dir().string() + ".kvr";
  fs::rename(pack.dir() / "game.kvr", elsewhere);
  // What an earlier run may have left in the content the pack links to is not this run's.
  const char* written[] = {"fonds/temp.bmp", "config.txt", "Hscore.kvx", "last.kvr"};
  for (const char* file : written) fs::remove(pack.dir() / file);
  const auto before = Listing(pack.dir());
  // A game to its game over on the colour level: a name, a table and a background to write.
  std::string script = "start Ann\nframes 130\nmouse 0\n";
  for (int i = 0; i < 8; ++i) script += "click\nframes 400\n";
  script += "dump\n";
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(RunScript(pack.dir(), {}, 11, in, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"HighScoreSaved\":true"), std::string::npos);
  EXPECT_EQ(Play(elsewhere).status, 0);
  fs::remove(elsewhere);
  EXPECT_EQ(Listing(pack.dir()), before);
  for (const char* file : written) EXPECT_FALSE(fs::exists(pack.dir() / file)) << file;
}

}  // namespace
}  // namespace korvalin
