/*
 * Checks that game paths written with backslashes and in any letter case lead to real files under
 * a root, and that text survives the trip between Windows-1252 bytes and UTF-8. The path and
 * file-writing tests share a fixture that gives each test its own folder, filled through one
 * helper. The text tests work on strings alone. The last test joins both halves, reading back raw
 * bytes to check encoding and line ends.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/paths.h"
#include "data/text_file.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("korvalin-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name can be the same on the next run, so leftovers of an interrupted run go first; a
    // stray file could otherwise satisfy a lookup or spoil the directory count.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void Touch(const fs::path& p, const std::string& bytes = "x") {
    fs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // caller looks. Binary mode keeps "\r\n" as given.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  fs::path root;
};

TEST_F(TempFolder, ResolvesEachComponentWithoutRegardToCase) {
  Touch(root / "textures" / "PALETTE3.BMP");
  Touch(root / "sons" / "DUR.WAV");
  struct Case {
    const char* name;
    const char* want;  // relative to root, or null when refused or missing
  } cases[] = {
      {"\\Textures\\palette3.bmp", "textures/PALETTE3.BMP"},
      {"\\textures\\PALETTE3.BMP", "textures/PALETTE3.BMP"},
      {"sons\\dur.wav", "sons/DUR.WAV"},
      {"\\sons\\absent.wav", nullptr},
      {"\\sons\\..\\sons\\DUR.WAV", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\jeux\\dur.wav", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = ResolveGamePath(root, c.name);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, root / c.want);
    }
  }
}

TEST_F(TempFolder, AnExactSpellingWinsOverAnotherCase) {
  Touch(root / "fonds" / "Temp.bmp");
  Touch(root / "fonds" / "temp.bmp");
  EXPECT_EQ(*ResolveGamePath(root, "\\fonds\\temp.bmp"), root / "fonds" / "temp.bmp");
  // The existing folder keeps its stored spelling, so "FONDS" becomes "fonds"; the file does not
  // exist yet and takes the name as asked.
  EXPECT_EQ(*GamePathForWriting(root, "\\FONDS\\new.bmp"), root / "fonds" / "new.bmp");
}

TEST(Text, Windows1252RoundTrip) {
  std::string all;
  // Starts at 1, leaving out the null byte, and includes bytes such as 0x81 that Windows-1252
  // leaves undefined: they must survive the round trip too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("\xe9t\xe9 \x80"), "été €");
  EXPECT_EQ(Utf8ToCp1252("Zoë ☃"), "Zo\xeb ?");
  // Characters are counted, not bytes: "É" takes two bytes in UTF-8, so these 7 bytes make 6.
  EXPECT_EQ(Utf8Length("Élodie"), 6u);
  EXPECT_EQ(Utf8Prefix("ééééé", 3), "ééé");
}

TEST(Text, LinesEndAtCrLfOrLf) {
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // A line end closes a line and does not open another: two line ends give "a" and one empty line,
  // not a third.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST_F(TempFolder, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  const fs::path f = root / "Hscore.kvx";
  Touch(f, "old\r\n");
  EXPECT_EQ(WriteTextLinesAtomically(f, {"première", "deux"}), "");
  std::ifstream in(f, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "premi\xe8re\r\ndeux\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(root), {}), 1);  // no temporary file left
  EXPECT_NE(WriteTextLinesAtomically(root / "missing-folder" / "x.txt", {"a"}), "");
}

}  // namespace
}  // namespace korvalin
