#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// A program folder of its own for one test, gone afterwards.
struct Folder : testing::TempDir {
  const fs::path& dir() const { return path(); }
};

// The menu as it opens on a program folder.
struct Menu {
  testing::TestGame tg;
  Game& g = tg.game;
  explicit Menu(const fs::path& dir) {
    g.AppPath = dir;
    g.MenuLoad();
  }
  // Lets one turn of the window's event handling pass.
  void Tick() {
    tg.clock.Advance(1);
    g.RunTimers();
  }
};

TEST(Menu, FirstRunAsksForANameAndEnablesJouerOnceTheDefaultIsChanged) {
  Folder f;
  Menu m(f.dir());
  EXPECT_EQ(m.g.menuName, "Joueur 1");
  EXPECT_STREQ(m.g.MenuPrompt(), "Entrez votre nom");
  EXPECT_FALSE(m.g.menuPlayEnabled);
  EXPECT_EQ(m.g.EnteredName, "");
  EXPECT_EQ(m.g.PlayerName, "");

  m.g.MenuNameChanged("Joueur 1");  // the same text: no change
  EXPECT_FALSE(m.g.menuPlayEnabled);
  m.g.MenuNameChanged("joueur 1");  // case counts
  EXPECT_TRUE(m.g.menuPlayEnabled);
  m.g.MenuNameChanged("Joueur 1");  // typed back: stays enabled
  EXPECT_TRUE(m.g.menuPlayEnabled);
  EXPECT_STREQ(m.g.MenuPrompt(), "Entrez votre nom");
}

TEST(Menu, ASavedNameIsShownWithBonJeuAndJouerEnabled) {
  struct Case {
    const char* file;
    std::string bytes;
    std::string name;
  } cases[] = {
      {"config.txt", "Zo\xe9\r\n", "Zoé"},
      {"config.txt", "Anne\r\nBertrand\r\n", "Anne"},  // only the first line counts
      {"config.txt", "Lou\n", "Lou"},
      {"config.txt", "Sans fin", "Sans fin"},
      {"Config.TXT", "Casse\r\n", "Casse"},  // file names in any letter case
      {"config.txt", "\r\nBob\r\n", ""},     // an empty first line is an empty name
      {"config.txt", "", ""},                // so is an empty file
      // A hand-edited name longer than the box is cut to its twelve characters.
      {"config.txt", "Maximilien-Alexandre\r\n", "Maximilien-A"},
      {"config.txt", "\xc9l\xe9onore-H\xe9l\xe8ne\r\n", "Éléonore-Hél"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Folder f;
    f.Write(c.file, c.bytes);
    Menu m(f.dir());
    EXPECT_EQ(m.g.menuName, c.name);
    EXPECT_EQ(m.g.EnteredName, c.name);
    EXPECT_EQ(m.g.PlayerName, c.name);
    EXPECT_STREQ(m.g.MenuPrompt(), "Bon jeu");
    EXPECT_TRUE(m.g.menuPlayEnabled);
  }
}

TEST(Menu, AConfigurationThatCannotBeReadIsAFirstRun) {
  Folder f;
  fs::create_directories(f.dir() / "config.txt");  // a folder where the file should be
  Menu m(f.dir());
  EXPECT_EQ(m.g.menuName, "Joueur 1");
  EXPECT_FALSE(m.g.menuPlayEnabled);
  EXPECT_STREQ(m.g.MenuPrompt(), "Entrez votre nom");
}

TEST(Menu, TheBoxKeepsTwelveCharactersOfTheFilesCodePage) {
  Folder f;
  Menu m(f.dir());
  m.g.MenuNameChanged("Jean-Baptiste Dupont");
  EXPECT_EQ(m.g.menuName, "Jean-Baptist");
  m.g.MenuNameChanged("Zoé ☃");  // no place for the snowman in the file
  EXPECT_EQ(m.g.menuName, "Zoé ?");
}

TEST(Menu, JouerRewritesTheFileAndTheNameComesBackUnchanged) {
  struct Case {
    std::string typed;
    std::string bytes;  // the file afterwards
  } cases[] = {
      {" Marie-Anne ", " Marie-Anne \r\n"},  // twelve characters, blanks kept
      {"Zoé Œuvre €", "Zo\xe9 \x8cuvre \x80\r\n"},
      {"", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Folder f;
    f.Write("config.txt", "Ancien nom\r\nligne en trop\r\n");
    {
      Menu m(f.dir());
      m.g.MenuNameChanged(c.typed);
      m.g.MenuJouer();
      EXPECT_EQ(m.g.PlayerName, c.typed);
      EXPECT_EQ(m.g.EnteredName, c.typed);
    }
    EXPECT_EQ(f.Read("config.txt"), c.bytes);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir()), fs::directory_iterator()), 1);
    Menu next(f.dir());
    EXPECT_EQ(next.g.menuName, c.typed);
    EXPECT_EQ(next.g.PlayerName, c.typed);
  }
}

