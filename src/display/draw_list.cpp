#include "display/draw_list.h"

#include <algorithm>
#include <cstddef>

namespace korvalin {

namespace {
// How far ahead in the former list an operation is looked for, after a difference.
constexpr std::size_t kLookAhead = 48;

long Area(const Box& b) {
  return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
}

// Adds the rectangle to the boxes, one with a box it overlaps where their union is no larger
// than the two apart (a sprite's place before and after a small move).
void AddBox(const Box& add, std::vector<Box>& boxes) {
  Box b = add;
  for (std::size_t i = 0; i < boxes.size();) {
    const Box& o = boxes[i];
    const Box u{std::min(o.x0, b.x0), std::min(o.y0, b.y0), std::max(o.x1, b.x1),
                std::max(o.y1, b.y1)};
    const bool overlap = o.x0 < b.x1 && b.x0 < o.x1 && o.y0 < b.y1 && b.y0 < o.y1;
    if (overlap && Area(u) <= Area(o) + Area(b)) {
      b = u;
      boxes[i] = boxes.back();
      boxes.pop_back();
      i = 0;  // the larger box may now take in one passed over
      continue;
    }
    ++i;
  }
  boxes.push_back(b);
}
}  // namespace

void MarkListChanges(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                     FrameDamage& damage, std::vector<Box>* boxes) {
  if (boxes != nullptr) boxes->clear();
  auto MarkOp = [&](const DrawOp& op, FrameDamage& d) {
    d.Mark(op.x0, op.y0, op.x1, op.y1);
    if (boxes != nullptr && boxes->size() <= kMaxBoxes && op.x0 < op.x1 && op.y0 < op.y1)
      AddBox({op.x0, op.y0, op.x1, op.y1}, *boxes);
  };
  // Matched pairs go forward in both lists, so the operations left out of them mark all the
  // pixels where the two lists may stack differently.
  std::size_t i = 0;
  for (const DrawOp& op : now) {
    if (i < before.size() && before[i] == op) {
      ++i;
      continue;
    }
    std::size_t k = i + 1;
    const std::size_t end = std::min(before.size(), i + 1 + kLookAhead);
    while (k < end && !(before[k] == op)) ++k;
    if (k < end) {
      for (; i < k; ++i) MarkOp(before[i], damage);
      ++i;
    } else {
      MarkOp(op, damage);
    }
  }
  for (; i < before.size(); ++i) MarkOp(before[i], damage);
}

}  // namespace korvalin
