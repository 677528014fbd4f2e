// A level's bricks and letters as the game draws them, from plain values.
#pragma once

#include <cstdint>
#include <string>

#include "display/display.h"

namespace korvalin {

// A brick of this code at (x, y): its picture, nothing for a code without one. The gear brick
// is drawn apart, by DrawGearFrame.
void DrawBrick(Display& d, std::int32_t x, std::int32_t y, double code);

// Frame 1 to 4 of the gear brick's turn.
void DrawGearFrame(Display& d, std::int32_t x, std::int32_t y, int frame);

// Whether a letter brick's text shows: only A to Z have a picture, so any other first character
// (or none) shows nothing.
bool LetterShows(const std::string& text);
// The picture of the text's first letter, for a text that shows.
void DrawLetter(Display& d, std::int32_t x, std::int32_t y, const std::string& text);

}  // namespace korvalin
