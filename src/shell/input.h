// Input events as the game window receives them, queued until the next event point.
#pragma once

#include <cstdint>
#include <deque>

namespace korvalin {

enum class InputKind : std::uint8_t { KeyDown, KeyPress, KeyUp, Click, CloseRequested };

// Key codes are the classic virtual-key numbers; a key press carries a character code.
namespace vk {
inline constexpr int Enter = 13, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                     F9 = 120, F10 = 121, F11 = 122, F12 = 123;
}  // namespace vk

struct InputEvent {
  InputKind kind;
  int code = 0;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Moves whatever the platform has received into the game window's queue.
  virtual void Poll(std::deque<InputEvent>& queue) = 0;
  // The cursor's x position in back-buffer pixels.
  virtual std::int32_t CursorX() = 0;
  // A frame pass begins (a replay's recorder and player count passes by it).
  virtual void BeginPass() {}
};

}  // namespace korvalin
