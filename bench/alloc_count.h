// Counts every allocation of the process: C++ new, and SDL's own through its memory hooks.
#pragma once

#include <cstdint>

namespace korvalin::bench {

// Routes SDL's allocations through the counter; call before anything touches SDL.
void CountSdlAllocations();
std::uint64_t Allocations();

}  // namespace korvalin::bench
