/*
 * Reads a BMP header with plain C file calls, checks that the file is the one kind handled here,
 * then converts it row by row through a single buffer. Null is the answer for every refusal and
 * every read failure, and nothing is left allocated then. On success the caller owns the surface
 * and must free it.
 */
#include "display/bmp_565.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace korvalin {

namespace {

std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

SDL_Surface* LoadBmp24As565(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) return nullptr;
  unsigned char h[54];
  if (std::fread(h, 1, sizeof h, in.get()) != sizeof h || h[0] != 'B' || h[1] != 'M')
    return nullptr;
  const std::uint32_t offset = U32(h + 10);
  const std::uint32_t headerSize = U32(h + 14);
  const auto width = static_cast<std::int32_t>(U32(h + 18));
  const auto height = static_cast<std::int32_t>(U32(h + 22));
  // The Windows header (40 bytes, or a later one that starts the same), no compression, one
  // plane of 24 bits: anything else goes to SDL.
  if (headerSize < 40 || U16(h + 26) != 1 || U16(h + 28) != 24 || U32(h + 30) != 0 || width <= 0 ||
      height == 0 || height == INT32_MIN)
    return nullptr;
  const bool bottomUp = height > 0;
  const int rows = bottomUp ? height : -height;
  // Each row in the file is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
  // 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // Checked before the surface is made, so a header promising more rows than the file holds costs
  // no allocation.
  if (ec || offset < sizeof h || size < offset + stride * static_cast<std::size_t>(rows))
    return nullptr;
  if (std::fseek(in.get(), static_cast<long>(offset), SEEK_SET) != 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 16, SDL_PIXELFORMAT_RGB565);
  if (s == nullptr) return nullptr;
  std::vector<unsigned char> row(stride);
  for (int r = 0; r < rows; ++r) {
    if (std::fread(row.data(), 1, stride, in.get()) != stride) {
      SDL_FreeSurface(s);
      return nullptr;
    }
    // A positive height means the lowest row comes first: with 600 rows, file row 0 lands on y
    // 599.
    const int y = bottomUp ? rows - 1 - r : r;
    auto* out = reinterpret_cast<std::uint16_t*>(static_cast<unsigned char*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row.data() + static_cast<std::size_t>(x) * 3;  // blue, green, red
      // Low bits are dropped, not rounded: red 200, green 100, blue 50 become 25, 25, 6, packed as
      // 52006.
      out[x] = static_cast<std::uint16_t>((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
    }
  }
  return s;
}

}  // namespace korvalin
