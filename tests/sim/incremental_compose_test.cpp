// The display composes again only the tiles where a frame's drawing differs from the frame
// before, and the window scales and sends only the tiles that changed. Over long demonstration
// play on several levels (capsules, explosions, the visitor, the pause screen, the frame rate
// shown, game over, Alt+Enter), every presented frame must equal the whole list composed from
// black, and the window must show that frame scaled.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <sstream>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "sim_runner.h"
#include "support/window_pixels.h"

namespace korvalin {
namespace {

// The first row where two 800 × 600 RGB565 pictures differ, or -1.
int FirstRowDiffering(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < 600; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, 1600) != 0)
      return y;
  return -1;
}

struct Segment {
  int level;
  int minutes;  // of virtual play
};

TEST(IncrementalCompose, LongDemoPlayComposesEveryFrameAsTheWholeListWould) {
  // 31 virtual minutes in all, a busy late level the longest.
  const Segment segments[] = {{1, 7}, {5, 5}, {12, 5}, {20, 5}, {27, 9}};
  SdlWindow window(false);  // full screen on the dummy display: scaled
  window.Open();
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  long frames = 0, partial = 0, windowChecks = 0, toggles = 0;
  long capsules = 0, blasts = 0, paused = 0, over = 0;
  std::string failure;
  for (const Segment& s : segments) {
    SCOPED_TRACE("level " + std::to_string(s.level));
    SimRunner sim(KORVALIN_PROGRAM_DIR, 1000 + static_cast<std::uint64_t>(s.level));
    sim.display.KeepPresentedFrame(false);
    sim.display.RecordDraws(false);
    Game& g = sim.game;
    sim.display.onPresent = [&](SDL_Surface* frame) {
      ++frames;
      if (!failure.empty()) return;
      const auto* damage = static_cast<const FrameDamage*>(frame->userdata);
      partial += damage != nullptr && !damage->all ? 1 : 0;
      sim.display.ComposeWhole(whole);
      if (const int row = FirstRowDiffering(frame, whole); row >= 0) {
        failure = "frame " + std::to_string(frames) + " of level " + std::to_string(s.level) +
                  " differs from the whole composition at row " + std::to_string(row);
        return;
      }
      window.Show(frame);
      // Alt+Enter now and then: the window changes size and scale, and is drawn afresh.
      if (frames % 7919 == 0) {
        window.ToggleFullscreen();
        ++toggles;
        window.Show(frame);
      }
      if (frames % 997 == 0 || frames % 7919 == 0) {
        ++windowChecks;
        if (const std::string where = testing::WindowDiffers(window.WindowSurface(), frame);
            !where.empty())
          failure = where + " does not show frame " + std::to_string(frames);
      }
      for (const CapsuleSlot& c : g.Capsules) capsules += c.Active ? 1 : 0;
      blasts += g.BrickBlast || g.HazardBlast || g.VisitorBlast ? 1 : 0;
      paused += g.Paused ? 1 : 0;
      over += g.GameOver == kTrue ? 1 : 0;
    };
    const long passes = s.minutes * 60L * 60L;
    std::ostringstream script;
    script << "start Testeur\nset LevelNumber " << s.level << "\nframes 130\nkey F2\n";
    // Demonstration play broken by a pause, the frame rate shown, and a game over at the end.
    script << "frames " << passes / 3 << "\nkey F6\nframes 300\nkey F6\nkey F10\n";
    script << "frames " << passes / 3 << "\nkey F10\nframes " << passes / 3 - 1200 << '\n';
    script << "key F2\nset Lives 0\nset HazardMinLives 10\nmouse 18\nset Ball.X 600\n"
              "set Ball.Y 590\nset Ball.Dy 6\nframes 900\n";
    std::istringstream in(script.str());
    std::ostringstream out, err;
    ASSERT_EQ(sim.Run(in, out, err), 0) << err.str();
    ASSERT_EQ(failure, "");
  }
  SDL_FreeSurface(whole);
  EXPECT_GE(frames, 31L * 3600L);
  EXPECT_GT(partial, frames * 9 / 10) << "most frames should compose only part of the screen";
  EXPECT_GE(toggles, 10);
  EXPECT_GE(windowChecks, 100);
  // What the run went through: falling capsules, explosions, the pause screen, game over.
  EXPECT_GT(capsules, 0);
  EXPECT_GT(blasts, 0);
  EXPECT_GE(paused, 5 * 300);
  EXPECT_GE(over, 5 * 600);
}

}  // namespace
}  // namespace korvalin
