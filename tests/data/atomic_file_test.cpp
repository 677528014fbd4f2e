/*
 * Runs WriteFileAtomically on temporary folders and judges it by the bytes and names left on disk.
 * A successful write must leave the exact content under the target name and nothing beside it; a
 * failed one must return false, fill the error text and leave the folder as it was. The failures
 * come from a missing folder, a folder in the file's place and a file size limit, and the last
 * test races two threads on one path.
 */
#include "data/atomic_file.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::TempDir;

// Every name in the folder (one level down too) with its bytes; folders as "/".
std::map<std::string, std::string> Contents(const TempDir& dir) {
  std::map<std::string, std::string> out;
  // The iterator's order is unspecified; the map sorts by name, so two snapshots of an unchanged
  // folder compare equal.
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(e.path(), dir.path()).string();
    out[name] = e.is_directory() ? "/" : dir.Read(name);
  }
  return out;
}

TEST(AtomicFile, ReplacesWithTheExactBytesAndLeavesOnlyTheFile) {
  TempDir dir;
  // The explicit length 7 keeps the NUL and the three bytes after it in the string.
  const std::string cases[] = {std::string("new\0\r\n\xff", 7), "", std::string(300000, 'k'),
                               "short"};
  // Sizes run 5000, 7, 0, 300000, 5, so a shorter content that left the tail of a longer one would
  // show.
  dir.Write("Hscore.kvx", std::string(5000, 'o'));
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "Hscore.kvx", bytes, error)) << error;
    EXPECT_EQ(dir.Read("Hscore.kvx"), bytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hscore.kvx"});
  }
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.path() / "nouveau.txt", "n", error)) << error;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Hscore.kvx", "nouveau.txt"}));
}

TEST(AtomicFile, AFailureKeepsTheOldFileWholeAndSaysWhichFileAndWhy) {
  struct Case {
    const char* what;
    const char* file;
    void (*spoil)(const TempDir&);
    const char* reason;
  } cases[] = {
      {"the folder is missing", "gone/config.txt", [](const TempDir&) {},
       "No such file or directory"},
      // The rename fails after the new content was written: it must not stay behind.
      {"a folder stands where the file goes", "config.txt",
       [](const TempDir& d) { d.Write("config.txt/inside", "k"); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("other.txt", "old");
    c.spoil(dir);
    // Taken after the spoiling step, so the folder that step makes counts as part of the old
    // state.
    const auto before = Contents(dir);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.path() / c.file, "new content", error));
    EXPECT_NE(error.find((dir.path() / c.file).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Contents(dir), before);
  }
}

TEST(AtomicFile, ADiskThatFillsPartWayKeepsTheOldFile) {
  if (!FileSizeLimit::Works()) GTEST_SKIP() << "no file size limit in this build";
  TempDir dir;
  dir.Write("Hscore.kvx", "old table");
  std::string error;
  {
    // The 1000 new bytes pass this limit of 100. The block destroys the limit object before the
    // checks below.
    const FileSizeLimit full(100);
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "Hscore.kvx", std::string(1000, 'n'), error));
  }
  EXPECT_NE(error.find((dir.path() / "Hscore.kvx").string()), std::string::npos) << error;
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("Hscore.kvx"), "old table");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hscore.kvx"});
}

TEST(AtomicFile, TwoWritersOfOneFileLeaveOneWholeContent) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no threads in the browser's build of the tests";
#endif
  TempDir dir;
  const fs::path file = dir.path() / "config.txt";
  // Different letters and lengths: a mixture of the two writes can equal neither.
  const std::string a(200000, 'a'), b(100000, 'b');
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 20; ++i) {
      std::string error;
      EXPECT_TRUE(WriteFileAtomically(file, bytes, error)) << error;
    }
  };
  std::thread first(writer, a), second(writer, b);
  // Both joins must come before the read, and a std::thread destroyed while still joinable would
  // end the program.
  first.join();
  second.join();
  const std::string got = dir.Read("config.txt");
  EXPECT_TRUE(got == a || got == b) << got.size();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"config.txt"});
}

}  // namespace
}  // namespace korvalin
