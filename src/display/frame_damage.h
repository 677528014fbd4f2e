// Which 32 × 16 tiles of the 800 × 600 back buffer may have changed: the display keeps the
// set as it draws, and the window compares and sends those tiles only.
#pragma once

#include <array>
#include <cstdint>

namespace korvalin {

struct FrameDamage {
  static constexpr int kTileW = 32, kTileH = 16;
  static constexpr int kCols = 800 / kTileW;                 // 25
  static constexpr int kRows = (600 + kTileH - 1) / kTileH;  // 38, the last one 8 rows high

  bool all = true;
  std::array<std::uint32_t, kRows> rows{};  // bit c of rows[r]: tile (c, r)

  void MarkAll() { all = true; }
  void Clear() {
    all = false;
    rows.fill(0);
  }
  // Pixels [x0, x1) of the pixel rows [y0, y1), all on the screen.
  void Mark(int x0, int y0, int x1, int y1) {
    if (all || x0 >= x1 || y0 >= y1) return;
    const int c0 = x0 / kTileW, c1 = (x1 - 1) / kTileW;
    const std::uint32_t bits = ((2u << c1) - 1) & ~((1u << c0) - 1);
    for (int r = y0 / kTileH; r <= (y1 - 1) / kTileH; ++r) rows[static_cast<unsigned>(r)] |= bits;
  }
  void Add(const FrameDamage& other) {
    if (all) return;
    if (other.all) return MarkAll();
    for (int r = 0; r < kRows; ++r)
      rows[static_cast<unsigned>(r)] |= other.rows[static_cast<unsigned>(r)];
  }
  bool Has(int col, int row) const {
    return all || ((rows[static_cast<unsigned>(row)] >> col) & 1u) != 0;
  }
};

}  // namespace korvalin
