// The level being edited, as plain data: the background and music lines, then the bricks in file
// order, each with its message-file group. Read tolerantly from a level file and its message
// file, written back in exactly the game's formats.
//
// Every number keeps the text it was read from until it is changed, so a level opened and saved
// without changes is byte for byte the file it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin {

// The playfield's fixed measures, in screen pixels.
inline constexpr int kBrickWidth = 44, kBrickHeight = 20;
inline constexpr int kWallLeft = 20, kWallRight = 780, kWallTop = 20;
inline constexpr int kFieldWidth = 800, kFieldHeight = 600;
inline constexpr std::size_t kMaxLevelBrickCount = 300;

// One number line of a level or message file: its value by the game's reading rule and the
// text it is written as.
class FileNumber {
 public:
  FileNumber() = default;
  // Written the shortest way the game reads back exactly: 120, 10.5, -3.
  explicit FileNumber(double value);
  // As read from a file: the text kept, the value by the leading-number rule.
  static FileNumber FromText(std::string text);

  double value() const { return value_; }
  const std::string& text() const { return text_; }
  // A new value gets a new spelling; the same value keeps the old one.
  void Set(double value);

  bool operator==(const FileNumber&) const = default;

 private:
  double value_ = 0;
  std::string text_ = "0";
};

// The shortest text the game reads back as exactly `value`.
std::string NumberText(double value);

struct DocBrick {
  FileNumber x, y, code;
  // The brick's group of the message file: the letter's position and its line as written. A
  // brick without a letter has three empty lines there.
  FileNumber letterX = FileNumber::FromText(""), letterY = FileNumber::FromText("");
  std::string letter;

  // The letter as the game keeps it (blanks trimmed, upper case); empty for none.
  std::string LetterShown() const;
  bool HasLetter() const { return !LetterShown().empty(); }
  // The position the brick is drawn at (rounded half to even, as the game draws it).
  std::int32_t DrawnX() const;
  std::int32_t DrawnY() const;

  bool operator==(const DocBrick&) const = default;
};

DocBrick MakeBrick(double x, double y, double code);

// True when the drawn boxes of two bricks share a pixel, as the checker sees an overlap.
bool BricksOverlap(const DocBrick& a, const DocBrick& b);

struct LevelDocument {
  std::string background = "&H400000";  // line 1: a picture name in fonds, or a colour number
  std::string music;                    // line 2: a file below the game's folder, or empty
  std::vector<DocBrick> bricks;         // in file order: later bricks cover earlier ones

  bool HasLetters() const;
  // The lines of the level file and of the message file (UTF-8; written as Windows-1252).
  std::vector<std::string> LevelLines() const;
  std::vector<std::string> MessageLines() const;
  // The level total as the game counts it when it loads the level.
  double Total() const;

  bool operator==(const LevelDocument&) const = default;
};

// A level as the editor starts it: the game refuses a level without a brick, so a new one
// has one red brick in the grid's middle column near the top, where the author sees it at
// once and can replace it.
LevelDocument NewLevelDocument();

// Background line helpers: a picture of the fonds folder ("nebuleuse.bmp") or a colour.
bool BackgroundIsPicture(const std::string& line);
// The colour written as the game reads it: "&H" and the blue-green-red number in hexadecimal.
std::string ColourLine(std::uint32_t bgr);
// The colour of a background line (0x00BBGGRR), nothing for a picture or a number too large.
std::optional<std::uint32_t> BackgroundColour(const std::string& line);
// The music line for a file of the musiques folder ("piste1.ogg" → "musiques\piste1.ogg").
std::string MusicLine(const std::string& fileName);

// A fault met while reading, as the game or the checker would report it.
struct ReadFault {
  std::string file;
  std::size_t line = 0;  // 0: about the whole file
  std::string text;
};

struct ReadResult {
  LevelDocument doc;
  std::vector<ReadFault> faults;
  bool readable = false;  // false: the level file itself could not be read
};

// The message file that goes with a level file (niv00007.bri → mes00007.niv in its folder, any
// letter case); empty for a file not named niv + digits + .bri, which has none.
std::filesystem::path MessageFileFor(const std::filesystem::path& levelFile);

// Reads a level file and its message file, if any, keeping whatever can be read: the header
// lines, every complete brick group (more than 300 too) and the message groups there are. Never
// writes anything.
ReadResult ReadLevelDocument(const std::filesystem::path& levelFile);
// The same from lines already in memory; `message` is null without a message file.
ReadResult ReadLevelLines(const std::vector<std::string>& level,
                          const std::vector<std::string>* message,
                          const std::string& levelName = "", const std::string& messageName = "");

// Writes the level file and, when the level has letters, its message file, each through a
// temporary file renamed over the old one; a message file left from before is removed when the
// level no longer has letters. Returns an error text naming the file, empty on success; on a
// failure the files on disk are as they were.
std::string WriteLevelDocument(const LevelDocument& doc, const std::filesystem::path& levelFile);

// The bytes of the two files as written (the message file's empty when the level has none).
std::string LevelFileBytes(const LevelDocument& doc);
std::string MessageFileBytes(const LevelDocument& doc);

}  // namespace korvalin
