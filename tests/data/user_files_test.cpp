// The player's own files: config.txt, Hscore.kvx and the temporary background of an installed
// game live in the player's folders; a self-contained program folder keeps them itself.
#include "data/user_files.h"

#include <gtest/gtest.h>

#include "data/high_scores.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestGame;

TEST(ChooseUserFolders, FollowsTheDesktopBaseDirectoryRules) {
  TempDir program;
  const fs::path missing = program.path() / "not-there";  // a folder nobody can write
  struct Case {
    const char* what;
    fs::path program;
    bool installed;
    UserEnvironment env;
    const char *data, *cache;  // "" for the program folder itself
  } cases[] = {
      {"a program folder of its own keeps the files",
       program.path(),
       false,
       {"/x/data", "/x/cache", "/home/ann"},
       "",
       ""},
      {"installed: the XDG folders",
       program.path(),
       true,
       {"/x/data", "/x/cache", "/home/ann"},
       "/x/data/korvalin",
       "/x/cache/korvalin"},
      {"installed, no XDG folders: below the home folder",
       program.path(),
       true,
       {nullptr, nullptr, "/home/ann"},
       "/home/ann/.local/share/korvalin",
       "/home/ann/.cache/korvalin"},
      {"empty and relative XDG folders are ignored",
       program.path(),
       true,
       {"", "rel/cache", "/home/ann"},
       "/home/ann/.local/share/korvalin",
       "/home/ann/.cache/korvalin"},
      {"a folder that cannot be written counts as installed",
       missing,
       false,
       {nullptr, "/x/cache", "/home/ann"},
       "/home/ann/.local/share/korvalin",
       "/x/cache/korvalin"},
      {"no home at all: the program folder",
       program.path(),
       true,
       {nullptr, nullptr, nullptr},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UserFolders got = ChooseUserFolders(c.program, c.installed, c.env);
    EXPECT_EQ(got.data, fs::path(c.data));
    EXPECT_EQ(got.cache, fs::path(c.cache));
  }
}

// An installed game: a program folder with the content, and the player's folders, not made yet.
struct InstalledGame : ::testing::Test {
  TempDir program, home;
  TestGame tg;
  Game& g = tg.game;
  InstalledGame() {
    g.AppPath = program.path();
    g.UserPath = home.path() / ".local/share/korvalin";
    g.CachePath = home.path() / ".cache/korvalin";
  }
  // Every file below the program folder, to show nothing was written there.
  std::vector<std::string> ProgramFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(program.path()))
      names.push_back(fs::relative(e.path(), program.path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(InstalledGame, TheNameIsSavedPerUserAndTheShippedOneServesUntilThen) {
  program.Write("config.txt", "Ann\r\n");
  const auto before = ProgramFiles();
  g.MenuLoad();
  EXPECT_EQ(g.menuName, "Ann");  // the program folder's file, while the player has none
  g.MenuNameChanged("Zoé");
  g.MenuJouer();
  EXPECT_EQ(home.Read(".local/share/korvalin/config.txt"), "Zo\xe9\r\n");
  EXPECT_EQ(program.Read("config.txt"), "Ann\r\n");
  EXPECT_EQ(ProgramFiles(), before);

  TestGame next;
  next.game.AppPath = g.AppPath;
  next.game.UserPath = g.UserPath;
  next.game.MenuLoad();
  EXPECT_EQ(next.game.menuName, "Zoé");  // the player's own file comes first
  EXPECT_STREQ(next.game.MenuPrompt(), "Bon jeu");
}

TEST_F(InstalledGame, HighScoresStartFromTheShippedTableAndAreWrittenPerUser) {
  const std::string shipped = HighScoreLine(5000, "Korvalin", 3);
  program.Write("Hscore.kvx", shipped + "\r\n");
  g.PlayerName = "Ann";
  g.LevelNumber = 2;
  g.LevelPoints = 7000;
  g.SaveHighScore();
  const std::string mine = HighScoreLine(7000, "Ann", 2);
  EXPECT_EQ(home.Read(".local/share/korvalin/Hscore.kvx"), mine + "\r\n" + shipped + "\r\n");
  EXPECT_EQ(program.Read("Hscore.kvx"), shipped + "\r\n");
  EXPECT_EQ(g.HighScoreCount, 2);

  // The next game reads the player's table, not the shipped one.
  g.LevelPoints = 100;
  g.SaveHighScore();
  EXPECT_EQ(home.Read(".local/share/korvalin/Hscore.kvx"),
            mine + "\r\n" + shipped + "\r\n" + HighScoreLine(100, "Ann", 2) + "\r\n");
}

TEST_F(InstalledGame, AColourBackgroundIsWrittenToTheCache) {
  tg.AssumeCatalogue();
  tg.StartValues();
  program.Write("niveaux/niv00001.bri", "255\r\n\r\n100\r\n40\r\n7\r\n");
  program.Write("fonds/ciel.bmp", "a picture of the content");
  const auto before = ProgramFiles();
  g.LoadLevel();
  const std::string bmp = home.Read(".cache/korvalin/fonds/temp.bmp");
  ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u);
  EXPECT_EQ(bmp.substr(54, 3), std::string("\0\0\xff", 3));  // red, stored blue first
  EXPECT_EQ(ProgramFiles(), before);
}

TEST_F(InstalledGame, PlayerFoldersThatCannotBeMadeAreReported) {
  // A file stands where the player's folders should go: nothing can be created below it.
  home.Write("blocked", "");
  g.UserPath = home.path() / "blocked/korvalin";
  g.CachePath = home.path() / "blocked/cache";
  ::testing::internal::CaptureStderr();
  g.MenuJouer();  // the game goes on with the typed name
  g.SaveHighScore();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find("le nom du joueur n'est pas enregistré : " + (home.path() / "blocked").string()),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("les scores ne sont pas enregistrés"), std::string::npos) << err;
  EXPECT_EQ(g.HighScoreCount, 1);

  tg.AssumeCatalogue();
  tg.StartValues();
  program.Write("niveaux/niv00001.bri", "255\r\n\r\n100\r\n40\r\n7\r\n");
  try {
    g.LoadLevel();
    ADD_FAILURE() << "a background that cannot be written loaded";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.what()).find((home.path() / "blocked/cache").string()),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace korvalin
