// The leading-number rule and the colour and pixel readings built on it.
#include <cmath>
#include <string>

#include "core/brick_kinds.h"
#include "core/types.h"
#include "data/level_parse.h"
#include "fuzz_support.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) korvalin::fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvalin;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const double v = LeadingNumber(line);
  Check(!std::isnan(v), "a line read as NaN");
  // Blanks never change the reading.
  Check(LeadingNumber(" " + line) == v || (std::isnan(v) && std::isnan(LeadingNumber(" " + line))),
        "a leading blank changed the number");
  // Whatever follows a complete reading cannot continue it once a stop character intervenes.
  Check(LeadingNumber(line + "\x01" + "9") == v, "a stop character did not stop the reading");
  if (const auto colour = ColourOf(line)) Check(*colour <= 0x00FFFFFFu, "colour beyond 24 bits");
  try {
    const std::int32_t px = RoundHalfEven(v);
    Check(std::fabs(static_cast<double>(px) - v) <= 0.5, "rounded more than half a pixel");
  } catch (const GameError&) {
    Check(!std::isfinite(v) || std::fabs(v) >= 2147483647.5, "refused a pixel in range");
  }
  (void)PointsOverLife(v);
  return 0;
}
