// Level documents: read as the game reads them, written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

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
    if (!name.starts_with("niv")) continue;
    SCOPED_TRACE(name);
    const ReadResult r = ReadLevelDocument(entry.path());
    ASSERT_TRUE(r.readable);
    EXPECT_TRUE(r.faults.empty()) << r.faults[0].text;
    const fs::path copy = out.path() / name;
    ASSERT_EQ(WriteLevelDocument(r.doc, copy), "");
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(entry.path()));
    const fs::path message = MessageFileFor(entry.path());
    EXPECT_EQ(fs::exists(MessageFileFor(copy)), fs::exists(message));
    if (fs::exists(message)) {
      EXPECT_EQ(ReadFileBytes(MessageFileFor(copy)), ReadFileBytes(message));
      ++messages;
    }
    ++levels;
  }
  EXPECT_EQ(levels, 27);
  EXPECT_GT(messages, 0);
}

}  // namespace
}  // namespace korvalin
