// Game controllers, plugged in or out at any time: they press the keys a keyboard player
// would, so the game's own key handlers serve them too.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "core/input.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace korvalin {

class ControllerInput {
 public:
  ControllerInput() = default;
  ~ControllerInput();
  ControllerInput(const ControllerInput&) = delete;
  ControllerInput& operator=(const ControllerInput&) = delete;

  // Starts the controller service and opens the controllers already plugged in; without the
  // service the game simply has no controller.
  void Start();
  void Stop();
  std::size_t Connected() const { return pads_.size(); }
  bool Started() const { return started_; }
  // Reads the controllers (and notices those plugged in or out): SDL does not do it by itself
  // here, for it would then look at them every millisecond while the windows wait.
  void Update();
  // How often a waiting window reads them: often enough for a button press to feel immediate
  // while a controller is plugged in, otherwise only to notice one being plugged in.
  std::int32_t LookEveryMs() const { return pads_.empty() ? 500 : 20; }

  // A controller's event becomes the keys it stands for: the left stick and the d-pad are the
  // arrow keys, A the space bar, Y F3, Start F6 and Back Escape. True when the event was a
  // controller's.
  bool Translate(const SDL_Event& e, std::deque<InputEvent>& queue);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int stick = 0;  // -1 left, +1 right, 0 at rest
  };
  void Open(int deviceIndex);
  std::map<std::int32_t, Pad> pads_;  // by instance id
  bool started_ = false;
};

}  // namespace korvalin
