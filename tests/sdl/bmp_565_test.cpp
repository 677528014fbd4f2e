// The row-by-row 24-bit reader against SDL's own reading and conversion: the same 16-bit
// pixels for every picture of the content and for the layouts a player's pictures may have;
// any other kind of file is left to SDL.
#include "display/bmp_565.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// The pixels of a 16-bit surface, row by row without the padding.
std::vector<std::uint16_t> Pixels(const SDL_Surface* s) {
  std::vector<std::uint16_t> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(
        static_cast<const unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

// What the game read before: SDL's loader, then its conversion to 5-6-5.
std::vector<std::uint16_t> AsSdlReadsIt(const fs::path& file, int& w, int& h) {
  SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
  if (loaded == nullptr) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  w = s->w;
  h = s->h;
  auto pixels = Pixels(s);
  SDL_FreeSurface(s);
  return pixels;
}

void ExpectSameAsSdl(const fs::path& file) {
  SCOPED_TRACE(file.string());
  int w = 0, h = 0;
  const auto expected = AsSdlReadsIt(file, w, h);
  ASSERT_FALSE(expected.empty());
  SDL_Surface* s = LoadBmp24As565(file);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB565));
  EXPECT_EQ(s->w, w);
  EXPECT_EQ(s->h, h);
  EXPECT_TRUE(Pixels(s) == expected) << "other pixels than SDL's";
  SDL_FreeSurface(s);
}

TEST(Bmp565, EveryPictureOfTheContentReadsAsSdlConvertsIt) {
  int seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(KORVALIN_PROGRAM_DIR)) {
    if (e.path().extension() != ".bmp") continue;
    ExpectSameAsSdl(e.path());
    ++seen;
  }
  EXPECT_GT(seen, 200);
}

// A BMP of the given layout with pixels of every value a channel can take across its rows.
std::string Bmp(int w, int h, int bits, std::uint32_t headerSize = 40) {
  const int bytes = bits / 8;
  const std::size_t stride = (static_cast<std::size_t>(w) * bytes + 3) & ~std::size_t{3};
  const int rows = h < 0 ? -h : h;
  const std::uint32_t offset = 14 + headerSize + (bits == 8 ? 1024 : 0);
  std::string f(offset + stride * static_cast<std::size_t>(rows), '\0');
  auto put32 = [&f](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, offset);
  put32(14, headerSize);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  f[26] = 1;
  f[28] = static_cast<char>(bits);
  put32(34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows)));
  if (bits == 8)
    for (int i = 0; i < 256; ++i) put32(54 + 4 * static_cast<std::size_t>(i), i * 0x010203u);
  for (int y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < static_cast<std::size_t>(w) * bytes; ++x)
      f[offset + y * stride + x] =
          static_cast<char>((x * 37 + static_cast<std::size_t>(y) * 11) & 0xff);
  return f;
}

TEST(Bmp565, LayoutsReadAsSdlReadsThemOrAreLeftToIt) {
  const fs::path file =
      fs::temp_directory_path() / ("korvalin-bmp565-" + std::to_string(::getpid()));
  const struct {
    const char* what;
    std::string bytes;
    bool ours;
  } cases[] = {
      {"bottom-up, rows padded", Bmp(7, 5, 24), true},
      {"top-down", Bmp(9, -4, 24), true},
      {"a later header", Bmp(6, 3, 24, 124), true},
      {"256 colours", Bmp(8, 4, 8), false},
      {"32 bits", Bmp(5, 5, 32), false},
      {"cut short", Bmp(7, 5, 24).substr(0, 80), false},
      {"not a BMP", "PK\3\4 not a picture at all, some fifty-four bytes or more of it", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary) << c.bytes;
    if (c.ours) {
      ExpectSameAsSdl(file);
    } else {
      EXPECT_EQ(LoadBmp24As565(file), nullptr);
    }
  }
  fs::remove(file);
  EXPECT_EQ(LoadBmp24As565(file), nullptr) << "a missing file";
}

}  // namespace
}  // namespace korvalin
