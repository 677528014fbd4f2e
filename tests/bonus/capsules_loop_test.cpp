#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "display/catalogue.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// A program folder with an empty file for every picture: enough for a display that only
// needs the files to exist.
class PictureFolder {
 public:
  PictureFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvalin-capsules-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs a buffer it can change, and the
    // pattern then holds the folder's real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    Touch("\\textures\\debut.bmp");
    Touch("\\textures\\cadre3.bmp");
    for (const CatalogueEntry& e : Catalogue()) Touch(e.file);
  }
  ~PictureFolder() {
    // With an error code remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  void Touch(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading slash is cut off, since joining an absolute path would replace dir_ instead of
    // extending it.
    const fs::path file = dir_ / name.substr(1);
    fs::create_directories(file.parent_path());
    std::ofstream(file).put('\0');
  }
  fs::path dir_;
};

TEST(CapsulesInTheLoop, AFailureEndsTheRunWithoutTheEndSequence) {
  PictureFolder folder;
  testing::TestGame tg;
  Game& g = tg.game;
  g.AppPath = folder.dir();
  g.StartStep();
  ASSERT_FALSE(g.programEnded);
  g.LevelLoaded = true;
  // Y is already the largest 32-bit value, so the one-pixel fall of the next pass overflows.
  g.Capsule(CapsuleKind::Plus10000) =
      CapsuleSlot{true, 310, std::numeric_limits<std::int32_t>::max(), 0};
  // Counted after StartStep, so that frames shown while starting do not matter.
  const auto presented = tg.display.FramesPresented();
  EXPECT_FALSE(g.RunPass());
  EXPECT_EQ(g.exitStatus, 1);
  EXPECT_TRUE(tg.display.Released());
  EXPECT_EQ(tg.display.FramesPresented(), presented) << "no end screen";
}

}  // namespace
}  // namespace korvalin
