// Level documents: read as the game reads them, written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "editor/file_ops.h"
#include "editor/level_document.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

TEST(LevelDocument, EveryShippedLevelSavesByteForByte) {
  const fs::path niveaux = fs::path(KORVALIN_PROGRAM_DIR) / "niveaux";
  testing::TempDir out;
  int levels = 0, messages = 0;
  for (const auto& entry : fs::directory_iterator(niveaux)) {
    const std::string name = entry.path().filename().string();
    // Message files are passed over here and compared through the level they belong to.
    if (!name.starts_with("niv")) continue;
    SCOPED_TRACE(name);
    const ReadResult r = ReadLevelDocument(entry.path());
    ASSERT_TRUE(r.readable);
    // The streamed text is evaluated when the expectation fails, so `faults[0]` is not touched
    // while the list is empty.
    EXPECT_TRUE(r.faults.empty()) << r.faults[0].text;
    const fs::path copy = out.path() / name;
    ASSERT_EQ(WriteLevelDocument(r.doc, copy), "");
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(entry.path()));
    const fs::path message = MessageFileFor(entry.path());
    // Both directions count: a copy must not lose its message file, nor gain one the shipped level
    // does not have.
    EXPECT_EQ(fs::exists(MessageFileFor(copy)), fs::exists(message));
    if (fs::exists(message)) {
      EXPECT_EQ(ReadFileBytes(MessageFileFor(copy)), ReadFileBytes(message));
      ++messages;
    }
    ++levels;
  }
  // The exact count keeps the test from passing on an empty or half-read folder.
  EXPECT_EQ(levels, 27);
  EXPECT_GT(messages, 0);
}

// What a folder holds, file by file.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  // Keys are paths relative to the folder. A subfolder gets a marker as its value and an
  // unreadable file gets "?", so two snapshots differ when an entry is added, removed, changed or
  // turned from file into folder.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? ReadFileBytes(e.path()).value_or("?") : "<folder>";
  return out;
}

std::string Bricks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(20 + i % 16 * 44) + "\r\n40\r\n1\r\n";
  return s;
}

