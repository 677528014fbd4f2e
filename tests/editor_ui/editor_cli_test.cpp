/*
 * Checks how the editor's command line is read, how a folder is chosen for a new set, and how a
 * child program is started and followed to its end. The first test builds an argument list per
 * row, parses it once and words the error in French, then in English. The language is shared by
 * the whole process, so each row puts French back for the next. The other tests work on real
 * folders and processes below the system's temporary directory, and remove what they made at the
 * end.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_game.h"
#include "editor_cli.h"
#include "set_choice.h"
#include "support/english.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;
using Action = EditorCommandLine::Action;

TEST(EditorCommandLine, ReadsTheSetTheLevelAndTheHooks) {
  struct Case {
    std::vector<const char*> args;
    Action action;
    const char* levels;  // null: none
    int level;
    const char* errorHas;        // in French
    const char* inEnglish = "";  // the same part in English
  };
  const Case cases[] = {
      {{}, Action::Edit, nullptr, 1, ""},
      {{"7"}, Action::Edit, nullptr, 7, ""},
      {{"--levels", "Mes niveaux", "3"}, Action::Edit, "Mes niveaux", 3, ""},
      {{"--levels=/tmp/set"}, Action::Edit, "/tmp/set", 1, ""},
      {{"--version", "--help"}, Action::Version, nullptr, 1, ""},
      {{"--help", "--bogus"},
       Action::Error,
       nullptr,
       1,
       "option inconnue --bogus",
       "unknown option --bogus"},
      {{"--levels"}, Action::Error, nullptr, 1, "--levels attend", "--levels needs"},
      {{"0"}, Action::Error, nullptr, 1, "pas un numéro de niveau : 0", "not a level number: 0"},
      {{"100000"}, Action::Error, nullptr, 1, "pas un numéro de niveau", "not a level number"},
      {{"-3"}, Action::Error, nullptr, 1, "option inconnue -3", "unknown option -3"},
      {{"2x"}, Action::Error, nullptr, 1, "pas un numéro de niveau : 2x", "not a level number: 2x"},
      {{"2", "3"}, Action::Error, nullptr, 2, "un niveau à la fois : 3", "one level at a time: 3"},
      {{"--new-set", "A", "--levels", "B"},
       Action::Error,
       "B",
       1,
       "ne vont pas ensemble",
       "cannot go together"},
      {{"--measure", "0"},
       Action::Error,
       nullptr,
       1,
       "--measure attend un nombre",
       "--measure needs a number"},
      {{"--lang", "en", "4"}, Action::Edit, nullptr, 4, ""},
      {{"--lang=fr"}, Action::Edit, nullptr, 1, ""},
      {{"--lang", "de"},
       Action::Error,
       nullptr,
       1,
       "--lang attend fr ou en, pas « de »",
       "--lang needs fr or en, not \"de\""},
      {{"--lang"}, Action::Error, nullptr, 1, "--lang attend fr ou en", "--lang needs fr or en"},
  };
  for (const Case& c : cases) {
    // The program's name comes first, as main() receives it, and counts in argc: the row {"7"} is
    // parsed with argc 2.
    std::vector<const char*> argv{"korvalin-editor"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
    const EditorCommandLine cl = ParseEditorCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(cl.action, c.action);
    EXPECT_NE(EditorCommandLineError(cl).find(c.errorHas), std::string::npos)
        << EditorCommandLineError(cl);
    // The same cl is worded again, so the language counts when EditorCommandLineError runs, not
    // when the line was parsed.
    SetLanguage(testing::English());
    EXPECT_NE(EditorCommandLineError(cl).find(c.inEnglish), std::string::npos)
        << EditorCommandLineError(cl);
    // Null means French, which the next row's first text check needs.
    SetLanguage(nullptr);
    // Rows for errors stop here: their levels and level columns, such as the 2 of {"2", "3"}, are
    // not compared.
    if (c.action == Action::Error) continue;
    EXPECT_EQ(cl.level, c.level);
    EXPECT_EQ(cl.levels.has_value(), c.levels != nullptr);
    // A failed EXPECT does not end the test, so cl.levels is checked again before it is read.
    if (c.levels != nullptr && cl.levels) {
      EXPECT_EQ(*cl.levels, c.levels);
    }
  }
  const char* english[] = {"korvalin-editor", "--lang", "en"};
  EXPECT_EQ(ParseEditorCommandLine(3, english).language, "en");
  // With a count of 1 the parser must stop at the program's name, though the array still holds
  // --lang en.
  EXPECT_EQ(ParseEditorCommandLine(1, english).language, "");  // the environment decides
}

TEST(NewPlayerSet, RefusesANameTheGameCannotKeepOrOneAlreadyTaken) {
  const fs::path home = fs::temp_directory_path() / "korvalin-editor-ui-sets";
  // A run that was cut off may have left its folders, and a "Libre" found there would change the
  // answers.
  fs::remove_all(home);
  fs::create_directories(home / "korvalin" / "sets" / "Pris" / "niveaux");
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  std::string error;
  auto folder = NewPlayerSetFolder("Libre", error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, home / "korvalin" / "sets" / "Libre");
  EXPECT_FALSE(fs::exists(*folder));  // made only when the editor opens it
  for (const char* bad : {"", "../ailleurs", ".cache", " blanc"}) {
    // Cleared for each name, so that a message left by the name before cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(NewPlayerSetFolder(bad, error)) << bad;
    EXPECT_NE(error.find("ne peut pas servir de nom d'ensemble"), std::string::npos) << error;
  }
  EXPECT_FALSE(NewPlayerSetFolder("Pris", error));
  EXPECT_NE(error.find("existe déjà"), std::string::npos) << error;
  fs::remove_all(home);
}

// CountEnd is a plain function with nowhere of its own to count. Atomic, so the count holds
// whichever thread calls it.
std::atomic<int> gEnded{0};
void CountEnd() {
  ++gEnded;
}

TEST(ChildGame, ReportsHowTheGameEndedAndWhatItSaid) {
  const fs::path err = fs::temp_directory_path() / "korvalin-editor-ui-child.txt";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  // No shell: the arguments reach the program as they are, blanks and quotes included.
  const Case cases[] = {
      {{"/bin/sh", "-c", "echo \"$0\" >&2; exit 3", "un 'nom' à blancs"}, 3, "un 'nom' à blancs\n"},
      {{"/bin/sh", "-c", "kill -9 $$"}, 128 + 9, ""},
      {{"/bin/true"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ChildGame child;
    // Set back before Start(), since a short program can end before Start() has even returned.
    gEnded = 0;
    ASSERT_EQ(child.Start(c.args[0], c.args, err, CountEnd), "");
    // Refused even for /bin/true, which may have ended by now: a child keeps its place until it is
    // reaped.
    EXPECT_NE(child.Start(c.args[0], c.args, err, CountEnd), "");  // one game at a time
    // Nothing below polls or sleeps, so Reap() has to return only once the child has ended, its
    // status is kept and CountEnd has run.
    child.Reap();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(gEnded, 1);
    EXPECT_EQ(child.Status(), c.status);
    // The cases share one file and its text is compared whole, so nothing an earlier child wrote
    // may remain in it.
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, c.said);
  }
  // A program that cannot be started is reported by Start() itself, with its path in the message,
  // and leaves nothing running.
  ChildGame missing;
  EXPECT_NE(missing.Start("/nonexistent/korvalin", {"korvalin"}, err, CountEnd)
                .find("/nonexistent/korvalin"),
            std::string::npos);
  EXPECT_FALSE(missing.Running());
  fs::remove(err);
}

}  // namespace
}  // namespace korvalin
