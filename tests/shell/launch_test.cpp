/*
 * Follows a launch from the argument list to the folders the game will play from. Parse feeds
 * ParseCommandLine, and its result goes on to CommandLineError for the text of a refusal, or to
 * LanguageFolder and FindLaunchPlace, which are tried on small folder trees built in a temporary
 * directory. Texts are expected in French, the language in force when none is set, so a test that
 * switches to English has to switch back. The last test holds the help text and the manual page to
 * the same list of options.
 */
#include "shell/launch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "core/tr.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;

// Puts the program name in front, as argv[0], in its own copy of the list. No null pointer follows
// the last argument, so the parser has to stop by the count.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "korvalin");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// The rows also fix which option wins: an unknown option after --help is still an error, --version
// before --help gives the version, and --serverx=1 is not taken for --server. A level number of 0,
// one with letters or one of six digits is refused.
TEST(CommandLine, OptionsAndTheirErrors) {
  struct Case {
    std::vector<const char*> args;
    Action action;
    bool windowed;
    const char* data;   // "" for none
    const char* error;  // part of the error text
    // nullptr when --levels was not given, which the test keeps apart from a value.
    const char* levels = nullptr;
    bool testPlay = false;
    int testLevel = 1;
  } cases[] = {
      {{}, Action::Play, false, "", ""},
      {{"--windowed", "--data", "/tmp/pack"}, Action::Play, true, "/tmp/pack", ""},
      {{"--data=my pack"}, Action::Play, false, "my pack", ""},
      {{"--windowed", "--help", "--bogus"}, Action::Error, true, "", "option inconnue --bogus"},
      {{"--version", "--help"}, Action::Version, false, "", ""},
      {{"-h"}, Action::Help, false, "", ""},
      {{"--data"}, Action::Error, false, "", "--data attend un dossier"},
      {{"--data="}, Action::Error, false, "", "--data attend un dossier"},
      {{"-w"}, Action::Error, false, "", "option inconnue -w"},
      {{"levels"}, Action::Error, false, "", "argument inattendu levels"},
      {{"--levels", "Mes niveaux", "--test-play"},
       Action::Play,
       false,
       "",
       "",
       "Mes niveaux",
       true},
      {{"--levels=/tmp/set"}, Action::Play, false, "", "", "/tmp/set"},
      {{"--test-play=27"}, Action::Play, false, "", "", nullptr, true, 27},
      {{"--test-play=0"}, Action::Error, false, "", "--test-play= attend un numéro de niveau"},
      {{"--test-play=x2"}, Action::Error, false, "", "--test-play= attend un numéro de niveau"},
      {{"--test-play=123456"}, Action::Error, false, "", "--test-play= attend un numéro de niveau"},
      {{"--levels"}, Action::Error, false, "", "--levels attend un nom d'ensemble ou un dossier"},
      {{"--levels="}, Action::Error, false, "", "--levels attend un nom d'ensemble ou un dossier"},
      {{"--server"}, Action::Error, false, "", "--server attend une adresse ou off"},
      {{"--online="}, Action::Error, false, "", "--online attend une adresse ou off"},
      {{"--submit", "last", "--replay", "best"}, Action::Error, false, "", "ne vont pas ensemble"},
      {{"--serverx=1"}, Action::Error, false, "", "option inconnue --serverx=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.windowed, c.windowed);
    // A missing --data becomes an empty path, which equals the "" of the rows without one.
    EXPECT_EQ(cl.data.value_or(""), fs::path(c.data));
    // An empty `error` is found at position 0, so one check serves the rows with and without an
    // error text; the action tells them apart.
    EXPECT_NE(CommandLineError(cl).find(c.error), std::string::npos) << CommandLineError(cl);
    // The level options are compared only for a run that will play; the other rows leave them at
    // their defaults.
    if (cl.action == Action::Play) {
      EXPECT_EQ(cl.levels.has_value(), c.levels != nullptr);
      if (c.levels) {
        EXPECT_EQ(*cl.levels, c.levels);
      }
      EXPECT_EQ(cl.testPlay, c.testPlay);
      EXPECT_EQ(cl.testLevel, c.testLevel);
    }
  }
  for (const char* option : {"--data DOSSIER", "--levels NOM|DOSSIER", "--test-play"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

// In English the lines read as they did before the game spoke French on the terminal.
TEST(CommandLine, ErrorsInEnglishAsTheyWere) {
  const struct {
    std::vector<const char*> args;
    const char* inEnglish;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"levels"}, "unexpected argument levels"},
      {{"--lang", "de"}, "--lang needs fr or en, not \"de\""},
      {{"--test-play=0"}, "--test-play= needs a level number from 1 to 99999"},
      {{"--submit=last", "--replay", "best"}, "--submit and --replay do not go together"},
  };
  SetLanguage(testing::English());
  // Parsing happens inside the loop, under English, so the texts are English whether they are made
  // while parsing or afterwards.
  for (const auto& c : cases) EXPECT_EQ(CommandLineError(Parse(c.args)), c.inEnglish);
  // rfind from position 0 can match only at the start, so this tests how the text begins.
  EXPECT_EQ(UsageText().rfind("Usage: korvalin [--windowed] [--data DIR]", 0), 0u);
  // Back to French, which the later tests rely on; the next line shows that the usage text follows
  // the language at the time of the call.
  SetLanguage(nullptr);
  EXPECT_EQ(UsageText().rfind("Utilisation : korvalin [--windowed] [--data DOSSIER]", 0), 0u);
}

TEST(CommandLine, OnlineOptionsKeepTheirValues) {
  const CommandLine run = Parse({"--server=http://127.0.0.1:8080", "--submit", "best"});
  EXPECT_EQ(run.action, Action::Play);
  EXPECT_EQ(run.server.value_or(""), "http://127.0.0.1:8080");
  EXPECT_EQ(run.submit.value_or(""), "best");
  // --server does not fill `online`: the two options are kept apart.
  EXPECT_FALSE(run.online);
  EXPECT_EQ(Parse({"--online", "off"}).online.value_or(""), "off");
  EXPECT_FALSE(Parse({}).server) << "no option: the kept setting decides";
}

TEST(CommandLine, LangChoosesFrenchOrEnglishForTheRun) {
  EXPECT_EQ(Parse({"--lang", "en"}).language, "en");
  EXPECT_EQ(Parse({"--lang=fr", "--windowed"}).language, "fr");
  EXPECT_EQ(Parse({}).language, "") << "no option: the locale decides";
  // Another language, the right one in capitals and a missing value all get the same message. The
  // first element spells out its type so that the list can be deduced; the others convert to it.
  for (const auto& args : {std::vector<const char*>{"--lang", "de"}, {"--lang=EN"}, {"--lang"}}) {
    const CommandLine cl = Parse(args);
    EXPECT_EQ(cl.action, Action::Error) << args[0];
    EXPECT_NE(CommandLineError(cl).find("--lang attend fr ou en"), std::string::npos)
        << CommandLineError(cl);
  }
}

// The catalogues are looked up beside the content the run plays, as soon as the options are
// read: --data's when it holds a game, else the program's, else beside the executable.
TEST(LanguageFolder, DataElseTheProgramFolderElseTheExecutables) {
  testing::TempDir root;
  root.Write("usr/share/korvalin/niveaux/niv00001.bri", "1\r\n");
  root.Write("copy/niveaux/niv00001.bri", "1\r\n");
  root.Write("empty/readme.txt", "");
  const fs::path bin = root.path() / "usr/bin", copy = root.path() / "copy";
  const fs::path empty = root.path() / "empty";
  fs::create_directories(bin);
  // Paths compare by their text, so the ".." is folded away here: usr/bin/../share/korvalin
  // becomes usr/share/korvalin.
  const fs::path share = (bin / "../share/korvalin").lexically_normal();
  EXPECT_EQ(LanguageFolder(Parse({}), bin, "../share/korvalin"), share);
  EXPECT_EQ(LanguageFolder(Parse({"--data", copy.c_str()}), bin, "../share/korvalin"), copy);
  // The folder given with --data exists but holds no levels, so it is passed over rather than
  // refused; refusing it is left to FindLaunchPlace.
  EXPECT_EQ(LanguageFolder(Parse({"--data", empty.c_str()}), bin, "../share/korvalin"), share);
  // With no content anywhere, the answer is the executable's own folder, not an empty path.
  EXPECT_EQ(LanguageFolder(Parse({}), empty, "../nowhere"), empty);
}

TEST(FindProgramFolder, BesideTheProgramElseTheInstalledShareFolder) {
  testing::TempDir root;
  const fs::path bin = root.path() / "usr/bin", share = root.path() / "usr/share/korvalin";
  fs::create_directories(bin);
  // Neither place holds a first level yet, so there is nothing to return.
  EXPECT_FALSE(FindProgramFolder(bin, "../share/korvalin"));

  root.Write("usr/share/korvalin/NIVEAUX/Niv00001.BRI", "1\r\n");  // any letter case
  auto found = FindProgramFolder(bin, "../share/korvalin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, share);
  EXPECT_TRUE(found->installed);

  // A self-contained copy (a build folder) plays its own content.
  root.Write("usr/bin/niveaux/niv00001.bri", "1\r\n");
  // The share folder is still there: the copy beside the program wins over it, and `installed`
  // turns false.
  found = FindProgramFolder(bin, "../share/korvalin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, bin);
  EXPECT_FALSE(found->installed);
}

TEST(FindLaunchPlace, DataThenLevelsEachRefusedWithItsLineAndStatus) {
  testing::TempDir root;
  root.Write("game/niveaux/niv00001.bri", "1\r\n");
  root.Write("sets/Printemps/niveaux/niv00001.bri", "1\r\n");
  root.Write("empty/readme.txt", "");
  // The rows below keep c_str() pointers into these paths, so the paths have to outlive them.
  const fs::path game = root.path() / "game", sets = root.path() / "sets";
  const fs::path empty = root.path() / "empty";
  struct Case {
    std::vector<const char*> args;
    const char* error;  // the start of the line; empty when the run may start
    int status;
    // An empty levelSet means the game's own levels, which is also the answer when --levels names
    // the game's folder itself.
    fs::path folder, levelSet;
  } cases[] = {
      {{}, "", 0, game, {}},
      {{"--levels", "Printemps"}, "", 0, game, sets / "Printemps"},
      {{"--levels", game.c_str()}, "", 0, game, {}},  // the game's own levels
      {{"--data", "/nonexistent"}, "--data /nonexistent : dossier introuvable", 2, {}, {}},
      {{"--data", empty.c_str()}, "--data ", 2, {}, {}},
      {{"--levels", "Hiver"}, "--levels ", 2, {}, {}},
  };
  for (const Case& c : cases) {
    // A row is either empty or an option with its value; the value names it here.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[1]);
    std::string error;
    int status = 0;
    const auto place =
        FindLaunchPlace(Parse(c.args), game, "../share/korvalin", sets, error, status);
    // A place is expected exactly when the row has no error text.
    EXPECT_EQ(place.has_value(), *c.error == 0) << error;
    if (place) {
      EXPECT_EQ(place->folder.path, c.folder);
      EXPECT_EQ(place->levelSet, c.levelSet);
      continue;
    }
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // Status 2 stands for a folder or set named on the command line that cannot be used; the case
    // after the loop, where the program finds no content of its own, gives 1.
    EXPECT_EQ(status, c.status);
  }
  // No content beside the program nor where an installed game keeps it.
  std::string error;
  int status = 0;
  EXPECT_FALSE(FindLaunchPlace(Parse({}), root.path() / "empty", "../share", sets, error, status));
  EXPECT_EQ(status, 1);
  EXPECT_NE(error.find("nommez son dossier avec --data DOSSIER"), std::string::npos) << error;
}

// The options --help lists and those the manual page describes are the same ones.
TEST(Usage, TheManualPageDescribesEveryOptionOfTheHelpAndNoOther) {
  std::set<std::string> help, manual;
  std::istringstream usage(UsageText());
  // Takes the long name from lines indented by two spaces; an option mentioned inside a
  // description does not match.
  const std::regex helpOption("^  (--[a-z-]+)");
  for (std::string line; std::getline(usage, line);)
    if (std::smatch m; std::regex_search(line, m, helpOption)) help.insert(m[1]);
  std::ifstream page(fs::path(KORVALIN_MAN_PAGES) / "korvalin.6");
  ASSERT_TRUE(page) << KORVALIN_MAN_PAGES;
  // The page writes its hyphens as \-, so the name is captured with its backslashes and cleaned
  // below.
  const std::regex manOption(R"(^\.BI? ((\\-)+[a-z\\-]+))");
  bool inOptions = false;
  for (std::string line; std::getline(page, line);) {
    // Each section heading switches the reading on or off, so options named in other sections are
    // not counted.
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    std::smatch m;
    if (!inOptions || !std::regex_search(line, m, manOption)) continue;
    std::string name = m[1];
    // Removes the backslash of each \- until none is left: \-\-test\-play becomes --test-play, as
    // in the help.
    for (std::size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
    manual.insert(name);
  }
  // Without a minimum, two empty sets would compare equal and the test would pass having read
  // nothing.
  EXPECT_GE(help.size(), 7u);
  EXPECT_EQ(manual, help);
}

}  // namespace
}  // namespace korvalin
