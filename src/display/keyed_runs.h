// The opaque pixels of a keyed 16-bit picture, as runs per row found once when the key is set:
// a keyed copy then touches only them, and the transparent parts of a picture cost nothing.
// Shared by the desktop's display and the browser's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvalin {

class KeyedRuns {
 public:
  // The pixels of value 0 are left out. `pitch` is in pixels.
  void Build(const std::uint16_t* pixels, int w, int h, int pitch) {
    runs_.clear();
    rowRuns_.assign(static_cast<std::size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
      const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
      rowRuns_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
      for (int x = 0; x < w;) {
        while (x < w && row[x] == 0) ++x;
        const int start = x;
        while (x < w && row[x] != 0) ++x;
        if (x > start) runs_.push_back({start, x});
      }
    }
    rowRuns_[static_cast<std::size_t>(h)] = static_cast<std::uint32_t>(runs_.size());
  }

  // Calls span(a, b) for each opaque run [a, b) of `row` that meets the columns [left, right),
  // clipped to them.
  template <class Span>
  void ForEachSpan(int row, int left, int right, Span&& span) const {
    const auto r = static_cast<std::size_t>(row);
    for (std::uint32_t k = rowRuns_[r]; k < rowRuns_[r + 1]; ++k) {
      const int a = std::max(runs_[k].x, left), b = std::min(runs_[k].end, right);
      if (a < b) span(a, b);
    }
  }

 private:
  struct Run {
    std::int32_t x, end;
  };
  std::vector<std::uint32_t> rowRuns_;  // row r's runs are runs_[rowRuns_[r]] to [rowRuns_[r + 1]]
  std::vector<Run> runs_;
};

}  // namespace korvalin
