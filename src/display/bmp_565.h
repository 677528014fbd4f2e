// Reads a 24-bit uncompressed BMP, the kind of every picture of the game's content, straight
// into a 16-bit RGB565 surface a row at a time. SDL would read it whole at 24 bits first and
// convert it after: for a screen-sized picture 1.4 MB held for a moment beside the 0.9 MB
// kept, which made the program's peak memory.
#pragma once

#include <filesystem>

struct SDL_Surface;

namespace korvalin {

// The picture, each pixel cut to 5-6-5 bits as SDL's conversion cuts it; null when the file
// is of any other kind, or shorter than its header says (those are left to SDL_LoadBMP,
// which reads them all, or says why not).
SDL_Surface* LoadBmp24As565(const std::filesystem::path& file);

}  // namespace korvalin
