// What a window without the desktop's draw list sends of a frame: the back buffer is compared
// with the copy of the frame last shown, tile by tile (FrameDamage's 32 × 16 tiles), and only
// the rectangles of tiles that differ go out. The browser draws each frame whole; a frame of
// play changes a few tiles (ball, paddle, score), a still pause screen none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/draw_list.h"
#include "display/frame_damage.h"

namespace korvalin {

// Past this many rectangles a frame goes out as the one rectangle around them all.
constexpr std::size_t kMaxChangedBoxes = 32;

namespace changed_boxes_detail {
// Whether pixels [x, x + 32) of rows [y0, y1) differ, 8 bytes at a time.
inline bool TileDiffers(const std::uint16_t* now, const std::uint16_t* shown, int width, int x,
                        int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    for (int i = 0; i < FrameDamage::kTileW; i += 4) {
      std::uint64_t a = 0, b = 0;
      std::memcpy(&a, now + at + i, 8);
      std::memcpy(&b, shown + at + i, 8);
      if (a != b) return true;
    }
  }
  return false;
}
}  // namespace changed_boxes_detail

// Finds the rectangles of the 800 × 600 frame `now` that differ from `shown` and copies them
// into `shown`, which then equals `now`. Changed tiles side by side in a row of tiles make one
// rectangle; one with the same columns in the row below grows it downwards. `all` takes the
// whole frame (nothing shown yet). When `where` is given, only its tiles are compared: the
// caller knows nothing changed outside them.
inline void FindChangedBoxes(const std::uint16_t* now, std::uint16_t* shown, bool all,
                             std::vector<Box>& boxes, const FrameDamage* where = nullptr) {
  using changed_boxes_detail::TileDiffers;
  constexpr int kW = FrameDamage::kCols * FrameDamage::kTileW, kH = 600;
  boxes.clear();
  if (!all) {
    // Rectangles still growing: those whose bottom is the row of tiles above.
    std::vector<std::size_t> open, stillOpen;
    for (int r = 0; r < FrameDamage::kRows; ++r) {
      const int y0 = r * FrameDamage::kTileH, y1 = std::min(kH, y0 + FrameDamage::kTileH);
      const auto differs = [&](int c) {
        return (where == nullptr || where->Has(c, r)) &&
               TileDiffers(now, shown, kW, c * FrameDamage::kTileW, y0, y1);
      };
      stillOpen.clear();
      for (int c = 0; c < FrameDamage::kCols;) {
        if (!differs(c)) {
          ++c;
          continue;
        }
        int end = c + 1;
        while (end < FrameDamage::kCols && differs(end)) ++end;
        const Box run{c * FrameDamage::kTileW, y0, end * FrameDamage::kTileW, y1};
        const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
          return boxes[i].x0 == run.x0 && boxes[i].x1 == run.x1;
        });
        if (same != open.end()) {
          boxes[*same].y1 = y1;
          stillOpen.push_back(*same);
        } else {
          stillOpen.push_back(boxes.size());
          boxes.push_back(run);
        }
        c = end;
      }
      open.swap(stillOpen);
    }
  }
  if (all || boxes.size() > kMaxChangedBoxes) {
    Box around{kW, kH, 0, 0};
    for (const Box& b : boxes)
      around = {std::min(around.x0, b.x0), std::min(around.y0, b.y0), std::max(around.x1, b.x1),
                std::max(around.y1, b.y1)};
    boxes.assign(1, all ? Box{0, 0, kW, kH} : around);
  }
  for (const Box& b : boxes)
    for (int y = b.y0; y < b.y1; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(b.x0);
      std::memcpy(shown + at, now + at, static_cast<std::size_t>(b.x1 - b.x0) * 2);
    }
}

}  // namespace korvalin
