/*
 * Turns one level file into a PNG and hands failures back as the returned text, empty on success.
 * The lines are read once and parsed in two steps, header then bricks, into the same ParsedLevel.
 * A LevelPicture made from the last content folder then gets its background, draws the bricks, and
 * has its back buffer written out.
 */
#include "level_render.h"

#include <SDL.h>

#include <memory>
#include <regex>

#include "check/level_check.h"
#include "core/filled.h"
#include "core/tr.h"
#include "core/types.h"
#include "data/level_parse.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "platform/sdl/level_picture.h"
#include "platform/sdl/png_file.h"

namespace korvalin {

namespace {

namespace fs = std::filesystem;

// The level number a file name gives, 1 for any other name.
std::int32_t LevelNumberOf(const fs::path& file) {
  static const std::regex kLevelName("niv([0-9]{1,9})\\.bri", std::regex::icase);
  std::smatch m;
  const std::string name = file.filename().string();
  if (!std::regex_match(name, m, kLevelName)) return 1;
  // The nine-digit cap in the pattern keeps the value at 999999999 or less, so neither stol nor
  // the cast can overflow. niv00005.bri gives 5.
  return static_cast<std::int32_t>(std::stol(m[1].str()));
}

}  // namespace

std::string RenderLevel(const fs::path& levelFile, const std::vector<fs::path>& contentFolders,
                        const fs::path& png) {
  if (contentFolders.empty()) return Tr("aucun dossier du programme pour dessiner le niveau");
  const fs::path& programFolder = contentFolders.back();
  try {
    const auto lines = ReadTextLines(levelFile);
    if (!lines) return Filled(Tr("{1}: impossible de lire le fichier"), {levelFile.string()});
    ParsedLevel level = ParseLevelHeader(*lines, levelFile.string());
    ParseLevelBricks(level, *lines, levelFile.string(), nullptr, {});

    std::unique_ptr<LevelPicture> picture;
    // Caught apart from the outer handler, so that a folder lacking pictures is answered with a
    // hint at --data.
    try {
      picture = std::make_unique<LevelPicture>(programFolder);
    } catch (const GameError& e) {
      return Filled(Tr("{1}: render a besoin d'un dossier du programme avec toutes les images "
                       "du jeu (--data DOSSIER)"),
                    {e.what()});
    }
    // The first folder holding the picture wins, so a level set's own file hides the game's file
    // of the same name. A name refused by IsSafeGameName is never looked up and ends in the same
    // "introuvable" text.
    if (IsBitmapName(level.background)) {
      std::optional<fs::path> found;
      if (IsSafeGameName(level.background))
        for (const fs::path& folder : contentFolders)
          if ((found = ResolveGamePath(folder, "\\fonds\\" + level.background))) break;
      if (!found) return Filled(Tr("{1}:1: image de fond introuvable"), {levelFile.string()});
      picture->SetBackgroundPicture(*found);
    } else {
      const auto colour = ColourOf(level.background);
      if (!colour)
        return Filled(Tr("{1}:1: numéro de couleur trop grand pour 32 bits"), {levelFile.string()});
      picture->SetBackgroundColour(*colour);
    }
    picture->Draw(level.bricks, LevelNumberOf(levelFile));
    std::string error;
    WritePngAtomically(png, picture->BackBuffer(), error);
    return error;
  } catch (const std::exception& e) {
    // The loader's "<file>:<line>: <reason>", its reason in the author's language.
    const std::string what = e.what(), prefix = levelFile.string() + ":";
    // The search starts behind the path, so a ": " within the path itself cannot match. With
    // "niv00001.bri:3: reason" the prefix is 13 characters long and the colon is found at 14; the
    // first 16 characters stay as they are and only "reason" is translated.
    const auto colon = what.find(": ", prefix.size());
    if (what.rfind(prefix, 0) != 0 || colon == std::string::npos) return what;
    return what.substr(0, colon + 2) +
           Wording{{LoaderReason(what.substr(colon + 2))}}.In(CurrentLanguage());
  }
}

}  // namespace korvalin
