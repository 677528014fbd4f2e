#include "shell/launch.h"

#include <algorithm>
#include <string_view>

#include "data/language.h"
#include "data/level_sets.h"
#include "data/paths.h"

namespace korvalin {

namespace {

// `--name VALUE` or `--name=VALUE`; an empty value when the next word is missing, which the
// caller refuses with its own words.
std::optional<std::string> ValueOf(std::string_view arg, std::string_view name, int& i, int argc,
                                   const char* const* argv) {
  if (arg == name) return i + 1 < argc ? std::string(argv[++i]) : std::string();
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
    return std::string(arg.substr(name.size() + 1));
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  auto fail = [&cl](std::string why) {
    cl.action = CommandLine::Action::Error;
    cl.error = std::move(why);
    return cl;
  };
  bool helpOrVersion = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      if (!helpOrVersion) cl.action = CommandLine::Action::Help;
      helpOrVersion = true;
    } else if (arg == "--version") {
      if (!helpOrVersion) cl.action = CommandLine::Action::Version;
      helpOrVersion = true;
    } else if (arg == "--windowed") {
      cl.windowed = true;
    } else if (arg == "--data") {
      if (i + 1 >= argc) return fail("--data needs a folder");
      cl.data = argv[++i];
    } else if (arg.starts_with("--data=")) {
      cl.data = std::string(arg.substr(7));
    } else if (arg == "--levels") {
      if (i + 1 >= argc) return fail("--levels needs a set name or a folder");
      cl.levels = argv[++i];
    } else if (arg.starts_with("--levels=")) {
      cl.levels = std::string(arg.substr(9));
    } else if (arg == "--test-play") {
      cl.testPlay = true;
    } else if (arg.starts_with("--test-play=")) {
      // The level editor tests level N of a set under its own number.
      const std::string number(arg.substr(12));
      const bool digits = !number.empty() && number.size() <= 5 &&
                          number.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || std::stoi(number) < 1)
        return fail("--test-play= needs a level number from 1 to 99999");
      cl.testPlay = true;
      cl.testLevel = std::stoi(number);
    } else if (arg == "--replay") {
      if (i + 1 >= argc) return fail("--replay needs a file, last or best");
      cl.replay = argv[++i];
    } else if (arg.starts_with("--replay=")) {
      cl.replay = std::string(arg.substr(9));
    } else if (auto v = ValueOf(arg, "--server", i, argc, argv)) {
      cl.server = *v;
    } else if (auto o = ValueOf(arg, "--online", i, argc, argv)) {
      cl.online = *o;
    } else if (auto w = ValueOf(arg, "--submit", i, argc, argv)) {
      cl.submit = *w;
    } else if (auto l = ValueOf(arg, "--lang", i, argc, argv)) {
      const auto& known = KnownLanguages();
      if (std::find(known.begin(), known.end(), *l) == known.end())
        return fail("--lang needs fr or en, not \"" + *l + "\"");
      cl.language = *l;
    } else if (arg.starts_with("-")) {
      return fail("unknown option " + std::string(arg));
    } else {
      return fail("unexpected argument " + std::string(arg));
    }
    if (cl.data && cl.data->empty()) return fail("--data needs a folder");
    if (cl.levels && cl.levels->empty()) return fail("--levels needs a set name or a folder");
    if (cl.replay && cl.replay->empty()) return fail("--replay needs a file, last or best");
    if (cl.server && cl.server->empty()) return fail("--server needs an address or off");
    if (cl.online && cl.online->empty()) return fail("--online needs an address or off");
    if (cl.submit && cl.submit->empty()) return fail("--submit needs a file, last or best");
  }
  if (cl.submit && cl.replay) return fail("--submit and --replay do not go together");
  return cl;
}

