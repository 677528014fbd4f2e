/*
 * Tests the level parser on lines held in memory, with no level file on disk. Single lines come
 * first: leading numbers, background names, colours and letters. Whole levels follow, where
 * ParseLevelHeader makes the ParsedLevel that ParseLevelBricks then fills, with a message's lines
 * read alongside when they are given. Errors are GameErrors whose text holds the name passed in
 * and a line number counted from 1. The last tests cover the points of a brick code and the bytes
 * of a plain bitmap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/brick_kinds.h"
#include "core/types.h"
#include "data/level_parse.h"

namespace korvalin {
namespace {

// Blanks are skipped even between digits, so "  1 2 " is 12. Reading stops at the first character
// that does not fit, and a line with no number gives 0. D marks an exponent as E does, and an
// exponent without digits is dropped. &H reads hexadecimal and &O octal, so &O8 is 0, while a
// plain leading zero stays decimal.
TEST(LeadingNumber, ReadsTheLeadingNumberOfALine) {
  struct Case {
    const char* line;
    double want;
  } cases[] = {
      {"12", 12},        {"  1 2 ", 12},  {"\t-3.5", -3.5}, {"+7", 7},    {"- 4", -4},
      {"1e3", 1000},     {"1E+2", 100},   {"2.5e-1", 0.25}, {"2D2", 200}, {"1e", 1},
      {"3e+", 3},        {"12abc", 12},   {"1.2.3", 1.2},   {".5", 0.5},  {"5.", 5},
      {"abc", 0},        {"", 0},         {"-", 0},         {".", 0},     {"&HFF", 255},
      {"&hff00", 65280}, {"& H 1 0", 16}, {"&HFFG", 255},   {"&H", 0},    {"&O17", 15},
      {"&O8", 0},        {"10.5", 10.5},  {"0255", 255},    {"7 x 9", 7}, {"1,5", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LeadingNumber(c.line), c.want);
  }
  // Too large a number comes back as infinity, not as an error; the brick parser below turns it
  // into "number out of range".
  EXPECT_TRUE(std::isinf(LeadingNumber("1e999")));
}

TEST(LevelLines, BackgroundNamesColoursAndLetters) {
  EXPECT_TRUE(IsBitmapName("ciel.bmp"));
  EXPECT_TRUE(IsBitmapName("CIEL.BMP"));
  EXPECT_TRUE(IsBitmapName("ciel.Bmp"));
  // The blank at the end makes this a colour line instead, and as a number it reads 0, the black
  // expected below.
  EXPECT_FALSE(IsBitmapName("ciel.bmp "));
  EXPECT_FALSE(IsBitmapName("bmp"));
  EXPECT_FALSE(IsBitmapName("255"));

  // The value must fit 32 bits, signed or unsigned, so -2147483649 and 4294967296 give nothing.
  // What fits keeps its low 24 bits: -1 is FFFFFFFF and becomes FFFFFF.
  struct Colour {
    const char* line;
    std::optional<std::uint32_t> want;
  } colours[] = {
      {"255", 0x0000FF},      {"&HFF0000", 0xFF0000},        {"ciel.bmp ", 0},
      {"16777215", 0xFFFFFF}, {"4294967295", 0xFFFFFF},      {"4294967296", std::nullopt},
      {"-1", 0xFFFFFF},       {"-2147483649", std::nullopt}, {"1e999", std::nullopt},
      {"254.5", 254},
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ColourOf(c.line), c.want);
  }

  EXPECT_EQ(LetterTextOf(" e "), "E");
  EXPECT_EQ(LetterTextOf("   "), "");
  EXPECT_EQ(LetterTextOf(""), "");
  // Blanks inside the text stay, and accented letters get their capitals too.
  EXPECT_EQ(LetterTextOf("  vé lo"), "VÉ LO");
}

// Builds a valid level of two header lines and three lines per brick, with x counting up from 20.
std::vector<std::string> LevelLines(int bricks) {
  std::vector<std::string> lines = {"255", "musiques\\a.mid"};
  for (int i = 0; i < bricks; ++i) {
    lines.push_back(std::to_string(20 + i));
    lines.push_back("40");
    lines.push_back("1");
  }
  return lines;
}

TEST(LevelLines, BrickGroupsAndTheirErrorsNameFileAndLine) {
  ParsedLevel level = ParseLevelHeader(LevelLines(300), "niv");
  ParseLevelBricks(level, LevelLines(300), "niv", nullptr, "");
  EXPECT_EQ(level.bricks.size(), 300u);
  // The last brick's x is 20 + 299.
  EXPECT_EQ(level.bricks[299].x, 319);

  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* want;
  } cases[] = {
      {"empty file", {}, "niv:1: missing background"},
      {"no music line", {"255"}, "niv:2: missing music"},
      {"no brick at all", {"255", "m"}, "niv:3: missing x line of brick 1"},
      {"half a group", {"255", "m", "10", "20"}, "niv:5: missing code line of brick 1"},
      {"a blank line after the last group",
       {"255", "m", "10", "20", "1", ""},
       "niv:7: missing y line of brick 2"},
      {"a 301st brick", LevelLines(301), "niv:903: more than 300 bricks"},
      {"a number too large", {"255", "m", "1e999", "20", "1"}, "niv:3: number out of range"},
      {"a position beyond 32 bits", {"255", "m", "10", "3e9", "1"}, "niv:4: position out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParsedLevel l = ParseLevelHeader(c.lines, "niv");
      ParseLevelBricks(l, c.lines, "niv", nullptr, "");
      ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
    }
  }
}

TEST(LevelLines, MessageGroupsAreReadAlongsideTheBricks) {
  const std::vector<std::string> lines = LevelLines(2);
  // Two bricks use six lines; the seventh is ignored.
  const std::vector<std::string> message = {"100", "50.5", " k ", "200", "50", "", "extra"};
  ParsedLevel level = ParseLevelHeader(lines, "niv");
  ParseLevelBricks(level, lines, "niv", &message, "mes");
  ASSERT_EQ(level.bricks.size(), 2u);
  EXPECT_EQ(level.bricks[0].letter, "K");
  EXPECT_EQ(level.bricks[0].letterY, 50.5);
  EXPECT_EQ(level.bricks[1].letterX, 200);
  EXPECT_EQ(level.bricks[1].letter, "");

  const std::vector<std::string> shortMessage = {"100", "50", "K", "200"};
  ParsedLevel other = ParseLevelHeader(lines, "niv");
  try {
    ParseLevelBricks(other, lines, "niv", &shortMessage, "mes");
    ADD_FAILURE() << "no error";
  } catch (const GameError& e) {
    EXPECT_STREQ(e.what(), "mes:5: missing letter y line of brick 2");
  }
}

TEST(LevelLines, TheLevelTotalCountsWhatTheStrikesEarn) {
  struct Case {
    double code, want;
  } cases[] = {{5, 5},   {22, 22}, {23, 23}, {13, 0},  {26, 26}, {32, 11},
               {36, 16}, {37, 7},  {25, 25}, {2.5, 2}, {0, 0}};
  // The points often equal the code, but not for 13, which earns nothing, nor for 32, 36 and 37,
  // which earn 11, 16 and 7. A code of 2.5 earns a whole 2.
  for (const Case& c : cases) EXPECT_EQ(PointsOverLife(c.code), c.want) << c.code;
}

TEST(SolidBmp, IsA24BitPictureOfOneColour) {
  const std::string bmp = SolidBmp(800, 600, 0x0000FF);  // red
  // The headers take 14 + 40 bytes. A row of 800 pixels is 2400 bytes, already a multiple of four,
  // so it needs no padding.
  ASSERT_EQ(bmp.size(), 54u + 800 * 3 * 600);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  auto u32 = [&bmp](size_t at) {
    std::uint32_t v = 0;
    // Fields are stored low byte first, so the loop starts from the highest. Without the cast a
    // byte such as FF could be sign-extended and spoil the upper bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bmp[at + i]);
    return v;
  };
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 800u);
  EXPECT_EQ(u32(22), 600u);
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
  // Blue, green, red on disk.
  EXPECT_EQ(bmp.substr(54, 3), std::string("\0\0\xFF", 3));
  // With no padding in rows this wide, the file ends on a pixel.
  EXPECT_EQ(bmp.substr(bmp.size() - 3), std::string("\0\0\xFF", 3));
  // Rows are padded to four bytes.
  EXPECT_EQ(SolidBmp(3, 2, 0).size(), 54u + 12 * 2);
}

}  // namespace
}  // namespace korvalin
