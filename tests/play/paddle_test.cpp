/*
 * Checks how StepPaddle places the paddle in its three modes: led by the cursor, steered by the
 * arrow keys, or left alone in demo mode. Key events only change which arrow is held; the paddle
 * moves when StepPaddle runs, by 8 per step, and the mouse and the keys share the same limits.
 */
#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace korvalin {
namespace {

using PaddleTest = testing::PlayTest;

// Both right limits put the paddle's right edge at the same place: 705 + 75 = 780 for the wide one
// and 735 + 45 = 780 for the narrow one.
TEST_F(PaddleTest, TheCursorGivesTheLeftEdgeWithinTheLimits) {
  struct Case {
    std::int16_t size;
    std::int32_t cursor, want;
  } cases[] = {
      {0, 0, 18},    {0, 17, 18},   {0, 18, 18},   {0, 400, 400}, {0, 705, 705}, {0, 706, 705},
      {0, 790, 705}, {1, 790, 735}, {1, 735, 735}, {1, 736, 735}, {1, -50, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " cursor " << c.cursor);
    g.PaddleSize = c.size;
    g.Paddle.Width = c.size == 1 ? 45 : 75;
    tg.input.cursorX = c.cursor;
    g.StepPaddle();
    EXPECT_EQ(g.Paddle.X, c.want);
    EXPECT_EQ(g.Paddle.Y, 566);
    // StepPaddle also draws the paddle, and the draw can be read back once the frame is presented.
    g.Present();
    const auto& draws = tg.display.LastFrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].sprite.sheet, c.size == 1 ? Sheet::SurfPaddleNarrow : Sheet::SurfPaddleWide);
    EXPECT_EQ(draws[0].x, c.want);
    EXPECT_EQ(draws[0].y, 566);
  }
}

TEST_F(PaddleTest, InDemoModeThePaddleIgnoresTheCursor) {
  g.DemoMode = true;
  g.Paddle.X = 500;
  tg.input.cursorX = 100;
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 500);
}

TEST_F(PaddleTest, InKeyboardModeTheArrowsSteerWithTheSameLimits) {
  g.ControlMode = "Clavier";
  g.Paddle.X = 400;
  tg.input.cursorX = 100;  // ignored
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 400);

  g.OnKeyDown(vk::Left);
  for (int n = 0; n < 3; ++n) g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 400 - 3 * 8);

  // The left arrow was not released, so with both held the one pressed last leads.
  g.OnKeyDown(vk::Right);
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 400 - 2 * 8);

  g.OnKeyUp(vk::Right);  // the left arrow is still held
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 400 - 3 * 8);

  g.OnKeyUp(vk::Left);
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 400 - 3 * 8);

  g.OnKeyDown(vk::Right);
  // A hundred steps could cover 800, more than the whole range, and the distance is no multiple of
  // 8: from 376, 41 steps reach 704 and the next is cut to 705.
  for (int n = 0; n < 100; ++n) g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 705);
  g.OnKeyDown(vk::Left);
  for (int n = 0; n < 100; ++n) g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 18);

  // Back to the mouse: the cursor leads again, arrows or not.
  g.OnKeyDown(vk::F3);
  EXPECT_EQ(g.ControlMode, "Souris");
  // The right arrow is pressed to show that it no longer counts; the cursor has stood at 100 since
  // the start of the test.
  g.OnKeyDown(vk::Right);
  g.StepPaddle();
  EXPECT_EQ(g.Paddle.X, 100);
}

}  // namespace
}  // namespace korvalin