std::string UsageText() {
  return "Usage: korvalin [--windowed] [--data DIR] [--levels NAME|DIR] [--test-play[=N]]\n"
         "                [--replay FILE|last|best] [--server URL|off] [--lang fr|en]\n"
         "       korvalin --online URL|off\n"
         "       korvalin [--server URL] --submit FILE|last|best\n"
         "       korvalin --help | --version\n"
         "\n"
         "Korvalin, a brick-breaking arcade game. It starts on its menu: type your name and\n"
         "press Enter.\n"
         "\n"
         "  --windowed    play in a window rather than full screen (Alt+Enter switches)\n"
         "  --data DIR    play the content of the program folder DIR (pictures, sounds,\n"
         "                music and levels), for example an edited copy of the game's own\n"
         "  --levels NAME|DIR\n"
         "                play a level set: one of your own, by its name (a folder of\n"
         "                $XDG_DATA_HOME/korvalin/sets, normally ~/.local/share/korvalin/sets),\n"
         "                or any folder holding niveaux/niv00001.bri; the menu's own choice\n"
         "                of levels is left as it was\n"
         "  --test-play[=N]\n"
         "                start at once, without the menu, on level 1 or N (of the set --levels\n"
         "                names), under the saved name or \"Testeur\"; nothing is written to\n"
         "                config.txt; Escape ends it (the level editor's \"Tester\")\n"
         "  --replay FILE play a recorded game again: a .kvr file, last (the last game)\n"
         "                or best (the best game of the top-10 table); Space pauses,\n"
         "                the right arrow steps while paused, 1 2 4 8 set the speed,\n"
         "                Escape ends\n"
         "  --server URL|off\n"
         "                for this run, send each game to the Korvalin en ligne server at URL\n"
         "                (or, with off, send nothing)\n"
         "  --online URL|off\n"
         "                turn online play on for good, with the server at URL, or off; it is\n"
         "                kept in $XDG_CONFIG_HOME/korvalin/settings (normally\n"
         "                ~/.config/korvalin/settings) and the program ends\n"
         "  --submit FILE|last|best\n"
         "                send one recorded game (as --replay names it) to the server, wait a\n"
         "                little for its verdict, print it with the game's page, and end\n"
         "  --lang fr|en  for this run, show the game in French or in English; otherwise\n"
         "                it follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG, French where\n"
         "                no catalogue matches\n"
         "  --help        show this help\n"
         "  --version     show the version\n"
         "\n"
         "Your name (config.txt) and the top-10 table (Hscore.kvx) are kept in the program\n"
         "folder when you can write it, else in $XDG_DATA_HOME/korvalin (normally\n"
         "~/.local/share/korvalin), with last.kvr, the replay of the last game, and the\n"
         "replays of the top-10 games in Hscore.replays. A level set keeps its own top-10\n"
         "table and its replays in its folder.\n"
         "\n"
         "Online play is off until you turn it on. Then every game whose ball was served is\n"
         "kept in outbox/ beside last.kvr and sent in the background, with your player key\n"
         "(made once in $XDG_CONFIG_HOME/korvalin/player-key); the end of a game shows\n"
         "whether the server verified it and its rank in the world table.\n";
}

std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

bool HoldsGameContent(const std::filesystem::path& folder) {
  return ResolveGamePath(folder, "\\niveaux\\niv00001.bri").has_value();
}

std::optional<ProgramFolder> FindProgramFolder(const std::filesystem::path& exeFolder,
                                               const std::filesystem::path& shareRelative) {
  if (HoldsGameContent(exeFolder)) return ProgramFolder{exeFolder, false};
  const std::filesystem::path shared = (exeFolder / shareRelative).lexically_normal();
  if (HoldsGameContent(shared)) return ProgramFolder{shared, true};
  return std::nullopt;
}

std::optional<LaunchPlace> FindLaunchPlace(const CommandLine& cl,
                                           const std::filesystem::path& exeFolder,
                                           const std::filesystem::path& shareRelative,
                                           const std::filesystem::path& playerSets,
                                           std::string& error, int& status) {
  LaunchPlace place;
  auto refuse = [&](int code, std::string why) {
    status = code;
    error = std::move(why);
    return std::nullopt;
  };
  if (cl.data) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*cl.data, ec))
      return refuse(2, "--data " + cl.data->string() + ": no such folder");
    if (!HoldsGameContent(*cl.data))
      return refuse(2, "--data " + cl.data->string() +
                           ": not a Korvalin program folder (niveaux/niv00001.bri is missing)");
    place.folder.path = std::filesystem::absolute(*cl.data, ec);
  } else if (auto found = FindProgramFolder(exeFolder, shareRelative)) {
    place.folder = *found;
  } else {
    return refuse(1, "the game's content is neither beside the program nor in " +
                         (exeFolder / shareRelative).lexically_normal().string() +
                         "; name its folder with --data DIR");
  }
  if (cl.levels) {
    std::string why;
    const auto found = ResolveLevelSet(*cl.levels, playerSets, why);
    if (!found) return refuse(2, "--levels " + why);
    // The program folder named as a set is the game's own levels, its table where it always is.
    std::error_code ec;
    if (!std::filesystem::equivalent(*found, place.folder.path, ec)) place.levelSet = *found;
  }
  return place;
}

}  // namespace korvalin
