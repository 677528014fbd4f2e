// The keys of a replay being watched, in the window or the browser. They steer the replay and
// never reach the game.
#pragma once

#include <string>

#include "core/input.h"

namespace korvalin::replay {

// What the viewer's keys have set: Space pauses and resumes, the right arrow steps one pass
// while paused, 1, 2, 4 and 8 set the speed, Escape or closing the window ends.
struct ViewerControls {
  int speed = 1;
  bool paused = false;
  bool step = false;  // one pass now, though paused
  bool quit = false;
  void Apply(const InputEvent& e);
  // The line shown over the head-up row.
  std::string Note() const;
};

}  // namespace korvalin::replay
