#include "display/draw_list.h"

#include <algorithm>
#include <cstddef>

namespace korvalin {

namespace {
// How far ahead in the former list an operation is looked for, after a difference.
constexpr std::size_t kLookAhead = 48;

void MarkOp(const DrawOp& op, FrameDamage& damage) {
  damage.Mark(op.x0, op.y0, op.x1, op.y1);
}
}  // namespace

void MarkListChanges(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                     FrameDamage& damage) {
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
