// The language changes only what is drawn: a game played in English writes the same replay,
// top-10 table and config.txt, byte for byte, as the same game played in French. The replay
// holds the checksums of the game's state as it goes, so the same bytes are the same game.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "core/tr.h"
#include "data/language.h"
#include "sim_runner.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

struct Written {
  std::string replay, table, config;
};

// A game that opens the options page, turns the sound off, serves, loses its last ball and
// leaves the top-10 table with Escape: every screen that has texts, and every file.
Written Play(const Translations* language) {
  SetLanguage(language);
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);
  Written w;
  {
    SimRunner sim(pack.dir(), 5);
    std::istringstream script("record " + (pack.dir() / "game.kvr").string() +
                              "\nstart Zoé\nframes 120\nkey F6\nframes 30\nkey F6\nkey F4\n"
                              "frames 30\nset Lives 1\nmouse 120\nclick\nframes 1500\nclick\n"
                              "frames 400\nkey Escape\nframes 60\n");
    std::ostringstream out, err;
    EXPECT_EQ(sim.Run(script, out, err), 0) << err.str();
  }
  SetLanguage(nullptr);
  w.replay = pack.Read("game.kvr");
  w.table = pack.Read("Hscore.kvx");
  w.config = pack.Read("config.txt");
  return w;
}

TEST(LanguageSameFiles, AGameInEnglishWritesWhatTheSameGameInFrenchWrites) {
  std::string warning;
  const std::optional<Translations> english =
      LoadLanguage({"en"}, {KORVALIN_PROGRAM_DIR "/locale"}, warning);
  ASSERT_TRUE(english) << warning;
  const Written french = Play(nullptr);
  const Written inEnglish = Play(&*english);
  ASSERT_FALSE(french.replay.empty());
  // Both files keep the old game's Windows-1252.
  ASSERT_NE(french.table.find("Zo\xe9"), std::string::npos) << french.table;
  ASSERT_NE(french.config.find("Zo\xe9"), std::string::npos) << french.config;
  EXPECT_TRUE(inEnglish.replay == french.replay) << "the replays differ";
  EXPECT_EQ(inEnglish.table, french.table);
  EXPECT_EQ(inEnglish.config, french.config);
}

}  // namespace
}  // namespace korvalin
