// Which 32 × 16 tiles of the 800 × 600 back buffer may have changed, and in each the box that
// may have: the display keeps them as it draws, and the window compares and sends those only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace korvalin {

struct FrameDamage {
  static constexpr int kTileW = 32, kTileH = 16;
  static constexpr int kCols = 800 / kTileW;                 // 25
  static constexpr int kRows = (600 + kTileH - 1) / kTileH;  // 38, the last one 8 rows high

  // The part of a tile that may have changed: columns [x0, x1) and rows [y0, y1) of the tile.
  struct Span {
    std::uint8_t x0 = kTileW, y0 = kTileH, x1 = 0, y1 = 0;
    void Add(int ax0, int ay0, int ax1, int ay1) {
      x0 = static_cast<std::uint8_t>(std::min<int>(x0, ax0));
      y0 = static_cast<std::uint8_t>(std::min<int>(y0, ay0));
      x1 = static_cast<std::uint8_t>(std::max<int>(x1, ax1));
      y1 = static_cast<std::uint8_t>(std::max<int>(y1, ay1));
    }
  };

  bool all = true;
  std::array<std::uint32_t, kRows> rows{};  // bit c of rows[r]: tile (c, r)
  std::array<Span, kRows * kCols> spans{};  // of the tiles marked

  void MarkAll() { all = true; }
  void Clear() {
    all = false;
    rows.fill(0);
    spans.fill(Span{});
  }
  // Pixels [x0, x1) of the pixel rows [y0, y1), all on the screen.
  void Mark(int x0, int y0, int x1, int y1) {
    if (all || x0 >= x1 || y0 >= y1) return;
    const int c0 = x0 / kTileW, c1 = (x1 - 1) / kTileW;
    const std::uint32_t bits = ((2u << c1) - 1) & ~((1u << c0) - 1);
    for (int r = y0 / kTileH; r <= (y1 - 1) / kTileH; ++r) {
      rows[static_cast<unsigned>(r)] |= bits;
      const int ty = r * kTileH;
      for (int c = c0; c <= c1; ++c) {
        const int tx = c * kTileW;
        spans[static_cast<unsigned>(r * kCols + c)].Add(std::max(x0 - tx, 0), std::max(y0 - ty, 0),
                                                        std::min(x1 - tx, kTileW),
                                                        std::min(y1 - ty, kTileH));
      }
    }
  }
  void Add(const FrameDamage& other) {
    if (all) return;
    if (other.all) return MarkAll();
    for (int r = 0; r < kRows; ++r) {
      const std::uint32_t bits = other.rows[static_cast<unsigned>(r)];
      rows[static_cast<unsigned>(r)] |= bits;
      for (int c = 0; c < kCols; ++c) {
        if (((bits >> c) & 1u) == 0) continue;
        const Span& o = other.spans[static_cast<unsigned>(r * kCols + c)];
        spans[static_cast<unsigned>(r * kCols + c)].Add(o.x0, o.y0, o.x1, o.y1);
      }
    }
  }
  bool Has(int col, int row) const {
    return all || ((rows[static_cast<unsigned>(row)] >> col) & 1u) != 0;
  }
  // The part of a tile that may have changed; the whole tile when all may have.
  Span SpanOf(int col, int row) const {
    if (all) return {0, 0, kTileW, kTileH};
    return spans[static_cast<unsigned>(row * kCols + col)];
  }
};

}  // namespace korvalin
