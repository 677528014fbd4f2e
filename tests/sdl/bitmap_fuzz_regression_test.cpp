// Inputs the bitmap fuzz target once broke, as fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "display/soft_display.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

// A 24-bit BMP header claiming width × height, followed by a few bytes of pixels.
std::string Header(std::uint32_t width, std::uint32_t height) {
  std::string h = "BM";
  auto put32 = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(54 + 64);
  put32(0);
  put32(54);
  put32(40);
  put32(width);
  put32(height);
  h += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) put32(0);
  return h + std::string(64, '\x40');
}

TEST(BitmapFuzzRegression, AHeaderClaimingAHugePictureIsRefusedBeforeAnythingIsReserved) {
  testing::TempDir dir;
  SoftDisplay display;
  const SpriteRef ref{Sheet::SurfBrick, 7};
  struct Case {
    std::uint32_t w, h;
  } cases[] = {
      {25, 0x45454545},  // what the fuzzer found: 60 GB
      {25, 0x01000000},  // 1.2 GB: would be reserved and cleared
      {0xFFFFF000u, 2},  // a negative width
      {5000, 1},         // wider than any screen
  };
  // And one cut short in its header, claiming 65535 × 65535 in the old OS/2 form.
  dir.Write("short.bmp", std::string("BM\xaa\x04\xc4\xff\xff\xff\x00\x36\0\0\0\0\x0c\0\0\0"
                                     "\xff\xff\xff\xff\xff\xff\x18",
                                     25));
  EXPECT_THROW(display.LoadBitmapSurface(ref, dir.path() / "short.bmp"), GameError);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    dir.Write("big.bmp", Header(c.w, c.h));
    try {
      display.LoadBitmapSurface(ref, dir.path() / "big.bmp");
      ADD_FAILURE() << "loaded";
    } catch (const GameError& e) {
      EXPECT_NE(std::string(e.what()).find("big.bmp"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(display.HasSurface(ref));
  }
  // A picture of a sensible size with its pixels all there still loads.
  std::string ok = Header(4, 4);
  ok.resize(54 + 4 * 12, '\x40');
  dir.Write("ok.bmp", ok);
  display.LoadBitmapSurface(ref, dir.path() / "ok.bmp");
  EXPECT_EQ(display.Size(ref).w, 4);
}

}  // namespace
}  // namespace korvalin
