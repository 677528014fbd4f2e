/*
 * Draws one level file to a PNG without running the game. RenderLevel parses the file, finds its
 * background among the content folders, lets LevelPicture compose the scene and writes its back
 * buffer. Problems, including standard exceptions thrown on the way, come back as text, so the
 * caller only has to test for an empty string.
 */
#include "level_render.h"

#include <SDL.h>

#include <memory>
#include <regex>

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
  // At most nine digits match, so the value fits 32 bits and the conversion cannot overflow; a
  // longer number counts as no match. NIV00012.BRI gives 12.
  static const std::regex kLevelName("niv([0-9]{1,9})\\.bri", std::regex::icase);
  std::smatch m;
  const std::string name = file.filename().string();
  if (!std::regex_match(name, m, kLevelName)) return 1;
  return static_cast<std::int32_t>(std::stol(m[1].str()));
}

}  // namespace

std::string RenderLevel(const fs::path& levelFile, const std::vector<fs::path>& contentFolders,
                        const fs::path& png) {
  if (contentFolders.empty()) return "no program folder to draw the level with";
  const fs::path& programFolder = contentFolders.back();
  try {
    const auto lines = ReadTextLines(levelFile);
    if (!lines) return levelFile.string() + ": cannot read the file";
    ParsedLevel level = ParseLevelHeader(*lines, levelFile.string());
    ParseLevelBricks(level, *lines, levelFile.string(), nullptr, {});

    std::unique_ptr<LevelPicture> picture;
    // Caught apart from the outer handler so that only a failure to load the picture catalogue
    // gets the hint about --data.
    try {
      picture = std::make_unique<LevelPicture>(programFolder);
    } catch (const GameError& e) {
      return std::string(e.what()) +
             ": render needs a program folder with all the game's pictures (--data DIR)";
    }
    if (IsBitmapName(level.background)) {
      std::optional<fs::path> found;
      // A name that fails this check is never turned into a path; it ends in the same "not found"
      // message as a missing picture.
      if (IsSafeGameName(level.background))
        for (const fs::path& folder : contentFolders)
          if ((found = ResolveGamePath(folder, "\\fonds\\" + level.background))) break;
      if (!found) return levelFile.string() + ":1: background picture not found";
      picture->SetBackgroundPicture(*found);
    } else {
      const auto colour = ColourOf(level.background);
      if (!colour) return levelFile.string() + ":1: colour number too large for 32 bits";
      picture->SetBackgroundColour(*colour);
    }
    picture->Draw(level.bricks, LevelNumberOf(levelFile));
    std::string error;
    WritePngAtomically(png, picture->BackBuffer(), error);
    return error;
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace korvalin
