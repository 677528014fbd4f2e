// Sound effects and music pieces of the pack.
#pragma once

#include <string>
#include <vector>

#include "audio.hpp"

namespace kc {

struct Sound {
  std::string path;  // relative to the program folder
  Wave wave;
};

// Every effect, 22050 Hz stereo, peaks at -3 dBFS.
std::vector<Sound> all_sounds();

struct Piece {
  std::string path;  // final file (.mp3 or .ogg)
  std::string title;
  Wave wave;  // one seamless loop
};

// Every music piece as a seamless loop at 44100 Hz.
std::vector<Piece> all_music();

}  // namespace kc
