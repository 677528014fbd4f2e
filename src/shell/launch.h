// Starting the game from a shell or a desktop menu: the command line and the program folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvalin {

struct CommandLine {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  bool windowed = false;
  std::optional<std::filesystem::path> data;  // --data DIR
  std::optional<std::string> levels;          // --levels NAME|DIR
  bool testPlay = false;                      // --test-play: no menu, straight into the game
  int testLevel = 1;                          // --test-play=N: the level it starts on
  std::optional<std::string> replay;          // --replay FILE|last|best
  std::optional<std::string> server;          // --server URL|off: this run only
  std::optional<std::string> online;          // --online URL|off: kept, then the program ends
  std::optional<std::string> submit;          // --submit FILE|last|best: sent, then it ends
  std::string language;                       // --lang fr|en: this run; empty: the locale's
  std::string error;       // what is wrong, for Action::Error: a French text, {1} its blank
  std::string errorValue;  // what fills the blank
};

// --help, --version, --windowed, --data DIR, --levels NAME|DIR, --test-play (or
// --test-play=LEVEL), --replay WHAT, --server URL|off, --online URL|off, --submit WHAT and
// --lang fr|en (each option with a value also as --option=VALUE). The first of --help and
// --version wins; anything else is an error.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// What is wrong with the command line, in the program's language.
std::string CommandLineError(const CommandLine& cl);

// The folder whose catalogues give the run its language: --data's when it holds content, else
// the one FindProgramFolder finds (the executable's folder when neither does).
std::filesystem::path LanguageFolder(const CommandLine& cl, const std::filesystem::path& exeFolder,
                                     const std::filesystem::path& shareRelative);

// The text --help prints, in the program's language.
std::string UsageText();

// True when `folder` holds game content: the first level, which every game starts from.
bool HoldsGameContent(const std::filesystem::path& folder);

// The folder of the running program (through /proc/self/exe, else `argv0`).
std::filesystem::path ExecutableFolder(const char* argv0);

struct ProgramFolder {
  std::filesystem::path path;
  bool installed = false;  // the shared folder of an installed game, not the player's own
};

// The content beside the executable (a build folder or a self-contained copy), else the
// installed one at `shareRelative` from the executable's folder ("../share/korvalin").
std::optional<ProgramFolder> FindProgramFolder(const std::filesystem::path& exeFolder,
                                               const std::filesystem::path& shareRelative);

// Where a run plays: its program folder and its level set (empty: the game's own levels).
struct LaunchPlace {
  ProgramFolder folder;
  std::filesystem::path levelSet;
};

// The place of a run, checked before any window opens: --data's folder, else the one
// FindProgramFolder finds; --levels' set, by name among `playerSets` or as a folder. Nothing
// when it will not do, with the line to print in `error` (without the program's name) and the
// exit status in `status` (2 for a wrong option, 1 for content not found).
std::optional<LaunchPlace> FindLaunchPlace(const CommandLine& cl,
                                           const std::filesystem::path& exeFolder,
                                           const std::filesystem::path& shareRelative,
                                           const std::filesystem::path& playerSets,
                                           std::string& error, int& status);

}  // namespace korvalin