TEST(Menu, JouerWritesTheFileEvenWhenTheNameDidNotChange) {
  Folder f;
  f.Write("CONFIG.txt", "Anne\r\nencore une ligne\r\n");
  Menu m(f.dir());
  m.g.MenuJouer();
  EXPECT_EQ(f.Read("CONFIG.txt"), "Anne\r\n");  // rewritten from scratch, in its own name
}

TEST(Menu, AFolderThatCannotBeWrittenStillStartsTheGameWithTheTypedName) {
  Folder f;
  fs::create_directories(f.dir() / "config.txt" / "inside");  // the rename cannot replace it
  for (const fs::path& dir : {f.dir(), f.dir() / "gone"}) {
    SCOPED_TRACE(dir);
    Menu m(dir);
    m.g.MenuNameChanged("Zoé");
    ::testing::internal::CaptureStderr();
    m.g.MenuJouer();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("config.txt"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(m.g.PlayerName, "Zoé");
    EXPECT_EQ(m.g.EnteredName, "Zoé");
    EXPECT_TRUE(m.g.TimerOn(TimerId::MenuTimer1));
  }
}

TEST(Menu, JouerLeavesTheStartStepToTheNextTick) {
  Folder f;
  Menu m(f.dir());
  m.g.menuRandomLevel = true;
  m.g.MenuNameChanged("Zoé");
  m.g.MenuJouer();
  EXPECT_TRUE(m.g.RandomLevels);
  EXPECT_TRUE(m.g.TimerOn(TimerId::MenuTimer1));
  EXPECT_FALSE(m.g.gameStarted);
  EXPECT_EQ(m.g.Lives, 0);  // no start value yet
}

TEST(Menu, TheIntroStartsOneTickAfterTheMenuOpens) {
  Folder f;
  f.Write("Musiques/Intro.mp3", "not really music");
  Menu m(f.dir());
  EXPECT_TRUE(m.g.TimerOn(TimerId::MenuTimer2));
  EXPECT_FALSE(m.g.MusicOn);
  EXPECT_FALSE(m.g.SoundOn);
  EXPECT_TRUE(m.g.musicLog.empty());
  m.Tick();
  EXPECT_FALSE(m.g.TimerOn(TimerId::MenuTimer2));
  EXPECT_TRUE(m.g.MusicOn);
  EXPECT_TRUE(m.g.SoundOn);
  const auto open = std::find_if(m.g.musicLog.begin(), m.g.musicLog.end(), [](auto& c) {
    return c.rfind("open ", 0) == 0 && c.find("Intro.mp3") != std::string::npos;
  });
  EXPECT_NE(open, m.g.musicLog.end()) << "the intro was not opened";
  m.g.musicLog.clear();
  m.Tick();  // once only
  for (const std::string& c : m.g.musicLog) EXPECT_EQ(c.rfind("open ", 0), std::string::npos);
}

TEST(Menu, WithoutTheIntroTheMenuIsSilentButWorksTheSame) {
  Folder f;
  Menu m(f.dir());
  m.tg.media.everyFileExists = false;  // the folder really has no intro
  m.Tick();
  EXPECT_TRUE(m.g.MusicOn);
  EXPECT_TRUE(m.g.SoundOn);
  for (const std::string& c : m.g.musicLog) EXPECT_EQ(c.rfind("open ", 0), std::string::npos);
  m.g.MenuNameChanged("Zoé");
  EXPECT_TRUE(m.g.menuPlayEnabled);
  m.g.MenuJouer();
  EXPECT_EQ(f.Read("config.txt"), "Zo\xe9\r\n");
  EXPECT_TRUE(m.g.TimerOn(TimerId::MenuTimer1));
}

TEST(Menu, QuitterStopsTheMusicAndEndsTheProgram) {
  Folder f;
  Menu m(f.dir());
  m.Tick();
  m.g.musicLog.clear();
  try {
    m.g.MenuQuitter();
    FAIL() << "the program went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(m.g.musicLog, std::vector<std::string>{"close sequence"});
  EXPECT_FALSE(fs::exists(f.dir() / "config.txt"));  // only "Jouer" saves the name
}

}  // namespace
}  // namespace korvalin
