// Pictures the tools save (level previews, the simulator's shots): encoded in memory, then
// written through WriteFileAtomically like every other file.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace korvalin {

// Saves `surface` as a PNG file; false with one line naming the file and the reason.
bool WritePngAtomically(const std::filesystem::path& file, SDL_Surface* surface,
                        std::string& error);

}  // namespace korvalin
