// Text made safe for the places the pages put it.
#pragma once

#include <string>
#include <string_view>

namespace korvalin::server {

// A path made safe as one part of an address: letters, digits and "-._~/" as they are, every
// other byte as %XX.
std::string PercentEncodePath(std::string_view path);

}  // namespace korvalin::server
