// A picture file through the display's own loading path: load, colour key, copies onto the
// back buffer. Expected outcomes: a surface of the file's size, or a GameError naming the file.
#include <string>

#include "display/soft_display.h"
#include "fuzz_support.h"

namespace {

using namespace korvalin;

void Check(bool ok, const char* what) {
  if (!ok) fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch folder("bitmap");
  static SoftDisplay* display = [] {
    auto* d = new SoftDisplay();
    d->SetUpDevice();
    return d;
  }();
  folder.Write("picture.bmp", std::string(reinterpret_cast<const char*>(data), size));
  const SpriteRef ref{Sheet::SurfBrick, 7};
  try {
    display->LoadBitmapSurface(ref, folder.path() / "picture.bmp");
  } catch (const GameError& e) {
    Check(std::string(e.what()).find("picture.bmp") != std::string::npos,
          "an error that names no file");
    Check(!display->HasSurface(ref), "a failed load left a surface");
    return 0;
  }
  const SurfaceSize s = display->Size(ref);
  Check(s.w > 0 && s.h > 0, "an empty surface");
  display->SetSourceColorKey(ref);
  display->ClearBackBuffer();
  display->DrawSprite(0, 0, ref, {});
  display->DrawSprite(10, 10, ref, MakeRect(s.w / 3, s.h / 3, s.w, s.h));
  display->Present();
  return 0;
}
