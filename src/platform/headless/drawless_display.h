// A display that draws nothing and records nothing, for whole games in virtual time: the rules
// never read a picture back, so a game on it ends as the same game drawn would. Every bitmap
// must still exist, as the real display needs it.
#pragma once

#include <filesystem>
#include <system_error>

#include "display/display.h"
#include "core/types.h"

namespace korvalin {

class DrawlessDisplay final : public Display {
 public:
  DrawlessDisplay() { RecordDraws(false); }

 protected:
  SurfaceSize DoLoad(int index, const std::filesystem::path& file) override {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
      throw GameError("cannot load the picture " + file.string());
    return NullDisplay::ExpectedSize(static_cast<Sheet>(index / kMaxSlot));
  }
};

}  // namespace korvalin
