// The menu and the game find their font files through a cache of fontconfig's answers, so a
// launch does not read fontconfig's whole configuration; the cache must never give a file
// that is gone, nor outlive a change of the installed fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "display/font_files.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

class FontCacheTest : public ::testing::Test {
 protected:
  FontCacheTest() {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
    setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
  }
  ~FontCacheTest() override {
    if (hadOld_) {
      setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }
  std::string ReadCache() const {
    std::ifstream in(cache);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteCache(const std::string& text) const { std::ofstream(cache, std::ios::trunc) << text; }

  testing::TempDir dir;
  std::filesystem::path cache = dir.path() / "korvalin" / "fonts.txt";
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(FontCacheTest, AnswersFromTheCacheOnlyWhileItsFilesAndTheFontCachesStay) {
  const std::vector<FontQuery> faces = {{"Verdana", true}, {"Arial", false}};
  const std::string bold = FindFontFile(nullptr, "Verdana", true);
  const std::string regular = FindFontFile(nullptr, "Arial", false);
  ASSERT_FALSE(bold.empty());
  ASSERT_FALSE(regular.empty());

  // No cache yet: fontconfig answers, and the cache is written.
  EXPECT_EQ(FontFiles(faces), (std::vector<std::string>{bold, regular}));
  const std::string written = ReadCache();
  ASSERT_NE(written.find("bold\tVerdana\t" + bold + "\n"), std::string::npos) << written;
  ASSERT_NE(written.find("regular\tArial\t" + regular + "\n"), std::string::npos) << written;
  const std::string stamp = written.substr(0, written.find('\n') + 1);

  // The cache answers: a file of our own put in its place is what comes back.
  const auto mine = dir.path() / "mine.ttf";
  std::ofstream(mine) << "x";
  WriteCache(stamp + "bold\tVerdana\t" + mine.string() + "\nregular\tArial\t" + regular + "\n");
  EXPECT_EQ(FontFiles(faces), (std::vector<std::string>{mine.string(), regular}));

  struct Case {
    const char* what;
    std::string cacheText;
  } cases[] = {
      {"a cached file that is gone", stamp + "bold\tVerdana\t" +
                                         (dir.path() / "gone.ttf").string() + "\nregular\tArial\t" +
                                         regular + "\n"},
      {"fonts installed or removed since", "1.0 2.0 - \nbold\tVerdana\t" + mine.string() + "\n"},
      {"a face never asked before", stamp + "regular\tArial\t" + regular + "\n"},
      {"a damaged cache", stamp + "nonsense\n\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCache(c.cacheText);
    EXPECT_EQ(FontFiles(faces), (std::vector<std::string>{bold, regular}));
    EXPECT_NE(ReadCache().find("bold\tVerdana\t" + bold + "\n"), std::string::npos)
        << "the cache is written again";
  }
}

}  // namespace
}  // namespace korvalin
