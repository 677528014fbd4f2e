// The options and pause screen with the legend of the falling objects.
#pragma once

#include "display/display.h"

namespace korvalin {

// Drawn in the current font and colour, which it leaves as they are.
void DrawOptionsPage(Display& d);

}  // namespace korvalin
