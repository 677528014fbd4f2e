// korvalin-levels: checks and previews level files without starting the game.
#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "check/level_check.h"
#include "data/language.h"
#include "level_render.h"
#include "share_commands.h"
#include "shell/launch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: korvalin-levels check [--data DIR] [--lang fr|en] FILE...\n"
    "       korvalin-levels render [--data DIR] FILE OUT.png\n"
    "       korvalin-levels publish [--server URL] NAME|DIR\n"
    "       korvalin-levels get [--server URL] ID\n"
    "\n"
    "check   reads level files (niveaux/niv00001.bri) and message files\n"
    "        (niveaux/mes00001.niv) as the game does and reports, with file and line,\n"
    "        whatever would stop the game, overlapping bricks, bricks outside the walls,\n"
    "        totals that can never be reached, missing backgrounds and music.\n"
    "        Exit status 0 when no fault is found (warnings allowed), 1 otherwise.\n"
    "render  draws the level as the game shows it when it starts, as an 800 x 600 PNG.\n"
    "publish checks a level set (one of yours by NAME, or a folder) as the server will\n"
    "        and sends it to Korvalin en ligne with your player key; prints its id and\n"
    "        page. The checker's faults are printed and nothing is sent (status 1).\n"
    "get     fetches the published set ID, checks it and installs it among your level\n"
    "        sets under its name (a different set already of that name is kept: the new\n"
    "        one takes a free name, which is printed). Play it with korvalin --levels.\n"
    "\n"
    "--data DIR    the program folder with the pictures and music; by default the folder\n"
    "              above the level's niveaux folder.\n"
    "--server URL  the Korvalin en ligne server; by default the server= line of the\n"
    "              game's settings file.\n"
    "--lang fr|en  the language of check's findings: English unless fr asks for them in\n"
    "              French, as the level editor shows them.\n";

int Usage(const std::string& why) {
  std::cerr << "korvalin-levels: " << why << "\n" << kUsage;
  return 2;
}

// The background as the game's display loads it.
korvalin::PictureInfo SdlPicture(const fs::path& file) {
  korvalin::PictureInfo info;
  SDL_Surface* picture = SDL_LoadBMP(file.c_str());
  if (picture == nullptr) {
    info.error = SDL_GetError();
    return info;
  }
  info.w = picture->w;
  info.h = picture->h;
  SDL_FreeSurface(picture);
  return info;
}

// The game's own content, for levels of a set that borrow its pictures and music: the program
// folder of a build tree (beside the tools folder) or of an installed game.
std::optional<fs::path> GameContentFolder(const char* argv0) {
  const fs::path exeFolder = korvalin::ExecutableFolder(argv0);
  for (const char* relative : {KORVALIN_BUILD_PROGRAM_RELATIVE, KORVALIN_DATA_RELATIVE}) {
    const fs::path folder = (exeFolder / relative).lexically_normal();
    if (korvalin::HoldsGameContent(folder)) return folder;
  }
  return std::nullopt;
}

// Where a level's pictures and music are looked up: --data alone when given; else the folder
// above its niveaux folder, then, for a level set of the player's, the game's own content.
std::vector<fs::path> ContentFolders(const fs::path& level, const std::optional<fs::path>& data,
                                     const std::optional<fs::path>& game) {
  if (data) return {*data};
  std::vector<fs::path> folders{korvalin::ProgramFolderOf(level)};
  std::error_code ec;
  if (game && !fs::equivalent(folders[0], *game, ec)) folders.push_back(*game);
  return folders;
}

int Check(const std::vector<std::string>& files, const std::optional<fs::path>& data,
          const std::optional<fs::path>& game, bool french) {
  bool clean = true;
  std::set<fs::path> seen;
  for (const std::string& name : files) {
    fs::path level = name;
    std::error_code ec;
    if (!fs::is_regular_file(level, ec)) {
      std::cout << korvalin::PrintableText(name) << ": no such file\n";
      clean = false;
      continue;
    }
    if (korvalin::IsMessageFileName(level)) {
      // A message file is read together with its level, as the game reads them.
      auto found = korvalin::LevelFileFor(level);
      if (!found) {
        std::cout << korvalin::PrintableText(name)
                  << ": no level file beside this message file: the game never reads it\n";
        clean = false;
        continue;
      }
      level = *found;
    }
    if (!seen.insert(fs::weakly_canonical(level, ec)).second) continue;
    korvalin::CheckOptions options;
    options.contentFolders = ContentFolders(level, data, game);
    options.probe = SdlPicture;
    const korvalin::LevelReport report = korvalin::CheckLevel(level, options);
    for (korvalin::Finding f : report.findings) {
      if (french) {
        // The editor's words, its own French marking the warnings.
        f.text = (f.warning ? "remarque : " : "") + f.textFr;
        f.warning = false;
      }
      std::cout << korvalin::FormatFinding(f) << '\n';
    }
    if (report.Clean()) {
      std::cout << korvalin::PrintableText(level.string()) << ": ok, " << report.bricks << " brick"
                << (report.bricks == 1 ? "" : "s") << ", total " << report.total << '\n';
    } else {
      clean = false;
    }
  }
  return clean ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  const std::string command = args[0];
  std::optional<fs::path> data;
  std::string server, language;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data") {
      if (i + 1 >= args.size()) return Usage("--data needs a folder");
      data = args[++i];
    } else if (args[i] == "--server") {
      if (i + 1 >= args.size()) return Usage("--server needs an address");
      server = args[++i];
    } else if (args[i] == "--lang") {
      const auto& known = korvalin::KnownLanguages();
      if (i + 1 >= args.size() ||
          std::find(known.begin(), known.end(), args[i + 1]) == known.end()) {
        std::cerr << "korvalin-levels: --lang needs fr or en\n";
        return 2;
      }
      language = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      return Usage("unknown option " + args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  int status = 0;
  if (command == "check") {
    if (files.empty()) return Usage("check needs at least one file");
    status = Check(files, data, GameContentFolder(argv[0]), language == "fr");
  } else if (command == "render") {
    if (files.size() != 2) return Usage("render needs a level file and a PNG file");
    const fs::path level = files[0];
    const std::string error = korvalin::RenderLevel(
        level, ContentFolders(level, data, GameContentFolder(argv[0])), files[1]);
    if (!error.empty()) {
      std::cerr << "korvalin-levels: " << error << '\n';
      status = 1;
    }
  } else if (command == "publish" || command == "get") {
    if (files.size() != 1)
      return Usage(command + (command == "get" ? " needs one set id" : " needs one set"));
    const fs::path game = GameContentFolder(argv[0]).value_or(fs::path());
    status = command == "publish" ? korvalin::levels::Publish(files[0], server, game)
                                  : korvalin::levels::Get(files[0], server, game);
  } else {
    return Usage("unknown command " + command);
  }
  SDL_Quit();
  return status;
}
