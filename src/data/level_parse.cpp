/*
 * Turns the lines of a level file and its optional message file into numbers, colours, letters and
 * brick groups, and builds one-colour bitmaps as bytes. ParseLevelHeader runs first and takes the
 * first two lines; ParseLevelBricks then appends to the same ParsedLevel from the third line on.
 * Numbers pass through LeadingNumber, which reports no error itself; the checks layered over it
 * throw GameError with the file and the line counted from 1.
 */
#include "data/level_parse.h"

#include <cmath>
#include <cstdlib>

#include "core/types.h"

namespace korvalin {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A digit too large for the base counts as no digit and ends the number: '9' is not below 8, so
// &O19 reads as 1.
int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

[[noreturn]] void Fail(const std::string& file, size_t line, const std::string& why) {
  throw GameError(file + ":" + std::to_string(line) + ": " + why);
}

// The line at `index` (0-based) read as a number; a number that does not fit a double fails.
double NumberAt(const std::vector<std::string>& lines, size_t index, const std::string& file) {
  const double v = LeadingNumber(lines[index]);
  if (!std::isfinite(v)) Fail(file, index + 1, "number out of range");
  return v;
}

// A pixel position must round to a 32-bit number, as every drawing of it does.
double PositionAt(const std::vector<std::string>& lines, size_t index, const std::string& file) {
  const double v = NumberAt(lines, index, file);
  // The same bounds as RoundHalfEven, tested here so that the failure can name the file and line.
  if (v >= 2147483647.5 || v < -2147483648.5) Fail(file, index + 1, "position out of range");
  return v;
}

// Low byte first, as BMP fields require, whatever the machine's own byte order: 0x1234 goes out as
// 34 12.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

double LeadingNumber(const std::string& line) {
  std::string s;
  s.reserve(line.size());
  // Blanks are dropped before parsing, so "1 2 3" reads as 123 and "- 5" as -5.
  for (char c : line)
    if (!IsBlank(c)) s += c;
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = s[1];
    const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (base == 0) return 0;
    // A double cannot wrap on a long digit string; it loses precision and in the end becomes
    // infinite. &HFF goes 15, then 15 * 16 + 15 = 255, and &H alone stays 0.
    double v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      const int d = DigitValue(s[i], base);
      if (d < 0) break;
      v = v * base + d;
    }
    return v;
  }
  std::string num;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  // Counts the digits on both sides of the point, so ".5" and "5." are numbers while "." and "-"
  // read as 0.
  size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) num += s[i];
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) num += s[i];
  }
  if (digits == 0) return 0;
  // D is rewritten as e because strtod does not know it: 1D3 becomes 1e3, which is 1000.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    size_t expDigits = 0;
    for (; j < s.size() && IsDigit(s[j]); ++j, ++expDigits) exponent += s[j];
    // An exponent mark without digits cannot continue the number: reading stops before it.
    if (expDigits > 0) num += exponent;
  }
  // The text is plain ASCII digits with a '.' point; the program never changes LC_NUMERIC.
  return std::strtod(num.c_str(), nullptr);
}

// The end of the line is compared untrimmed, so a blank after the extension makes the answer
// false.
bool IsBitmapName(const std::string& line) {
  if (line.size() < 4) return false;
  std::string tail = line.substr(line.size() - 4);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return tail == ".BMP";
}

std::optional<std::uint32_t> ColourOf(const std::string& line) {
  const double v = LeadingNumber(line);
  if (!std::isfinite(v)) return std::nullopt;
  const double r = std::nearbyint(v);
  if (r < -2147483648.0 || r > 4294967295.0) return std::nullopt;
  // The step through a signed 64-bit value is needed because converting a negative double straight
  // to unsigned is undefined. -1 becomes 0xFFFFFFFF, and without its top byte 0x00FFFFFF, white.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(r) & 0xFFFFFFFF);
  return bits & 0x00FFFFFF;
}

std::string LetterTextOf(const std::string& line) {
  const auto b = line.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = line.find_last_not_of(' ');
  std::string s = line.substr(b, e - b + 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // Latin-1 small letters à..þ (U+00E0..U+00FE, not ÷) have their capitals 0x20 lower.
      const auto n = static_cast<unsigned char>(s[i + 1]);
      // In UTF-8 é is C3 A9, and taking 0x20 off the second byte gives C3 89, É. The length stays
      // the same. ß (9F) and ÿ (BF) lie outside the range and are kept.
      if (n >= 0xA0 && n <= 0xBE && n != 0xB7) s[i + 1] = static_cast<char>(n - 0x20);
      // Steps over the second byte, which belongs to the character just handled.
      ++i;
    }
  }
  return s;
}

ParsedLevel ParseLevelHeader(const std::vector<std::string>& lines, const std::string& fileName) {
  if (lines.empty()) Fail(fileName, 1, "missing background line");
  if (lines.size() < 2) Fail(fileName, 2, "missing music line");
  ParsedLevel level;
  level.background = lines[0];
  level.music = lines[1];
  return level;
}

void ParseLevelBricks(ParsedLevel& level, const std::vector<std::string>& lines,
                      const std::string& fileName, const std::vector<std::string>* message,
                      const std::string& messageName) {
  // Level lines start after the two header lines; the message file has no header, so its index
  // starts at 0.
  size_t next = 2, nextMessage = 0;
  // Returns the index of the line to read and moves past it, so the order of the calls in the loop
  // below is the order of the lines in the file.
  auto levelLine = [&](const char* what, size_t brick) {
    if (next >= lines.size())
      Fail(fileName, next + 1,
           std::string("missing ") + what + " line of brick " + std::to_string(brick));
    return next++;
  };
  auto messageLine = [&](const char* what, size_t brick) {
    if (nextMessage >= message->size())
      Fail(messageName, nextMessage + 1,
           std::string("missing ") + what + " line of brick " + std::to_string(brick));
    return nextMessage++;
  };
  // One group at least: the end-of-file test comes after each group.
  do {
    // Bricks are numbered from 1 in the messages. The limit is tested before any line of the group
    // is read.
    const size_t n = level.bricks.size() + 1;
    if (n > static_cast<size_t>(kMaxLevelBricks))
      Fail(fileName, next + 1, "more than " + std::to_string(kMaxLevelBricks) + " bricks");
    LevelBrick b;
    b.x = PositionAt(lines, levelLine("x", n), fileName);
    if (message) b.letterX = PositionAt(*message, messageLine("letter x", n), messageName);
    b.y = PositionAt(lines, levelLine("y", n), fileName);
    if (message) b.letterY = PositionAt(*message, messageLine("letter y", n), messageName);
    // A code must only be finite; the pixel range does not apply to it.
    b.code = NumberAt(lines, levelLine("code", n), fileName);
    if (message) b.letter = LetterTextOf((*message)[messageLine("letter", n)]);
    level.bricks.push_back(std::move(b));
  } while (next < lines.size());
}

std::string SolidBmp(int width, int height, std::uint32_t colour) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::string out;
  out.reserve(54 + pixelBytes);
  out += "BM";
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels written below.
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Filled with zeros first, so the padding after the last pixel is already in place.
  std::string row(rowBytes, '\0');
  for (int x = 0; x < width; ++x) {
    row[3 * x] = static_cast<char>((colour >> 16) & 0xFF);  // blue
    row[3 * x + 1] = static_cast<char>((colour >> 8) & 0xFF);
    row[3 * x + 2] = static_cast<char>(colour & 0xFF);  // red
  }
  // All rows are equal, so the bottom-up order needs no special handling.
  for (int y = 0; y < height; ++y) out += row;
  return out;
}

}  // namespace korvalin
