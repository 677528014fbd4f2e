/*
 * Turns the command line into a CommandLine record and then into the folders the game runs from.
 * Parsing stops at the first mistake and stores its text untranslated, because the language may
 * itself depend on the options; CommandLineError translates it later. LanguageFolder makes a
 * lenient search that always gives a folder, whereas FindLaunchPlace checks the same choices
 * strictly and refuses with a message and an exit status. Both recognise a program folder through
 * HoldsGameContent.
 */
#include "shell/launch.h"

#include <algorithm>
#include <string_view>

#include "core/filled.h"
#include "core/tr.h"
#include "data/language.h"
#include "data/level_sets.h"
#include "data/paths.h"

namespace korvalin {

namespace {

// `--name VALUE` or `--name=VALUE`; an empty value when the next word is missing, which the
// caller refuses with its own words.
std::optional<std::string> ValueOf(std::string_view arg, std::string_view name, int& i, int argc,
                                   const char* const* argv) {
  // Taking the next word moves the caller's index past it. The word is taken whatever it looks
  // like, so "--server --windowed" makes "--windowed" the server value.
  if (arg == name) return i + 1 < argc ? std::string(argv[++i]) : std::string();
  // The test for '=' right after the name keeps a longer option such as "--serverx=1" from
  // matching; it ends up as an unknown option.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
    return std::string(arg.substr(name.size() + 1));
  return std::nullopt;
}

}  // namespace

// Reads the words from left to right; a later value replaces an earlier one for the same option.
// The result must be checked for Action::Error first, since the fields read before the mistake
// keep their values.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  // The French text is kept with its blanks; it is put into the program's language when said.
  auto fail = [&cl](const char* why, std::string value = {}) {
    cl.action = CommandLine::Action::Error;
    cl.error = why;
    cl.errorValue = std::move(value);
    return cl;
  };
  bool helpOrVersion = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // The first of --help and --version decides the action. Reading goes on after it, so a
      // mistake further along still turns the result into an error.
      if (!helpOrVersion) cl.action = CommandLine::Action::Help;
      helpOrVersion = true;
    } else if (arg == "--version") {
      if (!helpOrVersion) cl.action = CommandLine::Action::Version;
      helpOrVersion = true;
    } else if (arg == "--windowed") {
      cl.windowed = true;
    } else if (arg == "--data") {
      if (i + 1 >= argc) return fail(N_("--data attend un dossier"));
      cl.data = argv[++i];
    } else if (arg.starts_with("--data=")) {
      cl.data = std::string(arg.substr(7));
    } else if (arg == "--levels") {
      if (i + 1 >= argc) return fail(N_("--levels attend un nom d'ensemble ou un dossier"));
      cl.levels = argv[++i];
    } else if (arg.starts_with("--levels=")) {
      cl.levels = std::string(arg.substr(9));
    } else if (arg == "--test-play") {
      cl.testPlay = true;
    } else if (arg.starts_with("--test-play=")) {
      // The level editor tests level N of a set under its own number.
      const std::string number(arg.substr(12));
      // The limit of five digits is tested before std::stoi runs, so the conversion can't
      // overflow. "007" gives level 7, while "0" and "100000" are refused.
      const bool digits = !number.empty() && number.size() <= 5 &&
                          number.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || std::stoi(number) < 1)
        return fail(N_("--test-play= attend un numéro de niveau de 1 à 99999"));
      cl.testPlay = true;
      cl.testLevel = std::stoi(number);
    } else if (arg == "--replay") {
      if (i + 1 >= argc) return fail(N_("--replay attend un fichier, last ou best"));
      cl.replay = argv[++i];
    } else if (arg.starts_with("--replay=")) {
      // The ValueOf calls that follow are tried in turn; one that doesn't match leaves i
      // untouched, so the next sees the same word.
      cl.replay = std::string(arg.substr(9));
    } else if (auto v = ValueOf(arg, "--server", i, argc, argv)) {
      cl.server = *v;
    } else if (auto o = ValueOf(arg, "--online", i, argc, argv)) {
      cl.online = *o;
    } else if (auto w = ValueOf(arg, "--submit", i, argc, argv)) {
      cl.submit = *w;
    } else if (auto l = ValueOf(arg, "--lang", i, argc, argv)) {
      const auto& known = KnownLanguages();
      // A missing value arrives here as an empty string and is refused unless the list holds one,
      // so --lang needs no check for emptiness below.
      if (std::find(known.begin(), known.end(), *l) == known.end())
        return fail(N_("--lang attend fr ou en, pas « {1} »"), *l);
      cl.language = *l;
    } else if (arg.starts_with("-")) {
      return fail(N_("option inconnue {1}"), std::string(arg));
    } else {
      return fail(N_("argument inattendu {1}"), std::string(arg));
    }
    // These checks run after every word and catch both "--data=" and an explicitly empty argument,
    // as well as the empty string ValueOf gives for a missing word.
    if (cl.data && cl.data->empty()) return fail(N_("--data attend un dossier"));
    if (cl.levels && cl.levels->empty())
      return fail(N_("--levels attend un nom d'ensemble ou un dossier"));
    if (cl.replay && cl.replay->empty())
      return fail(N_("--replay attend un fichier, last ou best"));
    if (cl.server && cl.server->empty()) return fail(N_("--server attend une adresse ou off"));
    if (cl.online && cl.online->empty()) return fail(N_("--online attend une adresse ou off"));
    if (cl.submit && cl.submit->empty())
      return fail(N_("--submit attend un fichier, last ou best"));
  }
  // Tested after the loop because the two options can come in either order.
  if (cl.submit && cl.replay) return fail(N_("--submit et --replay ne vont pas ensemble"));
  return cl;
}

