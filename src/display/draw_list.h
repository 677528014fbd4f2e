// What a frame is made of: the list of copies and texts drawn since the screen was cleared,
// in order. The display keeps the list of the frame it composed last; the tiles where the new
// list differs from it are the only ones composed again, so a frame costs what changed on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/frame_damage.h"

namespace korvalin {

struct DrawOp {
  // A picture (`index`, as loaded by load number `load`) or a rendered text (`index` -1,
  // `load` the text's own number), and where it lands: the screen rectangle [x0, x1) ×
  // [y0, y1), showing the picture from (srcX, srcY).
  int index = -1;
  std::uint64_t load = 0;
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int32_t srcX = 0, srcY = 0;
  const void* text = nullptr;  // the rendered text
  bool operator==(const DrawOp&) const = default;
  bool Covers(int w, int h) const { return x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h; }
};

// A rectangle of the screen, [x0, x1) × [y0, y1).
struct Box {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// More changed rectangles than this in a frame are not gathered as boxes: the tiles serve.
constexpr std::size_t kMaxBoxes = 64;

// Marks in `damage` the tiles where `now` may compose differently from `before`, both drawn
// over the same start. Operations found in both lists in the same order draw the same pixels;
// every other one, dropped or new, marks its rectangle. A list whose operations were
// reordered marks them as well: pairs are matched in order only. When `boxes` is given, it
// receives those rectangles too, each overlapping pair that gains nothing apart made one:
// outside them every pixel composes as before. Past kMaxBoxes it stops gathering them.
void MarkListChanges(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                     FrameDamage& damage, std::vector<Box>* boxes = nullptr);

}  // namespace korvalin
