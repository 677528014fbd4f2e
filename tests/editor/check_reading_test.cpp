// The checker reads a level's numbers as the game does, names what is not one, prints no raw
// control bytes from a file, and finds a level by any relative path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "check/level_check.h"
#include "data/level_parse.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

TEST(CheckReading, AWholeNumberIsWhatTheGameReadsToTheEnd) {
  const struct {
    const char* line;
    bool whole;
  } cases[] = {
      {"12", true},     {" - 3 . 5 ", true}, {"+7", true},      {"1E3", true},  {"2d-2", true},
      {".5", true},     {"5.", true},        {"&H1f", true},    {"&o17", true}, {"", false},
      {"abc", false},   {"12abc", false},    {"1E", false},     {"1e+", false}, {".", false},
      {"-", false},     {"&H", false},       {"&O8", false},    {"&X1", false}, {"1,5", false},
      {"1\x1b", false}, {"4O", false},       {"1e99999", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWholeNumber(c.line), c.whole) << '"' << c.line << '"';
    // What the rule accepts whole, it reads: a text it reads as 0 is "0" in some spelling.
    if (c.whole && LeadingNumber(c.line) == 0) ADD_FAILURE() << c.line;
  }
}

TEST(CheckReading, AFilesControlBytesNeverReachTheTerminal) {
  // ESC [ 2 J clears a terminal; CP1252's 0x81 reads as U+0081, a C1 control.
  const std::string raw = "nuit\x1b[2J\x07\x7f" + std::string("\xC2\x81") + "é";
  EXPECT_EQ(PrintableText(raw), "nuit\\x1B[2J\\x07\\x7F\\x81é");
  testing::TempDir dir;
  dir.Write("niveaux/niv00001.bri", "nuit\x1b[2J\r\n\r\n100\r\n40\r\n1\x1b]0;pwned\x07\r\n");
  const LevelReport r = CheckLevel(dir.path() / "niveaux" / "niv00001.bri", dir.path());
  ASSERT_FALSE(r.findings.empty());
  for (const Finding& f : r.findings) {
    const std::string line = FormatFinding(f);
    for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
  }
}

TEST(CheckReading, ALevelNamedFromItsOwnFolderIsInItsNiveauxFolder) {
  testing::TempDir dir;
  dir.Write("niveaux/niv00001.bri", "&H400000\r\n\r\n100\r\n40\r\n5\r\n");
  dir.Write("niveaux/mes00001.niv", "110\r\n50\r\nB\r\n");  // a letter its brick never shows
  const fs::path before = fs::current_path();
  fs::current_path(dir.path() / "niveaux");
  for (const fs::path& name : {fs::path("niv00001.bri"), fs::path("./niv00001.bri"),
                               fs::path("../niveaux/niv00001.bri")}) {
    SCOPED_TRACE(name.string());
    const LevelReport r = CheckLevel(name, dir.path());
    std::string all;
    for (const Finding& f : r.findings) all += FormatFinding(f, testing::English()) + "\n";
    EXPECT_EQ(all.find("niveaux folder"), std::string::npos) << all;
    EXPECT_NE(all.find("letter B of brick 1 never shows"), std::string::npos) << all;
  }
  fs::current_path(before);
}

}  // namespace
}  // namespace korvalin