// Call it once the program's language is loaded, otherwise the text can't come out translated. The
// offending word replaces {1}.
std::string CommandLineError(const CommandLine& cl) {
  return Filled(Tr(cl.error), {cl.errorValue});
}

// Reports nothing: a --data folder without the game's content is passed over here and refused
// later by FindLaunchPlace. The executable's own folder is the last resort, so messages can still
// be given when no content is found.
std::filesystem::path LanguageFolder(const CommandLine& cl, const std::filesystem::path& exeFolder,
                                     const std::filesystem::path& shareRelative) {
  if (cl.data && HoldsGameContent(*cl.data)) return *cl.data;
  if (auto found = FindProgramFolder(exeFolder, shareRelative)) return found->path;
  return exeFolder;
}

std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  // On Linux this link names the real executable even when it was started through PATH or a
  // symbolic link. Where it can't be read, argv0 is taken relative to the current directory.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

// The first level's file stands as the mark of a program folder; the other content isn't checked.
bool HoldsGameContent(const std::filesystem::path& folder) {
  return ResolveGamePath(folder, "\\niveaux\\niv00001.bri").has_value();
}

// Content beside the executable wins over the shared folder, and the flag tells which was found.
// For an executable in /usr/bin and a relative path ../share/game, the second candidate is
// /usr/share/game.
std::optional<ProgramFolder> FindProgramFolder(const std::filesystem::path& exeFolder,
                                               const std::filesystem::path& shareRelative) {
  if (HoldsGameContent(exeFolder)) return ProgramFolder{exeFolder, false};
  const std::filesystem::path shared = (exeFolder / shareRelative).lexically_normal();
  if (HoldsGameContent(shared)) return ProgramFolder{shared, true};
  return std::nullopt;
}

// Gives the place to start from, or nothing with error and status filled in; both stay untouched
// on success. Status 2 marks a bad option value, status 1 content that can't be found without
// --data. A --data folder that fails is refused outright, with no fall back to the usual places.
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
      return refuse(2, Filled(Tr("--data {1} : dossier introuvable"), {cl.data->string()}));
    if (!HoldsGameContent(*cl.data))
      return refuse(2, Filled(Tr("--data {1} : pas un dossier du programme Korvalin "
                                 "(niveaux/niv00001.bri manque)"),
                              {cl.data->string()}));
    // Made absolute so that the path no longer depends on the current directory.
    place.folder.path = std::filesystem::absolute(*cl.data, ec);
  } else if (auto found = FindProgramFolder(exeFolder, shareRelative)) {
    place.folder = *found;
  } else {
    return refuse(1, Filled(Tr("le contenu du jeu n'est ni à côté du programme ni dans {1} ; "
                               "nommez son dossier avec --data DOSSIER"),
                            {(exeFolder / shareRelative).lexically_normal().string()}));
  }
  if (cl.levels) {
    std::string why;
    const auto found = ResolveLevelSet(*cl.levels, playerSets, why);
    if (!found) return refuse(2, Filled(Tr("--levels {1}"), {why}));
    // The program folder named as a set is the game's own levels, its table where it always is.
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so a link or a relative path to the
    // program folder also counts as the game's own levels and leaves levelSet empty. If the
    // comparison fails, the folder is kept as a separate set.
    if (!std::filesystem::equivalent(*found, place.folder.path, ec)) place.levelSet = *found;
  }
  return place;
}

}  // namespace korvalin
