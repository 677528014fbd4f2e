// The sets' folder after a process was killed while unpacking: what it left is swept at the
// next start, once old enough to be nobody's work in progress; sets and fresh work stay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "server/set_folders.h"
#include "support/temp_dir.h"
#include "support/test_store.h"

namespace fs = std::filesystem;
using korvalin::server::SetFolders;

TEST(SetFolders, AStartSweepsWhatAKilledUnpackingLeftAndNothingElse) {
  korvalin::testing::TempDir dir;
  const auto store = korvalin::testing::OpenTestStore("Sqlite", dir.path() / "db");
  const fs::path sets = dir.path() / "state" / "sets";
  const auto folder = [&](const std::string& name, std::chrono::hours age) {
    fs::create_directories(sets / name / "niveaux");
    std::ofstream(sets / name / "niveaux" / "niv00001.bri") << "x";
    fs::last_write_time(sets / name, fs::file_time_type::clock::now() - age);
  };
  folder(".incoming-41-0-7", std::chrono::hours(3));  // killed before its rename
  folder("..00f975e6fc2a0a30.unpacking-Ab12Cd", std::chrono::hours(2));
  folder(".incoming-42-0-9", std::chrono::hours(0));  // another process, unpacking now
  folder("00f975e6fc2a0a30", std::chrono::hours(5));  // a set, however old

  SetFolders folders(*store, dir.path() / "state", dir.path() / "content");

  EXPECT_FALSE(fs::exists(sets / ".incoming-41-0-7"));
  EXPECT_FALSE(fs::exists(sets / "..00f975e6fc2a0a30.unpacking-Ab12Cd"));
  EXPECT_TRUE(fs::exists(sets / ".incoming-42-0-9" / "niveaux" / "niv00001.bri"));
  EXPECT_TRUE(fs::exists(sets / "00f975e6fc2a0a30" / "niveaux" / "niv00001.bri"));
}
