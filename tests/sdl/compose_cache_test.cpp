// The compiled compose table goes to the player's cache folder, unless they chose a folder of
// their own, and the folder is theirs alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/sdl/compose_cache.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

// An absolute XDG folder wins over the home folder. When it is null, empty or relative, the home
// folder with /.cache takes its place, and when the home folder is no absolute path either, the
// result is an empty path, meaning that there is no folder to use.
TEST(ComposeCache, FolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/c", "/h", "/c/korvalin/compose"},
      {nullptr, "/h", "/h/.cache/korvalin/compose"},
      {"", "/h", "/h/.cache/korvalin/compose"},
      {"relative", "/h", "/h/.cache/korvalin/compose"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComposeCacheFolder(c.xdg, c.home).string(), c.folder)
        << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer
    // hold it once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  // Empty optional means the variable was not set at all, which the destructor restores with
  // unsetenv, unlike a variable set to an empty string.
  std::optional<std::string> old_;
};

TEST(ComposeCache, PointsXlibAtOurFolderUnlessThePlayerChose) {
  testing::TempDir dir;
  const std::string cacheHome = dir.path().string();
  ScopedEnv xdg("XDG_CACHE_HOME", cacheHome.c_str());
  {
    // The inner block ends this override before the next one starts, so each is undone in reverse
    // order.
    ScopedEnv chosen("XCOMPOSECACHE", "/their/own");
    UseComposeCache();
    EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/their/own");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "korvalin"));
  }
  ScopedEnv unset("XCOMPOSECACHE", nullptr);
  UseComposeCache();
  const auto folder = dir.path() / "korvalin" / "compose";
  ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XCOMPOSECACHE")), folder.string());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits and leaves the permissions: 0700 gives the owner full access
  // and everyone else none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ComposeCache, LeavesXlibAloneWhenTheFolderCannotBeMade) {
  testing::TempDir dir;
  // A file where the folder would go.
  std::filesystem::create_directories(dir.path() / "korvalin");
  { std::ofstream(dir.path() / "korvalin" / "compose") << "x"; }
  const std::string cacheHome = dir.path().string();
  ScopedEnv xdg("XDG_CACHE_HOME", cacheHome.c_str());
  ScopedEnv unset("XCOMPOSECACHE", nullptr);
  UseComposeCache();
  EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
}

}  // namespace
}  // namespace korvalin
