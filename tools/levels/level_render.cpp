#include "level_render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <regex>

#include "data/level_parse.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "display/catalogue.h"
#include "display/soft_display.h"
#include "platform/headless/headless.h"
#include "shell/game.h"

namespace korvalin {

namespace {

namespace fs = std::filesystem;

// The level number a file name gives, 1 for any other name.
std::int32_t LevelNumberOf(const fs::path& file) {
  static const std::regex kLevelName("niv([0-9]{1,9})\\.bri", std::regex::icase);
  std::smatch m;
  const std::string name = file.filename().string();
  if (!std::regex_match(name, m, kLevelName)) return 1;
  return static_cast<std::int32_t>(std::stol(m[1].str()));
}

// A file removed when the picture is done.
struct TempFile {
  fs::path path;
  ~TempFile() {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
  }
};

}  // namespace

std::string RenderLevel(const fs::path& levelFile, const fs::path& programFolder,
                        const fs::path& png) {
  TempFile solid;
  try {
    const auto lines = ReadTextLines(levelFile);
    if (!lines) return levelFile.string() + ": cannot read the file";
    ParsedLevel level = ParseLevelHeader(*lines, levelFile.string());
    ParseLevelBricks(level, *lines, levelFile.string(), nullptr, {});

    SoftDisplay display;
    SilentSound sound;
    SilentMedia media;
    VirtualClock clock;
    ScriptInput input;
    Game g(Services{display, sound, media, clock, input}, 1);
    g.AppPath = programFolder;
    display.SetUpDevice();
    for (const CatalogueEntry& e : Catalogue()) {
      const auto file = ResolveGamePath(programFolder, e.file);
      if (!file)
        return "missing picture " + g.GamePath(e.file).string() +
               ": render needs a program folder with all the game's pictures (--data DIR)";
      display.LoadBitmapSurface(e.sprite, *file);
    }
    g.SetColorKeys();

    fs::path background;
    if (IsBitmapName(level.background)) {
      std::optional<fs::path> found;
      if (IsSafeGameName(level.background))
        found = ResolveGamePath(programFolder, "\\fonds\\" + level.background);
      if (!found) return levelFile.string() + ":1: background picture not found";
      background = *found;
    } else {
      const auto colour = ColourOf(level.background);
      if (!colour) return levelFile.string() + ":1: colour number too large for 32 bits";
      solid.path =
          fs::temp_directory_path() / ("korvalin-levels-" + std::to_string(::getpid()) + ".bmp");
      const std::string error = WriteFileAtomically(solid.path, SolidBmp(800, 600, *colour));
      if (!error.empty()) return error;
      background = solid.path;
    }
    display.LoadBitmapSurface({Sheet::SurfBackground}, background);
    display.SetSourceColorKey({Sheet::SurfBackground});

    // The start values of a game at this level, the ball held on the paddle in the middle.
    g.ScreenWidth = 800;
    g.ScreenHeight = 600;
    g.Lives = 5;
    g.LevelNumber = LevelNumberOf(levelFile);
    g.ControlMode = "Souris";
    g.HazardMinLives = 2;
    g.NewGameSetup();
    for (const LevelBrick& b : level.bricks) {
      const std::int32_t i = ++g.BrickCount;
      g.BrickX[i] = b.x;
      g.BrickY[i] = b.y;
      g.BrickCode[i] = b.code;
      g.Bricks[i - 1].Alive = kTrue;
      g.LevelTotal += PointsOverLife(b.code);
    }
    g.LevelLoaded = true;
    g.EnsureGameWindow();  // the gear bricks' first frame
    input.cursorX = 400 - g.Paddle.Width / 2;

    // One frame, drawn in the order of a frame pass.
    display.ClearBackBuffer();
    display.SetTextColor(0x00FFFFFF);
    display.SetTextFont("Verdana");
    display.DrawSprite(0, 0, {Sheet::SurfBackground}, {});
    g.StepPaddle();
    g.StepBall();
    g.DrawBricks();
    display.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
    g.DrawHud();
    if (IMG_SavePNG(display.BackBuffer(), png.c_str()) != 0)
      return "cannot write " + png.string() + ": " + IMG_GetError();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace korvalin
