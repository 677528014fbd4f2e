// korvalin-levels: checks and previews level files without starting the game.
#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/level_check.h"
#include "core/filled.h"
#include "core/tr.h"
#include "data/language.h"
#include "level_render.h"
#include "share_commands.h"
#include "shell/launch.h"

namespace {

namespace fs = std::filesystem;

// TRANSLATORS: korvalin-levels --help; the commands and options are typed as they are.
const char* const kUsage =
    N_("Utilisation : korvalin-levels check [--data DOSSIER] [--lang fr|en] FICHIER...\n"
       "              korvalin-levels render [--data DOSSIER] FICHIER SORTIE.png\n"
       "              korvalin-levels publish [--server URL] NOM|DOSSIER\n"
       "              korvalin-levels get [--server URL] ID\n"
       "\n"
       "check   lit les fichiers de niveau (niveaux/niv00001.bri) et de messages\n"
       "        (niveaux/mes00001.niv) comme le jeu et signale, avec fichier et ligne,\n"
       "        ce qui arrêterait le jeu, les briques qui se chevauchent, les briques hors\n"
       "        des murs, les totaux jamais atteints, les fonds et musiques introuvables.\n"
       "        Code de sortie 0 sans faute (les remarques sont permises), 1 sinon.\n"
       "render  dessine le niveau comme le jeu le montre à son début, en PNG de 800 x 600.\n"
       "publish vérifie un ensemble de niveaux (l'un des vôtres par son NOM, ou un dossier)\n"
       "        comme le fera le serveur et l'envoie à Korvalin en ligne avec votre clé de\n"
       "        joueur ; affiche son identifiant et sa page. Les fautes du vérificateur sont\n"
       "        affichées et rien n'est envoyé (code 1).\n"
       "get     récupère l'ensemble publié ID, le vérifie et l'installe parmi vos ensembles\n"
       "        de niveaux sous son nom (un autre ensemble déjà de ce nom est gardé : le\n"
       "        nouveau prend un nom libre, qui est affiché). Jouez-le avec korvalin --levels.\n"
       "\n"
       "--data DOSSIER le dossier du programme, avec les images et les musiques ; par défaut\n"
       "               le dossier au-dessus du dossier niveaux du niveau.\n"
       "--server URL   le serveur Korvalin en ligne ; par défaut la ligne server= du fichier\n"
       "               de réglages du jeu.\n"
       "--lang fr|en   la langue des messages pour cette fois ; sinon celle de la locale\n"
       "               (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), le français quand aucune\n"
       "               n'est connue.\n");

// Returns the exit status for a bad command line, so that main can write return Usage(...). The
// help goes to standard error here, while --help prints it on standard output with status 0.
int Usage(const std::string& why) {
  std::cerr << "korvalin-levels: " << why << "\n" << korvalin::Tr(kUsage);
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
  // The size is copied out before the surface is freed; nothing returned points into the picture.
  info.w = picture->w;
  info.h = picture->h;
  SDL_FreeSurface(picture);
  return info;
}

// The game's own content, for levels of a set that borrow its pictures and music: the program
// folder of a build tree (beside the tools folder) or of an installed game.
std::optional<fs::path> GameContentFolder(const char* argv0) {
  // Both candidates are taken relative to the executable and not to the working directory, so the
  // result does not depend on where the tool is started. The build tree comes first and wins when
  // both folders hold content.
  const fs::path exeFolder = korvalin::ExecutableFolder(argv0);
  for (const char* relative : {KORVALIN_BUILD_PROGRAM_RELATIVE, KORVALIN_DATA_RELATIVE}) {
    // Folds the ".." parts by text alone, without reading the disk; whether the folder is really
    // there is left to the next test.
    const fs::path folder = (exeFolder / relative).lexically_normal();
    if (korvalin::HoldsGameContent(folder)) return folder;
  }
  return std::nullopt;
}

// Where a level's pictures and music are looked up: --data alone when given; else the folder
// above its niveaux folder, then, for a level set of the player's, the game's own content.
std::vector<fs::path> ContentFolders(const fs::path& level, const std::optional<fs::path>& data,
                                     const std::optional<fs::path>& game) {
  // --data replaces the whole search list: neither the level's own folder nor the game's content
  // is tried after it.
  if (data) return {*data};
  std::vector<fs::path> folders{korvalin::ProgramFolderOf(level)};
  std::error_code ec;
  // The game's folder must come last, because RenderLevel loads its whole picture catalogue from
  // the last entry. equivalent compares the folders themselves, so a level of the game reached by
  // another spelling or a link does not list the same folder twice. When the comparison fails it
  // yields false and the folder is added.
  if (game && !fs::equivalent(folders[0], *game, ec)) folders.push_back(*game);
  return folders;
}

// Goes through all the files even after a bad one, and returns 1 if at least one was missing, had
// no level beside it or had a fault. Warnings are printed but leave the status at 0.
int Check(const std::vector<std::string>& files, const std::optional<fs::path>& data,
          const std::optional<fs::path>& game) {
  using korvalin::Filled;
  using korvalin::PrintableText;
  using korvalin::Tr;
  bool clean = true;
  std::set<fs::path> seen;
  for (const std::string& name : files) {
    fs::path level = name;
    std::error_code ec;
    if (!fs::is_regular_file(level, ec)) {
      std::cout << Filled(Tr("{1}: fichier introuvable"), {PrintableText(name)}) << '\n';
      clean = false;
      continue;
    }
    if (korvalin::IsMessageFileName(level)) {
      // A message file is read together with its level, as the game reads them.
      auto found = korvalin::LevelFileFor(level);
      if (!found) {
        std::cout << Filled(Tr("{1}: aucun fichier de niveau à côté de ce fichier de messages : "
                               "le jeu ne le lit jamais"),
                            {PrintableText(name)})
                  << '\n';
        clean = false;
        continue;
      }
      level = *found;
    }
    // Each level is reported once, however often it is named. The canonical path makes
    // niveaux/niv00001.bri and ./niveaux/niv00001.bri one entry. The test has to follow the swap
    // above: with niv00001.bri and mes00001.niv both given, the second has by now become the level
    // file and is skipped.
    if (!seen.insert(fs::weakly_canonical(level, ec)).second) continue;
    korvalin::CheckOptions options;
    // Worked out anew for each level, since files on one command line may come from different
    // level sets.
    options.contentFolders = ContentFolders(level, data, game);
    options.probe = SdlPicture;
    const korvalin::LevelReport report = korvalin::CheckLevel(level, options);
    for (const korvalin::Finding& f : report.findings)
      std::cout << korvalin::FormatFinding(f) << '\n';
    if (report.Clean()) {
      std::ostringstream total;
      // A stream writes a total of 1200 as "1200", where std::to_string would give "1200.000000".
      total << report.total;
      std::cout << Filled(
                       report.bricks == 1 ? Tr("{1}: ok, {2} brique, total {3}")
                                          : Tr("{1}: ok, {2} briques, total {3}"),
                       {PrintableText(level.string()), std::to_string(report.bricks), total.str()})
                << '\n';
    } else {
      clean = false;
    }
  }
  return clean ? 0 : 1;
}

// The language asked for by --lang, "" when none; nothing when its value is not known.
std::optional<std::string> LanguageOption(const std::vector<std::string>& args) {
  std::string language;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--lang") continue;
    const auto& known = korvalin::KnownLanguages();
    // A --lang at the very end and one with an unknown value get the same answer. The length is
    // tested first, so args[i + 1] is read only when it exists.
    if (i + 1 >= args.size() || std::find(known.begin(), known.end(), args[i + 1]) == known.end())
      return std::nullopt;
    // When the option is repeated the last one counts: --lang fr --lang en gives "en".
    language = args[++i];
  }
  return language;
}

}  // namespace

