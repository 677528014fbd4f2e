// The pure side of level files: numbers, brick groups, letters, colour backgrounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin {

// The leading-number rule: blanks are ignored anywhere, then an optional sign and digits with
// an optional decimal point, fraction and exponent (E or D), or &H hexadecimal / &O octal
// digits. Reading stops at the first character that cannot continue the number; a line without
// a number reads as 0. A number too large for a double reads as an infinity.
double LeadingNumber(const std::string& line);

// True when line 1 of a level names a bitmap: its last four characters are ".BMP" in any case.
bool IsBitmapName(const std::string& line);

// A colour line as 0x00BBGGRR. The number, rounded half to even, must fit in 32 bits (signed or
// unsigned); only its three low bytes make the colour. Nothing when it does not fit.
std::optional<std::uint32_t> ColourOf(const std::string& line);

// Leading and trailing blanks removed, letters in upper case (ASCII and Latin-1 accented).
std::string LetterTextOf(const std::string& line);

struct LevelBrick {
  double x = 0, y = 0, code = 0;
  double letterX = 0, letterY = 0;
  std::string letter;
};

struct ParsedLevel {
  std::string background;  // line 1
  std::string music;       // line 2
  std::vector<LevelBrick> bricks;
};

inline constexpr int kMaxLevelBricks = 300;

// Reads the two header lines of a level file; throws GameError "<file>:<line>: <reason>".
ParsedLevel ParseLevelHeader(const std::vector<std::string>& lines, const std::string& fileName);

// Reads the brick groups after the header, with the message file's groups read alongside in
// the same order as the game reads them (so the first failing line is the one reported).
// `message` is null when the level has no message file. Throws GameError on the first failure.
void ParseLevelBricks(ParsedLevel& level, const std::vector<std::string>& lines,
                      const std::string& fileName, const std::vector<std::string>* message,
                      const std::string& messageName);

// A 24-bit BMP of one colour (0x00BBGGRR), bottom-up rows, as a byte string.
std::string SolidBmp(int width, int height, std::uint32_t colour);

}  // namespace korvalin
