// Input events as the game window receives them, queued until the next event point.
#pragma once

#include <cstdint>
#include <deque>

namespace korvalin {

// New kinds go at the end: recorded input keeps its numbers.
enum class InputKind : std::uint8_t { KeyDown, KeyPress, KeyUp, Click, CloseRequested, FocusLost };

// Key codes are the classic virtual-key numbers; a key press carries a character code.
namespace vk {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18,
                     Pause = 19, CapsLock = 20, Escape = 27, Space = 32, PageUp = 33, PageDown = 34,
                     End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                     PrintScreen = 44, Insert = 45, Delete = 46, LeftWin = 91, RightWin = 92,
                     Apps = 93, Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109,
                     Decimal = 110, Divide = 111, NumLock = 144, ScrollLock = 145;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                     F9 = 120, F10 = 121, F11 = 122, F12 = 123, F13 = 124, F24 = 135;
// Punctuation keys of a US layout, and the extra key beside the left Shift of European ones.
inline constexpr int Semicolon = 186, Equals = 187, Comma = 188, Minus = 189, Period = 190,
                     Slash = 191, Backquote = 192, LeftBracket = 219, Backslash = 220,
                     RightBracket = 221, Quote = 222, Oem102 = 226;
// A key with no number of its own (media keys, language keys...): still a key.
inline constexpr int Other = 255;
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
