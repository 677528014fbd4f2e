#include "server/bmp_size.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace korvalin::server {

std::optional<BmpDimensions> BmpSize(const std::filesystem::path& file) {
  constexpr std::int64_t kMaxSide = 4096;
  unsigned char h[26] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() < static_cast<std::streamsize>(sizeof h) || h[0] != 'B' || h[1] != 'M')
    return std::nullopt;
  auto u16 = [&h](int at) { return std::int64_t{h[at]} | std::int64_t{h[at + 1]} << 8; };
  auto i32 = [&](int at) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16));
  };
  // The old OS/2 header holds 16-bit sizes, the others signed 32-bit ones (a negative height
  // is a picture stored top row first).
  const bool os2 = i32(14) == 12;
  const std::int64_t w = os2 ? u16(18) : std::llabs(i32(18));
  const std::int64_t ht = os2 ? u16(20) : std::llabs(i32(22));
  if (w <= 0 || ht <= 0 || w > kMaxSide || ht > kMaxSide) return std::nullopt;
  return BmpDimensions{static_cast<int>(w), static_cast<int>(ht)};
}

}  // namespace korvalin::server
