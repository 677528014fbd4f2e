// The level checker on small program folders of its own.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "check/level_check.h"
#include "data/level_parse.h"
#include "level_render.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// A program folder with one background, one piece of music and the level under test.
struct LevelFolder {
  // The level paths handed out below lie inside this folder, so the LevelFolder has to outlive the
  // checks made on them.
  testing::TempDir dir;
  LevelFolder() {
    dir.Write("fonds/ciel.bmp", SolidBmp(8, 8, 0x00FF0000));
    // Larger than the 800 × 600 screen in both directions, for the case that expects a warning and
    // not an error.
    dir.Write("fonds/geant.bmp", SolidBmp(1024, 768, 0));
    // The file exists and starts like a bitmap but holds no picture, so the finding must be
    // "cannot be loaded" and not "not found".
    dir.Write("fonds/casse.bmp", "BM not a picture");
    // Four bytes are enough here: the clean level names this file and expects no finding, so music
    // is not judged by whether it can be played.
    dir.Write("musiques/air.ogg", "OggS");
  }
  // Writes the level and returns its path. The message file has a fixed name, which pairs with the
  // default level name only.
  fs::path Level(const std::string& text, const std::string& message = {},
                 const std::string& name = "niv00001.bri") {
    dir.Write("niveaux/" + name, text);
    // An empty message means no message file at all, which is a different case from a file that is
    // too short.
    if (!message.empty()) dir.Write("niveaux/mes00001.niv", message);
    return dir.path() / "niveaux" / name;
  }
};

// "ciel.bmp", music and the bricks given as x, y, code triples.
std::string Level(const std::vector<std::string>& bricks,
                  const std::string& background = "ciel.bmp",
                  const std::string& music = "musiques\\air.ogg") {
  std::string text = background + "\r\n" + music + "\r\n";
  // Each string is one line of the file, not a whole brick, so a list of five strings leaves the
  // second brick without its code.
  for (const auto& b : bricks) text += b + "\r\n";
  return text;
}

struct Expect {
  std::string file;  // "level" or "message"
  // Counted from 1; 0 marks a finding about the file as a whole, such as its name or its total.
  std::size_t line;
  std::string text;  // a part of the finding
  bool warning;
};

// Compares the findings one by one in the order the checker gives them, so a change of order fails
// as well. The text needs to contain only the expected part.
void ExpectFindings(const LevelReport& r, const fs::path& level, const std::vector<Expect>& want) {
  std::string all;
  for (const Finding& f : r.findings) all += FormatFinding(f, testing::English()) + "\n";
  // Stops this helper before the loop could index past the shorter list; the calling test still
  // goes on.
  ASSERT_EQ(r.findings.size(), want.size()) << all;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const Finding& f = r.findings[i];
    const fs::path file = want[i].file == "level" ? level : level.parent_path() / "mes00001.niv";
    EXPECT_EQ(f.file, file.string()) << all;
    EXPECT_EQ(f.line, want[i].line) << all;
    EXPECT_NE(f.Text(testing::English()).find(want[i].text), std::string::npos) << all;
    EXPECT_EQ(f.warning, want[i].warning) << all;
  }
}

