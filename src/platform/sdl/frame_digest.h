// For tests: KORVALIN_FRAME_DIGEST names a file that receives a digest of the last frame of each
// recorded game, and of a replay when it ends, so a game and its replay can be compared.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace korvalin {

class FrameDigest {
 public:
  // Reads KORVALIN_FRAME_DIGEST.
  FrameDigest();
  bool Wanted() const { return !file_.empty(); }
  // Takes the digest of a presented frame (16-bit pixels).
  void See(const SDL_Surface* frame);
  // Writes the last digest to the file, when one is named.
  void Write() const;

 private:
  std::string file_;
  std::uint64_t last_ = 0;
};

}  // namespace korvalin
