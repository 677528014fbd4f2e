/*
 * Carries a level between its two text files and the editor's data. Reading takes the lines of
 * both files, cuts them into groups of three per brick, then runs the game's parser over the same
 * lines just to learn what it would object to; the document is kept even when it does. Writing
 * goes the other way: the document gives its lines, these become bytes, and both files are handed
 * over as one set of changes. Group k of the message file belongs to brick k, so both must keep
 * the same order.
 */
#include "editor/level_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "check/level_check.h"
#include "core/brick_kinds.h"
#include "core/tr.h"
#include "core/types.h"
#include "data/level_parse.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "editor/file_ops.h"

namespace korvalin {

namespace fs = std::filesystem;

FileNumber::FileNumber(double value) : value_(value), text_(NumberText(value)) {}

FileNumber FileNumber::FromText(std::string text) {
  FileNumber n;
  // The value has to be read before the next line moves the text away.
  n.value_ = LeadingNumber(text);
  n.text_ = std::move(text);
  return n;
}

void FileNumber::Set(double value) {
  // The same value keeps its spelling ("040" stays "040"); NaN never equals, so it is spelled.
  if (value == value_) return;
  *this = FileNumber(value);
}

std::string NumberText(double value) {
  if (value == 0) return "0";  // no "-0": the game reads both as 0
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back exactly. No double needs
  // more than 24 characters, so the buffer cannot run out.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string DocBrick::LetterShown() const {
  return LetterTextOf(letter);
}
// A half goes to the even neighbour: 10.5 is drawn at 10, 11.5 at 12.
std::int32_t DocBrick::DrawnX() const {
  return RoundHalfEven(x.value());
}
std::int32_t DocBrick::DrawnY() const {
  return RoundHalfEven(y.value());
}

DocBrick MakeBrick(double x, double y, double code) {
  DocBrick b;
  b.x = FileNumber(x);
  b.y = FileNumber(y);
  b.code = FileNumber(code);
  return b;
}

// Bricks that merely touch do not overlap: with x at 20 and 64, the test 64 < 20 + 44 fails. Drawn
// positions are compared, so fractions count after rounding.
bool BricksOverlap(const DocBrick& a, const DocBrick& b) {
  return a.DrawnX() < b.DrawnX() + kBrickWidth && b.DrawnX() < a.DrawnX() + kBrickWidth &&
         a.DrawnY() < b.DrawnY() + kBrickHeight && b.DrawnY() < a.DrawnY() + kBrickHeight;
}

LevelDocument NewLevelDocument() {
  LevelDocument doc;
  // This is x = 20 + 8 * 44 = 372 and y = 20 + 4 * 20 = 100; 17 whole columns fit between the
  // walls, and column 8 counted from 0 is the middle one.
  doc.bricks.push_back(MakeBrick(kWallLeft + 8 * kBrickWidth, kWallTop + 4 * kBrickHeight, 12));
  return doc;
}

bool LevelDocument::HasLetters() const {
  return std::any_of(bricks.begin(), bricks.end(), [](const DocBrick& b) { return b.HasLetter(); });
}

// The kept texts are written, not the values, which is what preserves the spelling of untouched
// numbers.
std::vector<std::string> LevelDocument::LevelLines() const {
  std::vector<std::string> lines{background, music};
  lines.reserve(2 + 3 * bricks.size());
  for (const DocBrick& b : bricks) {
    lines.push_back(b.x.text());
    lines.push_back(b.y.text());
    lines.push_back(b.code.text());
  }
  return lines;
}

// A brick without a letter still gives its three lines; leaving them out would shift every later
// letter to the wrong brick.
std::vector<std::string> LevelDocument::MessageLines() const {
  std::vector<std::string> lines;
  lines.reserve(3 * bricks.size());
  for (const DocBrick& b : bricks) {
    lines.push_back(b.letterX.text());
    lines.push_back(b.letterY.text());
    lines.push_back(b.letter);
  }
  return lines;
}

double LevelDocument::Total() const {
  double total = 0;
  for (const DocBrick& b : bricks) total += PointsOverLife(b.code.value());
  return total;
}

bool BackgroundIsPicture(const std::string& line) {
  return IsBitmapName(line);
}

// The top byte is masked off and no zeros are padded: 0x00400000 gives "&H400000", 255 gives
// "&HFF".
std::string ColourLine(std::uint32_t bgr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&H%X", static_cast<unsigned>(bgr & 0x00FFFFFF));
  return buf;
}

std::optional<std::uint32_t> BackgroundColour(const std::string& line) {
  if (IsBitmapName(line)) return std::nullopt;
  return ColourOf(line);
}

std::string MusicLine(const std::string& fileName) {
  if (fileName.empty()) return {};
  return "musiques\\" + fileName;
}

fs::path MessageFileFor(const fs::path& levelFile) {
  const std::string name = levelFile.filename().string();
  // niv + digits + .bri → mes + the same digits + .niv, in the letter case of the level's name.
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  std::string low;
  for (char c : name) low += lower(c);
  // The fixed parts take 7 characters, so a longer name has at least one character between them,
  // and all of those must be digits.
  const bool levelName =
      low.size() > 7 && low.starts_with("niv") && low.ends_with(".bri") &&
      std::all_of(low.begin() + 3, low.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
  if (!levelName) return {};
  const bool upper = name[0] == 'N';
  // "NIV00007.bri" has 12 characters, so 5 are taken from position 3: "MES00007.NIV". The first
  // letter alone decides the case.
  const std::string message =
      (upper ? "MES" : "mes") + name.substr(3, name.size() - 7) + (upper ? ".NIV" : ".niv");
  // A bare file name has an empty folder; the search then uses the current one, while the fallback
  // path stays a bare name.
  const fs::path folder = levelFile.parent_path();
  // An existing message file is found whatever its letter case, as the game finds it.
  if (auto found = ResolveGamePath(folder.empty() ? fs::path(".") : folder, message)) return *found;
  return folder / message;
}

ReadResult ReadLevelLines(const std::vector<std::string>& level,
                          const std::vector<std::string>* message, const std::string& levelName,
                          const std::string& messageName) {
  ReadResult r;
  r.readable = true;
  // The loader speaks English; the author reads its reason in the editor's language.
  auto fault = [&](const std::string& file, std::size_t line, const std::string& reason) {
    r.faults.push_back(
        {file, line,
         Wording{{LoaderReason(reason)}}.In(CurrentLanguage()) + Tr(" : le jeu s'arrêterait ici")});
  };
  if (level.empty())
    fault(levelName, 1, "missing background line");
  else if (level.size() < 2)
    fault(levelName, 2, "missing music line");
  if (!level.empty()) r.doc.background = level[0];
  r.doc.music = level.size() > 1 ? level[1] : std::string();

  // Integer division leaves an incomplete last group out: 9 lines give (9 - 2) / 3 = 2 bricks, and
  // the ninth line is not kept.
  const std::size_t groups = level.size() > 2 ? (level.size() - 2) / 3 : 0;
  for (std::size_t k = 0; k < groups; ++k) {
    DocBrick b;
    b.x = FileNumber::FromText(level[2 + 3 * k]);
    b.y = FileNumber::FromText(level[3 + 3 * k]);
    b.code = FileNumber::FromText(level[4 + 3 * k]);
    // A message group counts only with all three lines present. Bricks past the end of the message
    // file keep their empty group.
    if (message && 3 * k + 2 < message->size()) {
      b.letterX = FileNumber::FromText((*message)[3 * k]);
      b.letterY = FileNumber::FromText((*message)[3 * k + 1]);
      b.letter = (*message)[3 * k + 2];
    }
    r.doc.bricks.push_back(std::move(b));
  }
  if (level.size() >= 2) {
    // The game's own reading says where it would stop; the first failure is the one it meets.
    try {
      ParsedLevel parsed = ParseLevelHeader(level, levelName);
      ParseLevelBricks(parsed, level, levelName, message, messageName);
    } catch (const std::exception& e) {
      const std::string what = e.what();
      bool placed = false;
      for (const std::string& f : {levelName, messageName}) {
        const std::string prefix = f + ":";
        if (f.empty() || what.rfind(prefix, 0) != 0) continue;
        const std::string rest = what.substr(prefix.size());
        const auto colon = rest.find(": ");
        if (colon == std::string::npos) continue;
        fault(f, std::stoul(rest.substr(0, colon)), rest.substr(colon + 2));
        placed = true;
        break;
      }
      if (!placed) r.faults.push_back({levelName, 0, what});
    }
  }
  return r;
}

ReadResult ReadLevelDocument(const fs::path& levelFile) {
  const auto lines = ReadTextLines(levelFile);
  if (!lines) {
    ReadResult r;
    r.faults.push_back({levelFile.string(), 0, Tr("impossible de lire le fichier")});
    return r;
  }
  const fs::path messagePath = MessageFileFor(levelFile);
  std::optional<std::vector<std::string>> message;
  std::error_code ec;
  // Kept aside because ReadLevelLines starts a fresh result; these faults go in front of its own.
  // The level is then read as one without a message file.
  std::vector<ReadFault> extra;
  if (!messagePath.empty() && fs::exists(messagePath, ec)) {
    message = ReadTextLines(messagePath);
    if (!message) extra.push_back({messagePath.string(), 0, Tr("impossible de lire le fichier")});
  }
  ReadResult r = ReadLevelLines(*lines, message ? &*message : nullptr, levelFile.string(),
                                messagePath.string());
  r.faults.insert(r.faults.begin(), extra.begin(), extra.end());
  return r;
}

namespace {

// Every line ends with CR LF, the last one too; an empty line is just those two bytes.
std::string Bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += Utf8ToCp1252(l) + "\r\n";
  return bytes;
}

}  // namespace

std::string LevelFileBytes(const LevelDocument& doc) {
  return Bytes(doc.LevelLines());
}

std::string MessageFileBytes(const LevelDocument& doc) {
  return doc.HasLetters() ? Bytes(doc.MessageLines()) : std::string();
}

std::string WriteLevelDocument(const LevelDocument& doc, const fs::path& levelFile) {
  // Both files go into one list, so that a failure on the second also puts the first back.
  std::vector<FileChange> changes;
  changes.push_back({levelFile, LevelFileBytes(doc)});
  const fs::path message = MessageFileFor(levelFile);
  // The refusal comes before any file is touched; saving on would drop the letters without a word.
  if (message.empty()) {
    // Only a level named niv + digits + .bri has a message file.
    if (doc.HasLetters())
      return levelFile.string() + ": only a level named niv00001.bri (any number) keeps letters";
  } else if (doc.HasLetters()) {
    changes.push_back({message, MessageFileBytes(doc)});
  } else {
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // file left behind.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(message, ec))) changes.push_back({message, std::nullopt});
  }
  return ApplyFileChanges(changes);
}

}  // namespace korvalin