int main(int argc, char** argv) {
  using korvalin::Filled;
  using korvalin::Tr;
  std::vector<std::string> args(argv + 1, argv + argc);
  // The language first, so that every message is in it, even a mistake in the options.
  const auto language = LanguageOption(args);
  const fs::path content = GameContentFolder(argv[0]).value_or(fs::path());
  // Runs even when --lang was wrong, with "" as if the option were absent, so that the complaint
  // about --lang below already has a language to appear in. A warning from here does not stop the
  // command.
  if (const std::string warning = korvalin::ChooseLanguage(language.value_or(""), content);
      !warning.empty())
    std::cerr << "korvalin-levels: " << warning << '\n';
  if (!language) {
    std::cerr << "korvalin-levels: " << Tr("--lang attend fr ou en") << '\n';
    return 2;
  }
  // Must come before the tests below, which read args[0].
  if (args.empty()) return Usage(Tr("aucune commande"));
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << Tr(kUsage);
    return 0;
  }
  const std::string command = args[0];
  std::optional<fs::path> data;
  std::string server;
  std::vector<std::string> files;
  // Options may stand before, between or after the file names. A repeated --data or --server keeps
  // its last value, and server stays empty when none is given.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data") {
      if (i + 1 >= args.size()) return Usage(Tr("--data attend un dossier"));
      data = args[++i];
    } else if (args[i] == "--server") {
      if (i + 1 >= args.size()) return Usage(Tr("--server attend une adresse"));
      server = args[++i];
    } else if (args[i] == "--lang") {
      // Steps over the value so that "en" is not taken for a file name. LanguageOption has already
      // made sure that a value follows.
      ++i;  // read above
    } else if (args[i].rfind("--", 0) == 0) {
      // A file whose name begins with two dashes has to be written with a path, such as
      // ./--name.bri.
      return Usage(Filled(Tr("option inconnue {1}"), {korvalin::PrintableText(args[i])}));
    } else {
      files.push_back(args[i]);
    }
  }
  int status = 0;
  if (command == "check") {
    if (files.empty()) return Usage(Tr("check attend au moins un fichier"));
    // The folder is asked for again instead of passing content, because ContentFolders must tell
    // "none" from a path, and content has already turned "none" into an empty path.
    status = Check(files, data, GameContentFolder(argv[0]));
  } else if (command == "render") {
    if (files.size() != 2) return Usage(Tr("render attend un fichier de niveau et un fichier PNG"));
    const fs::path level = files[0];
    const std::string error = korvalin::RenderLevel(
        level, ContentFolders(level, data, GameContentFolder(argv[0])), files[1]);
    // RenderLevel reports by text alone: an empty string is success, and anything else becomes
    // status 1.
    if (!error.empty()) {
      std::cerr << "korvalin-levels: " << error << '\n';
      status = 1;
    }
  } else if (command == "publish" || command == "get") {
    // Both commands take exactly one operand and return their own exit status, which is passed on
    // unchanged.
    if (files.size() != 1)
      return Usage(command == "get" ? Tr("get attend un identifiant d'ensemble")
                                    : Tr("publish attend un ensemble"));
    status = command == "publish" ? korvalin::levels::Publish(files[0], server, content)
                                  : korvalin::levels::Get(files[0], server, content);
  } else {
    return Usage(Filled(Tr("commande inconnue {1}"), {korvalin::PrintableText(command)}));
  }
  // SDL_Quit may be called even when no subsystem was started, so one call serves all the
  // commands.
  SDL_Quit();
  return status;
}
