/*
 * Checks a level file and its optional message file, and gathers what it finds in a LevelReport,
 * each finding a French catalogue text that is translated only when it is formatted. CheckLevel
 * reads the files from disk and CheckLevelLines takes lines already in memory; both set up a
 * Checker that writes into their report by reference. The name is judged first, then the header is
 * parsed, music and background are looked up, and the bricks are parsed before their numbers and
 * places are examined. A parser exception becomes a finding and ends the run there. The remaining
 * functions turn parser and picture errors into catalogue texts, probe BMP headers and make
 * findings printable.
 */
#include "check/level_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>

#include "audio/audio_paths.h"
#include "core/brick_kinds.h"
#include "core/filled.h"
#include "core/types.h"
#include "data/level_parse.h"
#include "data/paths.h"
#include "data/text_file.h"

namespace korvalin {

namespace {

namespace fs = std::filesystem;

// The box a brick fills from its x and y, in pixels. The French texts and the off-screen test in
// CheckBricks repeat these figures and the wall limits as plain numbers, so they must change
// together.
constexpr int kBrickW = 44, kBrickH = 20;
// The walls: the frame's sides and top, where the ball turns back.
constexpr int kWallLeft = 20, kWallRight = 780, kWallTop = 20, kScreenBottom = 600;

// Folds only A to Z, so the bytes of accented UTF-8 letters must match exactly and the locale
// plays no part.
bool SameIgnoringCase(std::string a, std::string b) {
  auto lower = [](std::string& s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  };
  lower(a);
  lower(b);
  return a == b;
}

// Fifteen digits print 2147483647 in full, where the stream's default of six would give
// 2.14748e+09; whole values get no decimals.
std::string Number(double v) {
  std::ostringstream out;
  out.precision(15);
  out << v;
  return out.str();
}

// The line of brick k's x, y or code in its level file, and of its letter lines.
std::size_t BrickLine(std::size_t k, int field) {
  return 3 + 3 * (k - 1) + static_cast<std::size_t>(field);
}

using Blank = Wording::Blank;
using Part = Wording::Part;

// A text of the catalogue with its blanks filled: Said(N_("la brique {1}..."), {"3"}).
Wording Said(const char* french, std::vector<Blank> blanks = {}) {
  return {{{french, std::move(blanks)}}};
}
// Each part keeps its own catalogue text and blanks, so the blanks of the added part are numbered
// from {1} again.
Wording operator+(Wording a, Part b) {
  a.parts.push_back(std::move(b));
  return a;
}

// Endings kept apart from the findings' own texts, so that one catalogue entry serves every
// finding that takes them.
const char* const kStops = N_(" : le jeu s'arrêterait ici");
const char* const kSilence = N_(" : le niveau se joue en silence");

// Collects the findings for one level. It keeps references to the report and the options, so both
// must outlive it. The brick lists in findings count from 0, while the texts shown to the user
// count from 1.
class Checker {
 public:
  Checker(LevelReport& report, const CheckOptions& options) : r_(report), options_(options) {}

