/*
 * Runs FindChangedBoxes on pairs of 800 by 600 frames of 16-bit pixels and checks both things a
 * call leaves behind: the list of boxes, and the shown frame, which takes over the pixels of what
 * was sent. The boxes expected follow tiles 32 pixels wide and 16 high, cut off at the frame's
 * edge. Boxes are compared by index, so their order counts too.
 */
#include "display/changed_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalin {
namespace {

// The width is 25 whole tiles, but 600 / 16 is 37.5, so the last row of tiles starts at y 592 and
// is 8 pixels high.
constexpr int kW = 800, kH = 600;

struct Case {
  std::string what;
  std::vector<Box> painted;  // rectangles of the new frame given a colour of their own
  std::vector<Box> sent;     // what goes to the canvas
};

TEST(ChangedBoxes, SendsOnlyTheTilesThatDiffer) {
  const std::vector<Case> cases = {
      {"a frame like the one shown sends nothing", {}, {}},
      {"one pixel: its tile", {{40, 20, 41, 21}}, {{32, 16, 64, 32}}},
      {"a pixel on the last, shorter row of tiles", {{799, 599, 800, 600}}, {{768, 592, 800, 600}}},
      {"tiles side by side join", {{30, 0, 70, 5}}, {{0, 0, 96, 16}}},
      {"the same columns in rows below grow one box", {{33, 10, 40, 50}}, {{32, 0, 64, 64}}},
      {"other columns below start a box of their own",
       {{33, 10, 40, 12}, {70, 20, 72, 21}},
       {{32, 0, 64, 16}, {64, 16, 96, 32}}},
      {"a wider run below starts a box of its own",
       {{33, 10, 40, 20}, {70, 20, 72, 21}},
       {{32, 0, 64, 16}, {32, 16, 96, 32}}},
      {"a row of tiles unchanged between closes the box above",
       {{0, 0, 1, 1}, {0, 40, 1, 41}},
       {{0, 0, 32, 16}, {0, 32, 32, 48}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both frames start with the same value, so the painted pixels are the ones that differ.
    std::vector<std::uint16_t> shown(kW * kH, 7), now(kW * kH, 7);
    // x1 and y1 are exclusive: {40, 20, 41, 21} paints the one pixel (40, 20), which lies in tile
    // column 40 / 32 = 1 and row 20 / 16 = 1, hence the box from (32, 16) to (64, 32).
    for (const Box& b : c.painted)
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) now[static_cast<size_t>(y) * kW + x] = 0xF800;
    std::vector<Box> boxes;
    FindChangedBoxes(now.data(), shown.data(), false, boxes);
    ASSERT_EQ(boxes.size(), c.sent.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].x0, c.sent[i].x0);
      EXPECT_EQ(boxes[i].y0, c.sent[i].y0);
      EXPECT_EQ(boxes[i].x1, c.sent[i].x1);
      EXPECT_EQ(boxes[i].y1, c.sent[i].y1);
    }
    EXPECT_EQ(shown, now) << "the copy shown is the new frame afterwards";
  }
}

TEST(ChangedBoxes, OnlyTheTilesNamedAreCompared) {
  std::vector<std::uint16_t> shown(kW * kH, 0), now(kW * kH, 0);
  // Two pixels differ, (0, 0) and (40, 20), but the damage marked below covers just the second.
  now[0] = now[20 * kW + 40] = 1;
  FrameDamage where;
  where.Clear();
  where.Mark(40, 20, 41, 21);
  std::vector<Box> boxes;
  FindChangedBoxes(now.data(), shown.data(), false, boxes, &where);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].x0 == 32 && boxes[0].y0 == 16 && boxes[0].x1 == 64 && boxes[0].y1 == 32);
  EXPECT_EQ(shown[0], 0) << "the tile left out is neither sent nor copied";
}

TEST(ChangedBoxes, TheFirstFrameAndAScatteredOneGoWhole) {
  std::vector<std::uint16_t> shown(kW * kH, 0), now(kW * kH, 0);
  std::vector<Box> boxes;
  // With true the whole frame is sent even though the two frames are equal here.
  FindChangedBoxes(now.data(), shown.data(), true, boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].x0 == 0 && boxes[0].y0 == 0 && boxes[0].x1 == kW && boxes[0].y1 == kH);
  // A pixel in every other tile of a band of rows: too many boxes, one around them all.
  for (int x = 0; x < kW; x += 64)
    for (int y = 100; y < 300; y += 32) now[static_cast<size_t>(y) * kW + x] = 1;
  // The loops above changed 13 columns by 7 rows, 91 tiles that do not touch. The pixels at y 100
  // and 292 lie in the tile rows 96 to 112 and 288 to 304, which gives the box its top and bottom.
  FindChangedBoxes(now.data(), shown.data(), false, boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].x0 == 0 && boxes[0].y0 == 96 && boxes[0].x1 == kW && boxes[0].y1 == 304);
  EXPECT_EQ(shown, now);
}

}  // namespace
}  // namespace korvalin
