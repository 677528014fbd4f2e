// The editor's playfield and `korvalin-levels render` draw a level through LevelPicture: it
// must be the game's own first frame of the level, pixel for pixel, but for what moves on its
// own: the rising stars and the frame-rate counter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

#include "data/level_parse.h"
#include "data/text_file.h"
#include "platform/sdl/level_picture.h"
#include "sim_runner.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// True when the pixel lies under one of the eight stars of the frame (11 × 11 each), or under
// the frame-rate counter at the right end of the head-up row.
bool Moving(const Game& g, int x, int y) {
  if (x >= 800 - 95 && x < 780 && y >= 600 - 17) return true;
  for (int i = 1; i <= 8; ++i)
    if (x >= g.StarX[i] && x < g.StarX[i] + 11 && y >= g.StarY[i] && y < g.StarY[i] + 11)
      return true;
  return false;
}

TEST(LevelPicture, IsTheGamesFirstFrameOfTheLevel) {
  const fs::path program = KORVALIN_PROGRAM_DIR;
  LevelPicture picture(program);
  for (int level : {1, 5, 12}) {
    SCOPED_TRACE(level);
    // The game: the level loaded, the ball held on the paddle in the middle, one frame shown.
    SimRunner sim(program, 1);
    std::istringstream script("start Test\nset HazardMinLives 10\nset LevelNumber " +
                              std::to_string(level) + "\nmouse 363\nframes 2\n");
    std::ostringstream out, err;
    ASSERT_EQ(sim.Run(script, out, err), 0) << err.str();
    ASSERT_EQ(sim.game.LevelNumber, level);
    SDL_Surface* game = sim.display.PresentedFrame();
    ASSERT_NE(game, nullptr);

    char name[32];
    std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", level);
    const auto lines = ReadTextLines(program / name);
    ASSERT_TRUE(lines);
    ParsedLevel parsed = ParseLevelHeader(*lines, name);
    ParseLevelBricks(parsed, *lines, name, nullptr, {});
    if (IsBitmapName(parsed.background))
      picture.SetBackgroundPicture(program / "fonds" / parsed.background);
    else
      picture.SetBackgroundColour(*ColourOf(parsed.background));
    picture.Draw(parsed.bricks, level);
    SDL_Surface* ours = picture.BackBuffer();

    ASSERT_EQ(game->format->format, ours->format->format);
    int differing = 0, first = -1;
    for (int y = 0; y < 600; ++y) {
      const auto* a = reinterpret_cast<const std::uint16_t*>(
          static_cast<const std::uint8_t*>(game->pixels) + y * game->pitch);
      const auto* b = reinterpret_cast<const std::uint16_t*>(
          static_cast<const std::uint8_t*>(ours->pixels) + y * ours->pitch);
      for (int x = 0; x < 800; ++x)
        if (a[x] != b[x] && !Moving(sim.game, x, y)) {
          if (first < 0) first = y * 800 + x;
          ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "first at x " << first % 800 << ", y " << first / 800;
  }
}

}  // namespace
}  // namespace korvalin