// The positions sit right at the limits. Bricks are 44 wide: x 736 ends at 780 and passes the
// right wall, 737 does not. In the overlap case 143.4 is drawn at 143, inside brick 1, which
// covers 100 to 143. 56.5 goes to the even 56 and ends at 100, just touching brick 1; rounded up
// to 57 it would overlap and give a second finding.
TEST(LevelChecker, ReportsEachFaultWithItsLine) {
  struct Case {
    const char* what;
    std::string level, message;
    std::vector<Expect> want;
  } cases[] = {
      {"a clean level", Level({"100", "40", "7", "150", "40", "22", "300", "300", "13"}), "", {}},
      {"bricks outside the walls: left, right, top, bottom; rounded as drawn",
       Level({"19", "40", "1", "737", "40", "1", "100", "18.5", "1", "100", "581", "1", "736",
              "580", "1", "200", "19.5", "1"}),
       "",
       {{"level", 3, "brick 1 at (19, 40) is outside the walls", false},
        {"level", 6, "brick 2 at (737, 40)", false},
        {"level", 9, "brick 3 at (100, 18)", false},
        {"level", 12, "brick 4 at (100, 581)", false},
        {"level", 15, "brick 5 at (736, 580) is where the paddle runs", true}}},
      {"overlapping bricks, counted as drawn: rounded half to even",
       Level({"100", "40", "1", "143.4", "59.4", "2", "56.5", "40", "3"}),
       "",
       {{"level", 6, "brick 2 overlaps brick 1 (line 3)", false}}},
      {"a brick off the screen can never be earned",
       Level({"100", "40", "1", "100", "900", "5", "100", "-300", "13"}),
       "",
       {{"level", 6, "its 5 points can never be earned", false},
        {"level", 9, "brick 3 at (100, -300) is outside the walls", false}}},
      {"points past the score's limit",
       Level({"100", "40", "2000000000", "200", "40", "2000000000"}),
       "",
       {{"level", 5, "code 2000000000 has no picture", true},
        {"level", 8, "code 2000000000 has no picture", true},
        {"level", 0, "pass the score's limit", false}}},
      {"a code too large for one strike",
       Level({"100", "40", "5e9"}),
       "",
       {{"level", 5, "code 5000000000 is too large", false}}},
      {"a missing background ends the game",
       Level({"100", "40", "1"}, "nuit.BMP"),
       "",
       {{"level", 1, "background picture fonds/nuit.BMP not found", false}}},
      {"a background that is no picture",
       Level({"100", "40", "1"}, "casse.bmp"),
       "",
       {{"level", 1, "cannot be loaded", false}}},
      {"a background too large to be drawn",
       Level({"100", "40", "1"}, "geant.bmp"),
       "",
       {{"level", 1, "is 1024 × 768", true}}},
      {"a name with a blank after it is a colour",
       Level({"100", "40", "1"}, "ciel.bmp "),
       "",
       {{"level", 1, "is not a .bmp name: it is read as the colour 0", true}}},
      {"a colour too large",
       Level({"100", "40", "1"}, "&H1FFFFFFFF"),
       "",
       {{"level", 1, "colour number too large for 32 bits", false}}},
      {"colours are fine", Level({"100", "40", "1"}, "&HFF00"), "", {}},
      {"missing music",
       Level({"100", "40", "1"}, "ciel.bmp", "musiques\\absente.ogg"),
       "",
       {{"level", 2, "music musiques\\absente.ogg not found", false}}},
      {"music outside the program folder",
       Level({"100", "40", "1"}, "ciel.bmp", "..\\air.ogg"),
       "",
       {{"level", 2, "outside the program folder", false}}},
      {"no music",
       Level({"100", "40", "1"}, "ciel.bmp", "  "),
       "",
       {{"level", 2, "no music", true}}},
      {"an incomplete brick group",
       Level({"100", "40", "1", "200", "40"}),
       "",
       {{"level", 8, "missing code line of brick 2: the game would stop here", false}}},
      {"a level without bricks", Level({}), "", {{"level", 3, "the level has no brick", false}}},
      {"a message file shorter than the level",
       Level({"100", "40", "20", "200", "40", "20"}),
       "110\r\n50\r\nA\r\n",
       {{"message", 4, "missing letter x line of brick 2", false}}},
      {"letters that never show",
       Level({"100", "40", "20", "200", "40", "5", "300", "40", "20"}),
       "110\r\n50\r\nA\r\n210\r\n50\r\nB\r\n310\r\n50\r\n?\r\n",
       {{"message", 6, "letter B of brick 2 never shows: only letter bricks", true},
        {"message", 9, "letter ? of brick 3 never shows: only A to Z", true}}},
      {"invisible bricks, the hidden brick apart",
       Level({"100", "40", "25", "200", "40", "26"}),
       "",
       {{"level", 5, "code 25 has no picture", true}}},
      {"a total of 0 clears the level at once",
       Level({"100", "40", "0"}),
       "",
       {{"level", 5, "code 0 has no picture", true}, {"level", 0, "total is 0", true}}},
      {"only gear bricks is fine", Level({"100", "40", "13"}), "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, since a message file left by one case would be read with the
    // next level.
    LevelFolder folder;
    const fs::path level = folder.Level(c.level, c.message);
    const LevelReport r = CheckLevel(level);
    ExpectFindings(r, level, c.want);
    // Warnings alone leave a report clean: the 1024 × 768 background does, while a single error,
    // such as missing music, does not.
    EXPECT_EQ(r.Clean(), std::none_of(c.want.begin(), c.want.end(),
                                      [](const Expect& e) { return !e.warning; }));
  }
}

TEST(LevelChecker, TotalsAndStrikesAgreeForEveryCode) {
  // Whatever a code counts towards the total, its strikes earn: the hit rules and the loader
  // are checked against each other for every code a level may hold.
  LevelFolder folder;
  std::vector<std::string> bricks;
  // Steps of 50 keep the 44-wide bricks apart, and the fifteenth, at 720, ends at 764, inside the
  // right wall. Position therefore adds no findings of its own.
  int x = 20, y = 20;
  for (double code :
       {-3.0, 0.0, 1.0, 2.5, 3.5, 12.0, 13.0, 20.0, 22.0, 23.0, 26.0, 32.0, 36.0, 37.0, 99.0}) {
    bricks.insert(bricks.end(), {std::to_string(x), std::to_string(y), std::to_string(code)});
    x += 50;
  }
  const fs::path level = folder.Level(Level(bricks));
  const LevelReport r = CheckLevel(level);
  // Other findings are allowed, as code 0 for one has no picture; only a total that the strikes
  // cannot reach fails the test.
  for (const Finding& f : r.findings)
    EXPECT_EQ(f.Text(testing::English()).find("never be cleared"), std::string::npos)
        << FormatFinding(f);
  // Shows that all fifteen bricks were read; the loop above would also pass on a level that had
  // lost some.
  EXPECT_EQ(r.bricks, 15u);
}

TEST(LevelChecker, NamesAndFolders) {
  LevelFolder folder;
  // The contents are faultless, so the name without its five digits is the only thing left to
  // report.
  const fs::path odd = folder.Level(Level({"100", "40", "1"}), "", "niv1.bri");
  ExpectFindings(CheckLevel(odd), odd, {{"level", 0, "named niv + the level number", true}});

  const fs::path level = folder.Level(Level({"100", "40", "20"}), "110\r\n50\r\nA\r\n");
  EXPECT_EQ(ProgramFolderOf(level), folder.dir.path());
  EXPECT_EQ(LevelFileFor(level.parent_path() / "MES00001.NIV"), level);  // any letter case
  EXPECT_EQ(LevelFileFor(level.parent_path() / "mes00001.niv"), level);
  EXPECT_EQ(LevelFileFor(level), std::nullopt);  // a level file is no message file

  // Pictures and music are looked up in the folder given, if any.
  testing::TempDir elsewhere;
  // This folder is empty while the level's own has both files, so two findings show that the given
  // folder replaces the level's own and is not searched in addition to it.
  const LevelReport r = CheckLevel(level, elsewhere.path());
  ASSERT_EQ(r.findings.size(), 2u);
  // The music comes first although its line follows the background's in the level file: findings
  // are not sorted by line.
  EXPECT_NE(r.findings[0].Text(testing::English()).find("music"), std::string::npos);
  EXPECT_NE(r.findings[1].Text(testing::English()).find("background"), std::string::npos);
}

TEST(LevelRender, DrawsTheLevelAsTheGameShowsIt) {
  testing::TempDir out;
  const fs::path program = KORVALIN_PROGRAM_DIR;
  const fs::path png = out.path() / "niv.png";
  // RenderLevel returns the error text, empty on success.
  ASSERT_EQ(RenderLevel(program / "niveaux" / "niv00001.bri", {program}, png), "");
  // Reading the file back shows that a whole picture was written. Only its size is checked here,
  // not its pixels.
  SDL_Surface* picture = IMG_Load(png.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 800);
  EXPECT_EQ(picture->h, 600);
  SDL_FreeSurface(picture);

  // Without the game's pictures there is nothing to draw with.
  LevelFolder bare;
  // The level and its background are valid and present in this folder, so the error can only come
  // from the pictures the game itself supplies.
  const std::string error =
      RenderLevel(bare.Level(Level({"100", "40", "1"})), {bare.dir.path()}, png);
  // The text is expected in French because no translation is passed or set here, unlike the
  // findings above, which are read through the English one.
  EXPECT_NE(error.find("image introuvable"), std::string::npos) << error;
}

}  // namespace
}  // namespace korvalin
