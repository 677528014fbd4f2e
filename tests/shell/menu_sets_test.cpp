// The menu's choice of level set: offered only with sets of the player's own, remembered in
// the settings, overridden by --levels; and test-play, which starts without the menu.
#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLevel = "&H0\r\n\r\n100\r\n100\r\n1\r\n";

// A program folder, a sets folder with two playable sets and one without a level yet, and a
// settings file, all in one temporary folder.
struct MenuWithSets {
  testing::TempDir dir;
  fs::path program = dir.path() / "program", sets = dir.path() / "sets";
  fs::path settingsFile = dir.path() / "config" / "settings";
  testing::TestGame tg;
  Game& g = tg.game;
  Settings settings;

  MenuWithSets() {
    dir.Write("program/niveaux/niv00001.bri", kLevel);
    dir.Write("sets/Printemps/niveaux/niv00001.bri", kLevel);
    dir.Write("sets/Automne/niveaux/niv00001.bri", kLevel);
    dir.Write("sets/Brouillon/niveaux/notes.txt", "");
    g.AppPath = program;
  }
  // The menu opening, with the settings as the file holds them now.
  void Open() {
    settings = Settings::Load(settingsFile);
    g.settings = &settings;
    g.MenuLoadSets(ListPlayerSets(sets));
    g.MenuLoad();
  }
  std::string Remembered() const {
    return Settings::Load(settingsFile).Get("level_set").value_or("(none)");
  }
};

TEST(MenuSets, OffersThePlayablePlayersSetsAfterTheGamesOwnAndCyclesBothWays) {
  MenuWithSets m;
  m.Open();
  ASSERT_TRUE(m.g.MenuOffersSets());
  ASSERT_EQ(m.g.menuSets.size(), 2u);  // not the set without a first level
  struct Step {
    int step;
    const char* label;
  } steps[] = {
      {0, "Niveaux : Korvalin"},   {1, "Niveaux : Automne"},    {1, "Niveaux : Printemps"},
      {1, "Niveaux : Korvalin"},   {-1, "Niveaux : Printemps"}, {-2, "Niveaux : Korvalin"},
      {-1, "Niveaux : Printemps"}, {7, "Niveaux : Korvalin"},
  };
  for (const Step& s : steps) {
    m.g.MenuCycleSet(s.step);
    EXPECT_EQ(m.g.MenuSetLabel(), s.label) << "after a step of " << s.step;
  }
}

TEST(MenuSets, JouerPlaysTheChosenSetAndTheNextMenuRemembersIt) {
  MenuWithSets m;
  m.Open();
  m.g.MenuCycleSet(2);
  m.g.MenuJouer();
  EXPECT_EQ(m.g.LevelSetPath, m.sets / "Printemps");
  EXPECT_EQ(m.Remembered(), "Printemps");

  MenuWithSets again;
  again.dir.Write("config/settings", "level_set=Printemps\n");
  again.Open();
  EXPECT_EQ(again.g.MenuSetLabel(), "Niveaux : Printemps");
  again.g.MenuCycleSet(1);  // back to the game's own levels
  again.g.MenuJouer();
  EXPECT_TRUE(again.g.LevelSetPath.empty());
  EXPECT_EQ(again.Remembered(), "");
}

TEST(MenuSets, ARememberedSetThatIsGoneLeavesTheGamesOwnLevels) {
  MenuWithSets m;
  m.dir.Write("config/settings", "level_set=Effacé\n");
  m.Open();
  EXPECT_EQ(m.g.MenuSetLabel(), "Niveaux : Korvalin");
  m.g.MenuJouer();
  EXPECT_TRUE(m.g.LevelSetPath.empty());
}

TEST(MenuSets, WithoutSetsOfTheirOwnNothingIsOfferedNorWritten) {
  MenuWithSets m;
  fs::remove_all(m.sets);
  m.Open();
  EXPECT_FALSE(m.g.MenuOffersSets());
  m.g.MenuCycleSet(1);
  m.g.MenuJouer();
  EXPECT_TRUE(m.g.LevelSetPath.empty());
  EXPECT_FALSE(fs::exists(m.settingsFile));
}

TEST(MenuSets, LevelsOnTheCommandLineOverrideTheChoiceForThisRunOnly) {
  MenuWithSets m;
  m.dir.Write("config/settings", "level_set=Automne\n");
  m.g.LevelSetPath = m.dir.path() / "ailleurs";
  m.g.menuSetFixed = "ailleurs";
  m.Open();
  EXPECT_TRUE(m.g.MenuOffersSets());
  EXPECT_FALSE(m.g.MenuSetsChangeable());
  EXPECT_EQ(m.g.MenuSetLabel(), "Niveaux : ailleurs");
  m.g.MenuCycleSet(1);
  EXPECT_EQ(m.g.MenuSetLabel(), "Niveaux : ailleurs");
  m.g.MenuJouer();
  EXPECT_EQ(m.g.LevelSetPath, m.dir.path() / "ailleurs");
  EXPECT_EQ(m.Remembered(), "Automne");
}

TEST(TestPlay, StartsAtOnceUnderTheSavedNameOrTesteurAndNeverWritesTheName) {
  struct Case {
    const char* config;  // nullptr: no config.txt
    const char* name;
  } cases[] = {{nullptr, "Testeur"}, {"Anne\r\n", "Anne"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWithSets m;
    if (c.config) m.dir.Write("program/config.txt", c.config);
    m.g.TestPlayStart();
    EXPECT_EQ(m.g.PlayerName, c.name);
    EXPECT_EQ(m.g.EnteredName, c.name);
    EXPECT_TRUE(m.g.TimerOn(TimerId::MenuTimer1));   // the start step at the next tick
    EXPECT_FALSE(m.g.TimerOn(TimerId::MenuTimer2));  // no intro piece
    EXPECT_TRUE(m.g.MusicOn);
    EXPECT_TRUE(m.g.SoundOn);
    EXPECT_EQ(m.dir.Read("program/config.txt"), c.config ? c.config : "");
    EXPECT_EQ(fs::exists(m.program / "config.txt"), c.config != nullptr);
  }
}

}  // namespace
}  // namespace korvalin
