// The level checker: reads level and message files with the game's own loader and reports
// what would stop the game or spoil the level, with file and line and the bricks concerned.
// The same checks serve `korvalin-levels check` on files and the editor on the level in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tr.h"

namespace korvalin {

// What a finding says: French sentences with numbered blanks {1}, {2}..., one after the other,
// and what fills them. It is put into a language only where it is shown, so one check serves
// every reader: the server answers each request in its own language.
struct Wording {
  struct Blank {
    Blank(std::string v) : value(std::move(v)) {}
    Blank(const char* v) : value(v) {}
    // One of the checker's own French texts (a loader's reason), translated with the rest.
    static Blank Text(const char* french) {
      Blank b(french);
      b.translated = true;
      return b;
    }
    std::string value;
    bool translated = false;
  };
  struct Part {
    const char* french;  // a text of the catalogue (a literal); one not in it shows as it is
    std::vector<Blank> blanks;
  };
  std::vector<Part> parts;

  // In `language` (nullptr: French).
  std::string In(const Translations* language) const;
};

struct Finding {
  std::string file;
  std::size_t line = 0;             // 0: about the whole file
  Wording said;                     // what it says, in any language
  bool warning = false;             // worth a look, but the level plays as its author may mean it
  bool stopsGame = false;           // the game would refuse the level, or stop while playing it
  std::vector<std::size_t> bricks;  // the bricks concerned, 0-based in file order

  // What it says in `language` (nullptr: French), by default the program's.
  std::string Text(const Translations* language = CurrentLanguage()) const {
    return said.In(language);
  }
};

struct LevelReport {
  std::filesystem::path levelFile;
  std::vector<Finding> findings;
  std::size_t bricks = 0;
  double total = 0;
  bool Clean() const;  // no fault (warnings allowed)
};

// What a background picture looks like to the loader: its size, or why it cannot be loaded.
struct PictureInfo {
  int w = 0, h = 0;
  std::string error;  // not empty: the picture cannot be loaded
};
using PictureProbe = std::function<PictureInfo(const std::filesystem::path&)>;

// Reads the size from a BMP file's header, as far as the loader needs it.
PictureInfo ProbeBmpHeader(const std::filesystem::path& file);

struct CheckOptions {
  // Where backgrounds and music are looked up, in this order (a level set's own folder, then
  // the game's); empty: ProgramFolderOf the level.
  std::vector<std::filesystem::path> contentFolders;
  PictureProbe probe;     // empty: ProbeBmpHeader
  bool checkName = true;  // whether the file's name and folder are looked at
};

// The program folder a level belongs to: the folder above its niveaux folder.
std::filesystem::path ProgramFolderOf(const std::filesystem::path& levelFile);

// The level file a message file goes with (mes00005.niv → niv00005.bri in the same folder),
// found without regard to letter case; nothing for any other name or when there is none.
std::optional<std::filesystem::path> LevelFileFor(const std::filesystem::path& messageFile);

// True for a message file's name: "mes" + digits + ".niv", any letter case.
bool IsMessageFileName(const std::filesystem::path& file);

// Checks one level with its message file, if it has one. Backgrounds and music are looked up
// in `programFolder` (by default ProgramFolderOf the level).
LevelReport CheckLevel(const std::filesystem::path& levelFile,
                       const std::optional<std::filesystem::path>& programFolder = std::nullopt);
LevelReport CheckLevel(const std::filesystem::path& levelFile, const CheckOptions& options);

// Checks a level held in memory: its lines and its message file's (null when it has none),
// reported under the names given.
LevelReport CheckLevelLines(const std::filesystem::path& levelFile,
                            const std::vector<std::string>& level,
                            const std::filesystem::path& messageFile,
                            const std::vector<std::string>* message, const CheckOptions& options);

// The loader's reason for stopping ("missing x line of brick 3", "position out of range"...)
// as a French text of the catalogue; a reason it does not know comes back as it is.
Wording::Part LoaderReason(const std::string& reason);
// A picture probe's reason ("not a BMP picture"...) likewise.
Wording::Blank PictureError(const std::string& error);
// Both in French.
std::string FrenchLoaderReason(const std::string& reason);
std::string FrenchPictureError(const std::string& error);

// "file:line: text", "file:line: remarque : text" or, for the whole file, "file: text", in
// `language` (nullptr: French; by default the program's), fit for a terminal: see PrintableText.
std::string FormatFinding(const Finding& f, const Translations* language = CurrentLanguage());

// A text read from a file, fit for a terminal: control characters (C0, DEL and C1), which
// could move the cursor or change colours, are written \xNN with their byte in the file.
std::string PrintableText(const std::string& utf8);

// True when a line is one number by the game's reading rule and nothing else (blanks aside):
// "12", "-3.5", "1E3", "&H1F". A line the rule reads only in part ("12abc") or not at all
// ("abc", "") is not.
bool IsWholeNumber(const std::string& line);

// Where the paddle runs: its top edge on the 600-pixel screen (600 - 2 × 17).
inline constexpr int kPaddleTop = 566;

}  // namespace korvalin