  void Fault(const fs::path& file, std::size_t line, Wording text,
             std::vector<std::size_t> bricks = {}) {
    r_.findings.push_back({file.string(), line, std::move(text), false, false, std::move(bricks)});
  }
  // A fault the game would stop on.
  void Stop(const fs::path& file, std::size_t line, Wording text,
            std::vector<std::size_t> bricks = {}) {
    Fault(file, line, std::move(text) + Part{kStops, {}}, std::move(bricks));
    // Fault has just appended the finding, so back() is the one to mark.
    r_.findings.back().stopsGame = true;
  }
  // A fault the game stops on whose text says so itself.
  void StopSaid(const fs::path& file, std::size_t line, Wording text) {
    Fault(file, line, std::move(text));
    r_.findings.back().stopsGame = true;
  }
  void Warn(const fs::path& file, std::size_t line, Wording text,
            std::vector<std::size_t> bricks = {}) {
    // A remark, which LevelReport::Clean ignores.
    r_.findings.push_back({file.string(), line, std::move(text), true, false, std::move(bricks)});
  }
  // A loader failure, "<file>:<line>: <reason>", split back into its parts.
  void LoaderFault(const std::string& what, const fs::path& level, const fs::path& message) {
    // The whole path is compared as a prefix, because a path may hold colons of its own. An empty
    // message path is skipped: its prefix would be a bare colon.
    for (const fs::path& f : {level, message}) {
      const std::string prefix = f.string() + ":";
      if (f.empty() || what.rfind(prefix, 0) != 0) continue;
      const std::string rest = what.substr(prefix.size());
      const auto colon = rest.find(": ");
      if (colon == std::string::npos) continue;
      const std::size_t line = std::stoul(rest.substr(0, colon));
      // The brick whose group holds the line.
      const std::size_t first = f == level ? 3 : 1;
      std::vector<std::size_t> bricks;
      if (line >= first) bricks.push_back((line - first) / 3);
      const std::string reason = rest.substr(colon + 2);
      // A file of its two header lines alone: the game wants one brick at least.
      if (f == level && line == 3 && reason == "missing x line of brick 1")
        return Stop(f, line, Said(N_("le niveau n'a aucune brique : le jeu en veut au moins une")));
      return Stop(f, line, {{LoaderReason(reason)}}, std::move(bricks));
    }
    // A failure that names neither file is shown whole. It goes in as a blank of the bare "{1}",
    // so that it is not taken for a catalogue text itself.
    StopSaid(level, 0, {{{"{1}", {what}}}});
  }

  void Run(const fs::path& level);
  void RunLines(const fs::path& level, const std::vector<std::string>& lines,
                const fs::path& messagePath, const std::vector<std::string>* message);

 public:
  // Sets `digits` to the number in the file name and leaves it untouched when the name has another
  // form. Public because CheckLevelLines calls it without Run.
  void CheckName(const fs::path& level, std::string& digits);

 private:
  // The first content folder that holds a game name, if any.
  std::optional<fs::path> Find(const std::string& name) const {
    // Folder order matters: an earlier folder hides a file of the same name in a later one.
    for (const fs::path& folder : options_.contentFolders)
      if (auto found = ResolveGamePath(folder, name)) return found;
    return std::nullopt;
  }
  // `text`, whose last blank is the first content folder, followed by the others.
  Wording InFolders(const char* text, std::vector<Blank> blanks) const {
    // The first folder takes the number after the blanks already given, so with one blank it is
    // {2}. Three folders A, B and C read "A ou B ou C"; with no folder the blank is empty.
    const auto& folders = options_.contentFolders;
    blanks.emplace_back(folders.empty() ? std::string() : folders[0].string());
    Wording w = Said(text, std::move(blanks));
    for (std::size_t i = 1; i < folders.size(); ++i)
      w.parts.push_back({N_(" ou {1}"), {folders[i].string()}});
    return w;
  }
  void CheckBackground(const fs::path& level, const std::string& line);
  void CheckMusic(const fs::path& level, const std::string& line);
  void CheckBricks(const fs::path& level, const fs::path& message, const ParsedLevel& parsed,
                   bool hasMessage);
  void CheckNumbers(const fs::path& level, const std::vector<std::string>& lines,
                    const fs::path& messagePath, const std::vector<std::string>* message);