TEST(LevelDocument, ReadsBrokenFilesAsFarAsTheyGo) {
  struct Case {
    const char* what;
    std::string level, message;
    // Counts the bricks kept in spite of a fault: a group without its code line is dropped, while
    // a brick out of range or past the 300th stays in the document.
    std::size_t bricks;
    std::string file;  // "level" or "message"
    std::size_t line;
    std::string fault;  // a part of the first fault; empty: none
  } cases[] = {
      {"a clean level, plain line ends", "a.bmp\nm\n100\n40\n1\n", "", 1, "", 0, ""},
      {"an incomplete last group", "a.bmp\r\nm\r\n100\r\n40\r\n1\r\n200\r\n40\r\n", "", 1, "level",
       8, "il manque la ligne du code de la brique 2 : le jeu s'arrêterait ici"},
      {"an empty file", "", "", 0, "level", 1, "il manque la ligne du fond"},
      {"no bricks", "a.bmp\r\nm\r\n", "", 0, "level", 3, "il manque la ligne du x de la brique 1"},
      {"a 301st brick", "a.bmp\r\nm\r\n" + Bricks(301), "", 301, "level", 903,
       "plus de 300 briques"},
      {"a position out of range", "a.bmp\r\nm\r\n1e10\r\n40\r\n1\r\n", "", 1, "level", 3,
       "position hors limites"},
      {"a message file shorter than the level",
       "a.bmp\r\nm\r\n100\r\n40\r\n20\r\n200\r\n40\r\n20\r\n", "110\r\n50\r\nA\r\n", 2, "message",
       4, "il manque la ligne du x de la lettre de la brique 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    dir.Write("niveaux/niv00001.bri", c.level);
    // An empty message text means that no message file exists, not that an empty one does.
    if (!c.message.empty()) dir.Write("niveaux/mes00001.niv", c.message);
    const auto before = Contents(dir.path());
    const fs::path level = dir.path() / "niveaux" / "niv00001.bri";
    const ReadResult r = ReadLevelDocument(level);
    EXPECT_TRUE(r.readable);
    EXPECT_EQ(r.doc.bricks.size(), c.bricks);
    if (c.fault.empty()) {
      EXPECT_TRUE(r.faults.empty()) << r.faults[0].text;
    } else {
      ASSERT_FALSE(r.faults.empty());
      const fs::path file = c.file == "level" ? level : MessageFileFor(level);
      EXPECT_EQ(r.faults[0].file, file.string());
      EXPECT_EQ(r.faults[0].line, c.line);
      EXPECT_NE(r.faults[0].text.find(c.fault), std::string::npos) << r.faults[0].text;
    }
    EXPECT_EQ(Contents(dir.path()), before);  // reading writes nothing
  }
  // What was read is kept as written, the broken number too.
  testing::TempDir dir;
  dir.Write("niveaux/niv00001.bri", "a.bmp\r\nm\r\n1e10\r\n 40\r\n20\r\n");
  dir.Write("niveaux/mes00001.niv", "110\r\n50\r\n a\r\n");
  const ReadResult r = ReadLevelDocument(dir.path() / "niveaux" / "niv00001.bri");
  ASSERT_EQ(r.doc.bricks.size(), 1u);
  EXPECT_EQ(r.doc.bricks[0].x.text(), "1e10");
  EXPECT_EQ(r.doc.bricks[0].y.text(), " 40");
  // The file holds " a"; the letter shown is trimmed and in upper case.
  EXPECT_EQ(r.doc.bricks[0].LetterShown(), "A");

  // A folder given as the level cannot be read at all, which is told apart from a broken file:
  // `readable` is false, where every case above has it true.
  const ReadResult none = ReadLevelDocument(dir.path() / "niveaux");
  EXPECT_FALSE(none.readable);
  EXPECT_NE(none.faults.at(0).text.find("impossible de lire"), std::string::npos);
}

TEST(LevelDocument, AFileThatCannotBeWrittenLosesNothing) {
  LevelDocument withLetter;
  withLetter.bricks = {MakeBrick(100, 40, 20)};
  withLetter.bricks[0].letter = "Z";
  withLetter.bricks[0].letterX = FileNumber(100);
  withLetter.bricks[0].letterY = FileNumber(40);
  const std::string oldLevel = "a.bmp\r\nm\r\n300\r\n40\r\n20\r\n", oldMessage = "1\r\n2\r\nQ\r\n";
  struct Case {
    const char* what;
    // Runs once the old pair of files is in place, and puts an obstacle in the way of the save.
    std::function<void(const testing::TempDir&)> spoil;
    std::string wantError;
  } cases[] = {
      {"the level's name is taken by a folder",
       [](const testing::TempDir& d) {
         // A folder with a file in it takes the level's name, so the new level cannot be put
         // there.
         fs::remove(d.path() / "niveaux" / "niv00001.bri");
         d.Write("niveaux/niv00001.bri/keep", "k");
       },
       "niv00001.bri"},
      {"the message file's name is taken by a folder",
       [](const testing::TempDir& d) {
         fs::remove(d.path() / "niveaux" / "mes00001.niv");
         d.Write("niveaux/mes00001.niv/keep", "k");
       },
       "mes00001.niv"},
      {"the second rename fails after the first was made",
       [](const testing::TempDir&) { FailRenameForTesting(1); }, "mes00001.niv"},
      {"the folder is gone",
       [](const testing::TempDir& d) { fs::remove_all(d.path() / "niveaux"); }, "niveaux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    dir.Write("niveaux/niv00001.bri", oldLevel);
    dir.Write("niveaux/mes00001.niv", oldMessage);
    c.spoil(dir);
    // Taken after the obstacle is set up, so the comparison below covers what the failed save did
    // and nothing else.
    const auto before = Contents(dir.path());
    const std::string error =
        WriteLevelDocument(withLetter, dir.path() / "niveaux" / "niv00001.bri");
    EXPECT_NE(error.find(c.wantError), std::string::npos) << error;
    // The whole folder is compared, so a temporary file left behind fails as surely as a changed
    // level. When the second rename fails, the level already renamed into place must be put back.
    EXPECT_EQ(Contents(dir.path()), before);
  }
}

TEST(LevelDocument, OnlyLevelFileNamesHaveMessageFiles) {
  EXPECT_EQ(MessageFileFor("a/niveaux/niv00012.bri"), fs::path("a/niveaux/mes00012.niv"));
  // The case of the name is kept on both parts.
  EXPECT_EQ(MessageFileFor("NIV00012.BRI"), fs::path("MES00012.NIV"));
  EXPECT_EQ(MessageFileFor("essai.bri"), fs::path());
  EXPECT_EQ(MessageFileFor("nivxx.bri"), fs::path());
  testing::TempDir dir;
  LevelDocument doc;
  doc.bricks = {MakeBrick(100, 40, 20)};
  // A code 20 brick without a letter needs no message file, so any file name will do.
  ASSERT_EQ(WriteLevelDocument(doc, dir.path() / "essai.bri"), "");
  EXPECT_EQ(ReadLevelDocument(dir.path() / "essai.bri").doc, doc);
  doc.bricks[0].letter = "A";
  // The letter has to go into a message file, and none can be named after "autre.bri". The save is
  // refused before the level itself is written, so the letter is not dropped in silence.
  EXPECT_NE(WriteLevelDocument(doc, dir.path() / "autre.bri"), "");
  EXPECT_FALSE(fs::exists(dir.path() / "autre.bri"));
}

}  // namespace
}  // namespace korvalin
