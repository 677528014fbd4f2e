#include "shell/launch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "korvalin");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsAndTheirErrors) {
  struct Case {
    std::vector<const char*> args;
    Action action;
    bool windowed;
    const char* data;   // "" for none
    const char* error;  // part of the error text
    const char* levels = nullptr;
    bool testPlay = false;
  } cases[] = {
      {{}, Action::Play, false, "", ""},
      {{"--windowed", "--data", "/tmp/pack"}, Action::Play, true, "/tmp/pack", ""},
      {{"--data=my pack"}, Action::Play, false, "my pack", ""},
      {{"--windowed", "--help", "--bogus"}, Action::Error, true, "", "unknown option --bogus"},
      {{"--version", "--help"}, Action::Version, false, "", ""},
      {{"-h"}, Action::Help, false, "", ""},
      {{"--data"}, Action::Error, false, "", "--data needs a folder"},
      {{"--data="}, Action::Error, false, "", "--data needs a folder"},
      {{"-w"}, Action::Error, false, "", "unknown option -w"},
      {{"levels"}, Action::Error, false, "", "unexpected argument levels"},
      {{"--levels", "Mes niveaux", "--test-play"},
       Action::Play,
       false,
       "",
       "",
       "Mes niveaux",
       true},
      {{"--levels=/tmp/set"}, Action::Play, false, "", "", "/tmp/set"},
      {{"--levels"}, Action::Error, false, "", "--levels needs a set name or a folder"},
      {{"--levels="}, Action::Error, false, "", "--levels needs a set name or a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.windowed, c.windowed);
    EXPECT_EQ(cl.data.value_or(""), fs::path(c.data));
    EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
    if (cl.action == Action::Play) {
      EXPECT_EQ(cl.levels.has_value(), c.levels != nullptr);
      if (c.levels) {
        EXPECT_EQ(*cl.levels, c.levels);
      }
      EXPECT_EQ(cl.testPlay, c.testPlay);
    }
  }
  for (const char* option : {"--data DIR", "--levels NAME|DIR", "--test-play"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

TEST(FindProgramFolder, BesideTheProgramElseTheInstalledShareFolder) {
  testing::TempDir root;
  const fs::path bin = root.path() / "usr/bin", share = root.path() / "usr/share/korvalin";
  fs::create_directories(bin);
  EXPECT_FALSE(FindProgramFolder(bin, "../share/korvalin"));

  root.Write("usr/share/korvalin/NIVEAUX/Niv00001.BRI", "1\r\n");  // any letter case
  auto found = FindProgramFolder(bin, "../share/korvalin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, share);
  EXPECT_TRUE(found->installed);

  // A self-contained copy (a build folder) plays its own content.
  root.Write("usr/bin/niveaux/niv00001.bri", "1\r\n");
  found = FindProgramFolder(bin, "../share/korvalin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, bin);
  EXPECT_FALSE(found->installed);
}

}  // namespace
}  // namespace korvalin
