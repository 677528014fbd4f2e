/*
 * Hashes the visible pixels of each frame it sees with 64-bit FNV-1a and keeps just the latest
 * result, which Write saves as one line of hexadecimal text.
 */
#include "platform/sdl/frame_digest.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "data/atomic_file.h"

namespace korvalin {

FrameDigest::FrameDigest() {
  if (const char* file = std::getenv("KORVALIN_FRAME_DIGEST"); file != nullptr && *file != 0)
    file_ = file;
}

void FrameDigest::See(const SDL_Surface* frame) {
  // Starts afresh for each frame, so the digest does not depend on how many frames came before.
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = static_cast<const std::uint8_t*>(frame->pixels);
  // Two bytes per pixel: a row 800 wide gives 1600 bytes. Stepping by pitch leaves the padding
  // after them out of the hash.
  for (int y = 0; y < frame->h; ++y)
    for (int x = 0; x < frame->w * 2; ++x) h = (h ^ bytes[y * frame->pitch + x]) * 0x100000001b3ull;
  last_ = h;
}

void FrameDigest::Write() const {
  if (file_.empty()) return;
  char text[32];
  std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(last_));
  std::string error;
  if (!WriteFileAtomically(file_, text, error)) std::cerr << "korvalin: " << error << '\n';
}

}  // namespace korvalin
