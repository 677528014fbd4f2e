#include "platform/sdl/sdl_controller.h"

#include <SDL.h>

#include <cstdlib>

namespace korvalin {

namespace {

// The stick leans once past the outer mark and rests again inside the inner one, so a stick
// held near the mark does not chatter.
constexpr int kLean = 16000, kRest = 8000;

void Key(std::deque<InputEvent>& queue, bool down, int key, int ch = 0) {
  if (!down) {
    queue.push_back({InputKind::KeyUp, key});
    return;
  }
  queue.push_back({InputKind::KeyDown, key});
  if (ch != 0) queue.push_back({InputKind::KeyPress, ch});
}

}  // namespace

ControllerInput::~ControllerInput() {
  Stop();
}

void ControllerInput::Start() {
  if (started_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  started_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void ControllerInput::Update() {
  if (started_) SDL_GameControllerUpdate();
}

void ControllerInput::Stop() {
  for (auto& [id, pad] : pads_)
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void ControllerInput::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || pads_.count(id) != 0) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) pads_[id].controller = c;
}

bool ControllerInput::Translate(const SDL_Event& e, std::deque<InputEvent>& queue) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // The controllers plugged in at start come this way too; each is opened once.
      if (started_) Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        // A stick held when the controller went away is let go.
        if (it->second.stick != 0) Key(queue, false, it->second.stick < 0 ? vk::Left : vk::Right);
        if (it->second.controller != nullptr) SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          Key(queue, down, vk::Space, ' ');
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          Key(queue, down, vk::F3);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          Key(queue, down, vk::F6);
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          Key(queue, down, vk::Escape, 27);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          Key(queue, down, vk::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          Key(queue, down, vk::Right);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
      int& stick = pads_[e.caxis.which].stick;
      const int v = e.caxis.value;
      int lean = stick;
      if (v <= -kLean) {
        lean = -1;
      } else if (v >= kLean) {
        lean = 1;
      } else if (std::abs(v) < kRest) {
        lean = 0;
      }
      if (lean == stick) return true;
      // Letting go of one arrow lets go of both in the game, so the old side goes up first.
      if (stick != 0) Key(queue, false, stick < 0 ? vk::Left : vk::Right);
      if (lean != 0) Key(queue, true, lean < 0 ? vk::Left : vk::Right);
      stick = lean;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace korvalin
