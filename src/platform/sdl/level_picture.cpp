/*
 * Composes a level's opening picture by running the game's own drawing code without a window. The
 * constructor loads the catalogue's surfaces into one software display, and the background setters
 * replace a single surface there. Draw then builds a throwaway game on that display, so surfaces
 * and background carry over from one Draw to the next while game state does not.
 */
#include "platform/sdl/level_picture.h"

#include <unistd.h>

#include <atomic>

#include "core/brick_kinds.h"
#include "core/filled.h"
#include "core/tr.h"
#include "data/atomic_file.h"
#include "data/paths.h"
#include "display/catalogue.h"
#include "display/level_draw.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin {

namespace fs = std::filesystem;

LevelPicture::LevelPicture(const fs::path& programFolder) : programFolder_(programFolder) {
  display_.RecordDraws(false);
  display_.SetUpDevice();
  for (const CatalogueEntry& e : Catalogue()) {
    const auto file = ResolveGamePath(programFolder, e.file);
    if (!file) {
      // The first character goes and backslashes turn into slashes: `\a\b.bmp` is reported as
      // `a/b.bmp` under the program folder. A slash left in front would make the name absolute,
      // and joining would then discard the folder.
      std::string name = e.file.substr(1);
      for (char& c : name)
        if (c == '\\') c = '/';
      throw GameError(Filled(Tr("image introuvable {1}"), {(programFolder / name).string()}));
    }
    display_.LoadBitmapSurface(e.sprite, *file);
    display_.SetSourceColorKey(e.sprite);
  }
  // Black to begin with, so Draw has a background even when no setter is called.
  SetBackgroundColour(0);
}

void LevelPicture::SetBackgroundPicture(const fs::path& bmp) {
  display_.LoadBitmapSurface({Sheet::SurfBackground}, bmp);
  display_.SetSourceColorKey({Sheet::SurfBackground});
}

void LevelPicture::SetBackgroundColour(std::uint32_t bgr) {
  // The game paints the colour into a bitmap file and loads that: the same here, so the colour
  // goes through the same reduction to the display's pixels.
  static std::atomic<unsigned> serial{0};
  // The process id separates programs running at once, the atomic counter separates calls within
  // one.
  const fs::path file =
      fs::temp_directory_path() /
      ("korvalin-colour-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".bmp");
  std::string error;
  if (!WriteFileAtomically(file, SolidBmp(kScreenW, kScreenH, bgr), error)) throw GameError(error);
  try {
    SetBackgroundPicture(file);
  } catch (...) {
    // The error_code form of remove cannot throw, so the loading error is the one that reaches the
    // caller.
    std::error_code ec;
    fs::remove(file, ec);
    throw;
  }
  std::error_code ec;
  fs::remove(file, ec);
}

void LevelPicture::Draw(const std::vector<LevelBrick>& bricks, std::int32_t levelNumber,
                        bool revealLetters) {
  const auto headless = std::make_unique<HeadlessGame>(1, StandIns{.display = &display_});
  Game* const g = &headless->game;
  ScriptInput& input = headless->input;
  g->AppPath = programFolder_;

  // The start values of a game at this level.
  g->ScreenWidth = kScreenW;
  g->ScreenHeight = kScreenH;
  g->Lives = 5;
  g->LevelNumber = levelNumber;
  g->ControlMode = "Souris";
  g->HazardMinLives = 2;
  g->NewGameSetup();
  for (const LevelBrick& b : bricks) {
    // Tested before the count goes up, so the index never passes kMaxBricks; further bricks are
    // dropped.
    if (g->BrickCount >= kMaxBricks) break;
    // BrickX, BrickY and BrickCode count from 1 but Bricks from 0: index 1 goes with Bricks[0].
    const std::int32_t i = ++g->BrickCount;
    g->BrickX[i] = b.x;
    g->BrickY[i] = b.y;
    g->BrickCode[i] = b.code;
    g->Bricks[i - 1].Alive = kTrue;
    g->LevelTotal += PointsOverLife(b.code);
  }
  g->LevelLoaded = true;
  g->EnsureGameWindow();  // the gear bricks' first frame
  // Centres the paddle on the 800-pixel screen: a width of 100 gives 350, leaving 350 on either
  // side.
  input.cursorX = 400 - g->Paddle.Width / 2;

  // One frame, drawn in the order of a frame pass.
  display_.ClearBackBuffer();
  display_.SetTextColor(0x00FFFFFF);
  display_.SetTextFont("Verdana");
  display_.DrawSprite(0, 0, {Sheet::SurfBackground}, {});
  g->StepPaddle();
  g->StepBall();
  g->DrawBricks();
  if (revealLetters) {
    for (const LevelBrick& b : bricks)
      if (b.code == kLetterBrick && LetterShows(b.letter))
        DrawLetter(display_, RoundHalfEven(b.letterX), RoundHalfEven(b.letterY), b.letter);
  }
  display_.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  g->DrawHud();
}

}  // namespace korvalin