  LevelReport& r_;
  const CheckOptions& options_;
};

void Checker::CheckName(const fs::path& level, std::string& digits) {
  static const std::regex kLevelName("niv([0-9]+)\\.bri", std::regex::icase);
  std::smatch m;
  const std::string name = level.filename().string();
  // Done before the option is looked at, since Run needs the number to find the message file even
  // when names are not checked.
  if (std::regex_match(name, m, kLevelName)) digits = m[1].str();
  if (!options_.checkName) return;
  // The game asks for "niv" + the number with five digits at least, zeros in front.
  const bool padded = digits.size() == 5 || (digits.size() > 5 && digits[0] != '0');
  // "00012" and "123456" pass; "12" and "012345" do not. Digits left empty by a name of another
  // form fail too.
  if (!padded)
    Warn(level, 0,
         Said(N_("le jeu ne charge que les niveaux nommés niv + le numéro du niveau sur cinq "
                 "chiffres + .bri (niv00001.bri)")));
  // A name given from inside the niveaux folder ("niv00001.bri", "./niv00001.bri") is in it.
  const fs::path folder = fs::absolute(level).lexically_normal().parent_path();
  if (!SameIgnoringCase(folder.filename().string(), "niveaux"))
    Warn(level, 0, Said(N_("hors d'un dossier niveaux : c'est là que le jeu cherche ses niveaux")));
}

// The line is either a picture name or a colour number. A missing or unreadable picture and a
// colour out of range stop the game; an oversized picture or a doubtful colour only earns a
// remark.
void Checker::CheckBackground(const fs::path& level, const std::string& line) {
  if (IsBitmapName(line)) {
    const std::string name = "\\fonds\\" + line;
    // A name that IsSafeGameName refuses is not looked up at all and ends in the same not-found
    // finding as a missing file.
    std::optional<fs::path> found;
    if (IsSafeGameName(line)) found = Find(name);
    if (!found)
      return Stop(level, 1, InFolders(N_("image de fond fonds/{1} introuvable dans {2}"), {line}));
    // A caller may supply its own probe; without one only the header of the BMP is read, not its
    // pixels.
    const PictureInfo picture = options_.probe ? options_.probe(*found) : ProbeBmpHeader(*found);
    if (!picture.error.empty())
      return Stop(level, 1,
                  Said(N_("l'image de fond {1} ne peut pas être chargée ({2})"),
                       {found->string(), PictureError(picture.error)}));
    if (picture.w > 800 || picture.h > 600)
      Warn(level, 1,
           Said(N_("l'image de fond {1} mesure {2} × {3} : seules les images jusqu'à 800 × 600 "
                   "s'affichent"),
                {line, std::to_string(picture.w), std::to_string(picture.h)}));
    return;
  }
  // Once past this test ColourOf(line) holds a value, which the remark below relies on when it
  // dereferences it.
  if (!ColourOf(line)) return Stop(level, 1, Said(N_("numéro de couleur trop grand pour 32 bits")));
  // A colour is a number; letters here are most likely a picture name the game cannot see.
  const bool numeric = std::all_of(line.begin(), line.end(), [](char c) {
    // A test of single characters, not a parse: "&HFF" passes, "plage" fails on its p, and an
    // empty line passes. The cast is needed because isxdigit is undefined for negative char
    // values.
    return std::isxdigit(static_cast<unsigned char>(c)) || std::strchr(" \t+-.&HhOoDd", c);
  });
  if (!numeric)
    Warn(level, 1,
         Said(N_("« {1} » n'est pas un nom de .bmp : il se lit comme la couleur {2} (0 est le "
                 "noir)"),
              {line, Number(static_cast<double>(*ColourOf(line)))}));
}

// No finding made here stops the game, since a level without its music is still played.
void Checker::CheckMusic(const fs::path& level, const std::string& line) {
  std::string name = line;
  const auto b = name.find_first_not_of(" \t");
  if (b == std::string::npos)
    return Warn(level, 2, Said(N_("pas de musique : le niveau se joue en silence")));
  // The early return above guarantees a character that is not blank, so the search from the end
  // succeeds too.
  name = name.substr(b, name.find_last_not_of(" \t") - b + 1);
  // A full path that lies below a content folder is cut to its game name. This must come before
  // the test that follows, which would otherwise judge the full path as it was written.
  for (const fs::path& folder : options_.contentFolders)
    if (auto below = GameNameBelow(folder, name)) {
      name = *below;
      break;
    }
  if (!IsSafeGameName(name))
    return Fault(level, 2,
                 Said(N_("la musique {1} est hors du dossier du programme : le niveau se joue en "
                         "silence"),
                      {name}));
  if (!Find(name))
    Fault(level, 2, InFolders(N_("musique {1} introuvable dans {2}"), {name}) + Part{kSilence, {}});
}

// Expects bricks that have parsed. It makes one pass over them for points, place, overlap, picture
// and letter, then judges the sums for the level as a whole.
void Checker::CheckBricks(const fs::path& level, const fs::path& message, const ParsedLevel& parsed,
                          bool hasMessage) {
  const auto& bricks = parsed.bricks;
  r_.bricks = bricks.size();
  // 64 bits wide, so that adding a brick's width to an x near the 32-bit limit cannot overflow.
  struct Box {
    std::int64_t x, y;
  };
  std::vector<Box> boxes;
  for (const LevelBrick& b : bricks) boxes.push_back({RoundHalfEven(b.x), RoundHalfEven(b.y)});

  // Gains and losses are summed apart because the bricks may be hit in varying order: with one
  // brick worth 5000 and one worth -1000, the sum over whole bricks stays between -1000 and 5000.
  std::int64_t most = 0, least = 0;
  bool overflow = false;
  bool scoring = false;
  for (std::size_t k = 1; k <= bricks.size(); ++k) {
    const LevelBrick& b = bricks[k - 1];
    const Box& box = boxes[k - 1];
    const std::size_t xLine = BrickLine(k, 0), codeLine = BrickLine(k, 2);
    const double counted = PointsOverLife(b.code);
    r_.total += counted;
    // Stays false for a level of gears alone, which then gets no remark about a total of 0.
    if (b.code != kGearBrick) scoring = true;
    const std::string brick = std::to_string(k);

    std::int64_t earned = 0;
    try {
      earned = EarnedOverLife(b.code);
    } catch (const std::exception&) {
      // The rest of this brick's checks are skipped, but later bricks are still tested for overlap
      // with it, as its box was stored beforehand.
      StopSaid(
          level, codeLine,
          Said(N_("code {1} trop grand : frapper la brique arrêterait le jeu"), {Number(b.code)}));
      r_.findings.back().bricks = {k - 1};
      // The sums now lack this brick, so the score limit is not judged at the end.
      overflow = true;
      continue;
    }
    // Compared as doubles: turning the counted points into an integer would cut a fraction and
    // hide the difference.
    if (static_cast<double>(earned) != counted)
      Fault(level, codeLine,
            Said(N_("brique {1} : le code {2} compte {3} dans le total du niveau mais ses coups "
                    "rapportent {4} : le niveau ne pourra jamais être effacé"),
                 {brick, Number(b.code), Number(counted), std::to_string(earned)}),
            {k - 1});
    if (earned > 0) most += earned;
    if (earned < 0) least += earned;

    // Touching a wall is allowed, so x may run from 20 to 736 and y from 20 to 580.
    const bool outside = box.x < kWallLeft || box.x + kBrickW > kWallRight || box.y < kWallTop ||
                         box.y + kBrickH > kScreenBottom;
    const std::string x = std::to_string(box.x), y = std::to_string(box.y);
    if (outside) {
      Wording text = Said(N_("la brique {1} en ({2}, {3}) sort des murs (x à partir de 20, x + 44 "
                             "jusqu'à 780, y à partir de 20, y + 20 jusqu'à 600)"),
                          {brick, x, y});
      // Wholly off the screen, not even a fast ball gets there.
      const bool unreachable =
          box.x + kBrickW <= -20 || box.x >= 820 || box.y + kBrickH <= 0 || box.y >= 620;
      // The limits leave 20 pixels beyond the sides and the bottom, none above the top. At x = -64
      // the brick ends at -20 and is out of reach; at x = -63 it merely lies outside the walls. A
      // brick that earns nothing does not keep the level from being cleared.
      if (unreachable && earned != 0)
        text.parts.push_back({N_(" : ce qu'elle rapporte ({1}) ne pourra jamais être gagné, le "
                                 "niveau ne pourra donc jamais être effacé"),
                              {std::to_string(earned)}});
      Fault(level, xLine, std::move(text), {k - 1});
    } else if (box.y + kBrickH > kPaddleTop) {
      // Reached only by bricks inside the walls. With the 566 named in the text, a brick at y =
      // 546 ends exactly at the paddle's top and gets no remark.
      Warn(level, xLine,
           Said(N_("la brique {1} en ({2}, {3}) est là où court la raquette (y à partir de 566) : "
                   "la balle n'y arrive qu'en se perdant, le niveau risque de ne jamais être "
                   "effacé"),
                {brick, x, y}),
           {k - 1});
    }
    // Looking only at earlier bricks reports each pair once, on the later brick's line. Shared
    // edges do not count: bricks at x = 20 and x = 64 touch, as 64 < 20 + 44 is false.
    for (std::size_t j = 1; j < k; ++j) {
      const Box& o = boxes[j - 1];
      if (box.x < o.x + kBrickW && o.x < box.x + kBrickW && box.y < o.y + kBrickH &&
          o.y < box.y + kBrickH)
        Fault(level, xLine,
              Said(N_("la brique {1} chevauche la brique {2} (ligne {3})"),
                   {brick, std::to_string(j), std::to_string(BrickLine(j, 0))}),
              {j - 1, k - 1});
    }
    // The gear is drawn from frames of its own; the hidden brick is meant to be unseen.
    const BrickKind* kind = FindBrickKind(b.code);
    // An unknown code has no kind at all, and a known kind may have an empty picture name; both
    // count as not drawn.
    const bool drawn = kind != nullptr && (kind->picture[0] != '\0' || kind->code == kGearBrick);
    if (!drawn && b.code != kHiddenBrick)
      Warn(level, codeLine,
           Said(N_("le code {1} n'a pas d'image : la brique {2} est invisible"),
                {Number(b.code), brick}),
           {k - 1});
    if (hasMessage && !b.letter.empty()) {
      // The letter line of a message file's group falls on the same line as the brick's x.
      const std::size_t letterLine = BrickLine(k, 0);
      // The brick's code is judged first, so a lowercase letter on an ordinary brick gets one
      // remark, not two. Only the first byte of the letter text is compared with A to Z.
      if (b.code != kLetterBrick)
        Warn(message, letterLine,
             Said(N_("la lettre {1} de la brique {2} ne s'affiche jamais : seules les briques à "
                     "lettre (code 20) montrent la leur"),
                  {b.letter, brick}),
             {k - 1});
      else if (b.letter[0] < 'A' || b.letter[0] > 'Z')
        Warn(message, letterLine,
             Said(N_("la lettre {1} de la brique {2} ne s'affiche jamais : seules les lettres de "
                     "A à Z ont une image"),
                  {b.letter, brick}),
             {k - 1});
    }
  }
  // Held in 64 bits so that -kMax - 1, the lowest 32-bit value, can be formed and sums beyond
  // either limit compared.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (!overflow && (most > kMax || least < -kMax - 1))
    StopSaid(level, 0,
             Said(N_("les points des briques peuvent dépasser la limite du score, 2147483647 : le "
                     "jeu s'arrêterait")));
  // Bricks that do score can still total exactly 0 when their counts cancel out.
  if (scoring && r_.total == 0)
    Warn(level, 0, Said(N_("le total du niveau est 0 : il est effacé dès qu'il commence")));
}

// Works from disk: for niv00012.bri it looks for mes00012.niv in the same folder. Having no
// message file is no finding, but one that is found and cannot be read ends the run.
void Checker::Run(const fs::path& level) {
  std::string digits;
  CheckName(level, digits);
  const auto lines = ReadTextLines(level);
  const char* const unreadable = N_("impossible de lire le fichier");
  if (!lines) return Fault(level, 0, Said(unreadable));

  fs::path messagePath;
  std::optional<std::vector<std::string>> message;
  if (!digits.empty()) {
    // A bare file name has no parent path, so the current folder stands in for it.
    const fs::path folder = level.has_parent_path() ? level.parent_path() : fs::path(".");
    if (auto found = ResolveGamePath(folder, "mes" + digits + ".niv")) {
      messagePath = *found;
      message = ReadTextLines(*found);
      if (!message) return Fault(messagePath, 0, Said(unreadable));
    }
  }

  // A null pointer says there is no message file, which differs from an empty one. The pointer
  // leads into the local `message`, which outlives the call.
  RunLines(level, *lines, messagePath, message ? &*message : nullptr);
}

// Header and bricks are parsed in two steps, so that findings on music and background are still
// reported when a brick line then fails.
void Checker::RunLines(const fs::path& level, const std::vector<std::string>& lines,
                       const fs::path& messagePath, const std::vector<std::string>* message) {
  ParsedLevel parsed;
  try {
    parsed = ParseLevelHeader(lines, level.string());
  } catch (const std::exception& e) {
    return LoaderFault(e.what(), level, messagePath);
  }
  CheckMusic(level, parsed.music);
  CheckBackground(level, parsed.background);
  try {
    ParseLevelBricks(parsed, lines, level.string(), message, messagePath.string());
  } catch (const std::exception& e) {
    return LoaderFault(e.what(), level, messagePath);
  }
  // CheckNumbers loops up to this count and indexes the lines without testing bounds, so it may
  // run only after the brick parse has succeeded.
  r_.bricks = parsed.bricks.size();
  CheckNumbers(level, lines, messagePath, message);
  CheckBricks(level, messagePath, parsed, message != nullptr);
}

// Remarks on lines that are not a number from end to end, showing the value the game takes from
// them. It does not judge the value itself.
void Checker::CheckNumbers(const fs::path& level, const std::vector<std::string>& lines,
                           const fs::path& messagePath, const std::vector<std::string>* message) {
  static const char* const kBrickField[] = {
      N_("brique {1} : le x « {2} » n'est pas un nombre : le jeu le lit comme {3}"),
      N_("brique {1} : le y « {2} » n'est pas un nombre : le jeu le lit comme {3}"),
      N_("brique {1} : le code « {2} » n'est pas un nombre : le jeu le lit comme {3}")};
  static const char* const kLetterField[] = {
      N_("brique {1} : le x de la lettre « {2} » n'est pas un nombre : le jeu le lit comme {3}"),
      N_("brique {1} : le y de la lettre « {2} » n'est pas un nombre : le jeu le lit comme {3}")};
  // `index` and `brick` count from 0 here, and both are raised by one for the reader.
  auto check = [&](const fs::path& file, const std::vector<std::string>& in, std::size_t index,
                   std::size_t brick, const char* text) {
    const std::string& line = in[index];
    if (IsWholeNumber(line)) return;
    const std::string read = Number(LeadingNumber(line));
    std::string shown = line.size() > 40 ? line.substr(0, 40) + "…" : line;
    Warn(file, index + 1, Said(text, {std::to_string(brick + 1), shown, read}), {brick});
  };
  // Brick 0 has indexes 2 to 4, after the two header lines. The field number also picks the text,
  // so kBrickField must keep the file's order of x, y and code. Message files have no header and
  // start at index 0.
  for (std::size_t k = 0; k < r_.bricks; ++k)
    for (std::size_t f = 0; f < 3; ++f) check(level, lines, 2 + 3 * k + f, k, kBrickField[f]);
  // An empty letter group is a brick without a letter; a letter's place must be a number.
  if (message)
    for (std::size_t k = 0; k < r_.bricks; ++k) {
      if (LetterTextOf((*message)[3 * k + 2]).empty()) continue;
      check(messagePath, *message, 3 * k, k, kLetterField[0]);
      check(messagePath, *message, 3 * k + 1, k, kLetterField[1]);
    }
}

}  // namespace

// True for an empty list as well as for one that holds remarks alone.
bool LevelReport::Clean() const {
  return std::none_of(findings.begin(), findings.end(),
                      [](const Finding& f) { return !f.warning; });
}

// Goes up twice: /jeu/niveaux/niv00001.bri gives /jeu. The path is made absolute first so that a
// bare name has parents to climb, and normalised so that "." or ".." is not counted as a folder.
fs::path ProgramFolderOf(const fs::path& levelFile) {
  return fs::absolute(levelFile).lexically_normal().parent_path().parent_path();
}

bool IsMessageFileName(const fs::path& file) {
  static const std::regex kMessageName("mes[0-9]+\\.niv", std::regex::icase);
  return std::regex_match(file.filename().string(), kMessageName);
}

std::optional<fs::path> LevelFileFor(const fs::path& messageFile) {
  if (!IsMessageFileName(messageFile)) return std::nullopt;
  const std::string name = messageFile.filename().string();
  // The name has matched "mes", digits and ".niv", so 3 + 4 = 7 characters surround the number:
  // "mes00012.niv" has 12 and leaves 5, "00012".
  const std::string digits = name.substr(3, name.size() - 7);
  fs::path folder = messageFile.parent_path();
  if (folder.empty()) folder = ".";
  return ResolveGamePath(folder, "niv" + digits + ".bri");
}

// With no program folder given, the list stays empty and the other overload works one out from the
// level's path.
LevelReport CheckLevel(const fs::path& levelFile, const std::optional<fs::path>& programFolder) {
  CheckOptions options;
  if (programFolder) options.contentFolders.push_back(*programFolder);
  return CheckLevel(levelFile, options);
}

LevelReport CheckLevel(const fs::path& levelFile, const CheckOptions& options) {
  LevelReport report;
  report.levelFile = levelFile;
  // A copy, because the default folder may have to be added and the Checker refers to these
  // options while it runs.
  CheckOptions own = options;
  if (own.contentFolders.empty()) own.contentFolders.push_back(ProgramFolderOf(levelFile));
  Checker(report, own).Run(levelFile);
  return report;
}

// For text held in memory: `levelFile` and `messageFile` only name the places in findings and are
// not read, nor is a message file searched for. Pictures and music are still looked up on disk.
LevelReport CheckLevelLines(const fs::path& levelFile, const std::vector<std::string>& level,
                            const fs::path& messageFile, const std::vector<std::string>* message,
                            const CheckOptions& options) {
  LevelReport report;
  report.levelFile = levelFile;
  CheckOptions own = options;
  if (own.contentFolders.empty()) own.contentFolders.push_back(ProgramFolderOf(levelFile));
  Checker checker(report, own);
  std::string digits;
  checker.CheckName(levelFile, digits);
  checker.RunLines(levelFile, level, messageFile, message);
  return report;
}

PictureInfo ProbeBmpHeader(const fs::path& file) {
  PictureInfo info;
  std::ifstream in(file, std::ios::binary);
  unsigned char h[30] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // BMP numbers are stored low byte first: the bytes 20 03 in hexadecimal make 0x0320, which is
  // 800.
  auto u16 = [&](int at) { return static_cast<std::uint32_t>(h[at] | h[at + 1] << 8); };
  auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  // The stream has failed if the file could not be opened or holds fewer than 30 bytes, so neither
  // case gets as far as the header fields.
  if (!in || h[0] != 'B' || h[1] != 'M') {
    // PictureError looks up this text and the two error texts below word for word; a changed
    // wording would be shown untranslated.
    info.error = "not a BMP picture";
    return info;
  }
  // The size of the second header tells its form: 12 bytes for the old one with unsigned 16-bit
  // sizes, 40 or more for those with signed 32-bit sizes.
  const std::uint32_t header = u32(14);
  std::int64_t w = 0, h64 = 0, bits = 0;
  if (header == 12) {
    w = u16(18), h64 = u16(20), bits = u16(24);
  } else if (header >= 40) {
    w = static_cast<std::int32_t>(u32(18));
    h64 = static_cast<std::int32_t>(u32(22));
    bits = u16(28);
  } else {
    info.error = "unknown BMP header";
    return info;
  }
  if (h64 < 0) h64 = -h64;  // rows stored top-down
  const bool knownDepth =
      bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // Sides up to 65536 are accepted, so the casts to int below lose nothing. The shift binds
  // tighter than the comparison.
  if (w <= 0 || h64 <= 0 || w > 1 << 16 || h64 > 1 << 16 || !knownDepth) {
    info.error = "bad BMP header";
    return info;
  }
  info.w = static_cast<int>(w);
  info.h = static_cast<int>(h64);
  return info;
}

// In `language` (nullptr: French).
static const char* In(const Translations* language, const char* french) {
  return language ? language->Find(french) : french;
}

// Blanks are filled after the text is translated, so a translation may place them in another
// order. A blank's own value is translated only when it is marked so.
std::string Wording::In(const Translations* language) const {
  std::string out;
  for (const Part& part : parts) {
    std::vector<std::string> values;
    for (const Blank& b : part.blanks)
      values.push_back(b.translated && language ? language->Find(b.value) : b.value);
    out += Filled(language ? language->Find(part.french) : part.french, values);
  }
  return out;
}

// Matches the parser's reason as a whole: "missing letter y line of brick 7" gives the text for
// "letter y" with 7 in its blank. A reason not known here is passed on unchanged.
Wording::Part LoaderReason(const std::string& reason) {
  static const std::regex kMissingBrickLine(
      "missing (x|y|code|letter x|letter y|letter) line of "
      "brick ([0-9]+)");
  static const std::regex kTooMany("more than ([0-9]+) bricks");
  static const std::map<std::string, const char*> kFixed = {
      {"number out of range", N_("nombre hors limites")},
      {"position out of range", N_("position hors limites")},
      {"missing background line", N_("il manque la ligne du fond")},
      {"missing music line", N_("il manque la ligne de la musique")},
  };
  // The keys must cover each alternative of kMissingBrickLine, because the lookup with at() throws
  // on a missing one.
  static const std::map<std::string, const char*> kLines = {
      {"x", N_("il manque la ligne du x de la brique {1}")},
      {"y", N_("il manque la ligne du y de la brique {1}")},
      {"code", N_("il manque la ligne du code de la brique {1}")},
      {"letter x", N_("il manque la ligne du x de la lettre de la brique {1}")},
      {"letter y", N_("il manque la ligne du y de la lettre de la brique {1}")},
      {"letter", N_("il manque la ligne de la lettre de la brique {1}")},
  };
  if (auto it = kFixed.find(reason); it != kFixed.end()) return {it->second, {}};
  std::smatch m;
  if (std::regex_match(reason, m, kMissingBrickLine)) return {kLines.at(m[1].str()), {m[2].str()}};
  if (std::regex_match(reason, m, kTooMany)) return {N_("plus de {1} briques"), {m[1].str()}};
  return {"{1}", {reason}};
}

Wording::Blank PictureError(const std::string& error) {
  static const std::map<std::string, const char*> kErrors = {
      {"not a BMP picture", N_("ce n'est pas une image BMP")},
      {"unknown BMP header", N_("en-tête BMP inconnu")},
      {"bad BMP header", N_("en-tête BMP invalide")},
  };
  const auto it = kErrors.find(error);
  // An error from a caller's own probe may not be in the table and is then shown as it came,
  // without translation.
  return it == kErrors.end() ? Wording::Blank(error) : Wording::Blank::Text(it->second);
}

std::string FrenchLoaderReason(const std::string& reason) {
  return Wording{{LoaderReason(reason)}}.In(nullptr);
}

std::string FrenchPictureError(const std::string& error) {
  // For a known error the stored value is already the French text, so no catalogue is needed.
  return PictureError(error).value;
}

std::string FormatFinding(const Finding& f, const Translations* language) {
  std::string out = f.file;
  if (f.line > 0) out += ":" + std::to_string(f.line);
  out += ": ";
  if (f.warning) out += In(language, N_("remarque : "));
  // Escaping comes last, over the whole line, so that file names and text quoted from the level
  // are covered too.
  return PrintableText(out + f.Text(language));
}

// Replaces control characters by their code, a tab by \x09 and a line feed by \x0A, so the result
// stays on one line. Other UTF-8 bytes pass unchanged.
std::string PrintableText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  auto escape = [&](unsigned byte) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", byte);
    out += buf;
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else if (c == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      escape(static_cast<unsigned char>(utf8[++i]));  // U+0080..U+009F, the C1 controls
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Tells whether the entire line is one number; fractions, exponents and the &H and &O forms count
// too. Blanks are dropped wherever they stand, so "1 2" is taken as 12.
bool IsWholeNumber(const std::string& line) {
  std::string s;
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  // Counts the digits of `base` in a row from `i`, 0 when there are none. The 99 is above both
  // bases with letters or without, so any other character ends the run.
  auto digitsFrom = [&](std::size_t i, int base) {
    std::size_t n = 0;
    for (; i + n < s.size(); ++n) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + n])));
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
      if (d >= base) break;
    }
    return n;
  };
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    // At least one digit must follow the prefix, and the digits must reach the end: "&O17" holds,
    // "&O18" and "&H" do not.
    return base != 0 && s.size() > 2 && digitsFrom(2, base) == s.size() - 2;
  }
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = digitsFrom(i, 10);
  i += digits;
  if (i < s.size() && s[i] == '.') {
    // Digits may be missing on one side of the point, so "5." and ".5" both count, but a lone "."
    // leaves the sum at 0 and is refused.
    const std::size_t fraction = digitsFrom(i + 1, 10);
    i += 1 + fraction;
    digits += fraction;
  }
  if (digits == 0) return false;
  // strchr also finds the closing NUL of its list, so a NUL character in the line has to be ruled
  // out first.
  if (i < s.size() && s[i] != '\0' && std::strchr("EeDd", s[i]) != nullptr) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t exponent = digitsFrom(j, 10);
    if (exponent == 0) return false;
    i = j + exponent;
  }
  // Anything left over makes the line no number: "12abc" stops at 2 of 5 characters.
  return i == s.size();
}

}  // namespace korvalin
