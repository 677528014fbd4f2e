// The size a BMP file's header gives, read without trusting it.
#pragma once

#include <filesystem>
#include <optional>

namespace korvalin::server {

struct BmpDimensions {
  int w = 0, h = 0;
};

// Nothing for a file that is not a BMP, is cut short in its header, or claims no pixels or
// more than 4096 on a side (nothing the game draws is larger than its screen).
std::optional<BmpDimensions> BmpSize(const std::filesystem::path& file);

}  // namespace korvalin::server
