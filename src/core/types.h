// Small shared types of the game: flags, rectangles, the ball, paddle and brick records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace korvalin {

// A flag is −1 for true and 0 for false, tested for those two values only.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

// Right and Bottom are exclusive; all four zero means the whole surface.
struct Rect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool IsWhole() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
  bool operator==(const Rect&) const = default;
};

inline Rect MakeRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return Rect{left, top, right, bottom};
}

struct BallRecord {
  std::int32_t X = 0, Y = 0;
  std::int16_t Width = 0, Height = 0;
  std::int16_t Dx = 0, Dy = 0;
};

struct PaddleRecord {
  std::int32_t X = 0, Y = 0;
  std::int16_t Width = 0, Height = 0;
};

struct BrickBox {
  std::int32_t X = 0, Y = 0;
  std::int16_t Width = 0, Height = 0;
  std::int16_t Alive = 0;
};

// A level set the menu can offer: its name and its folder (holding niveaux/).
struct LevelSetInfo {
  std::string name;
  std::filesystem::path folder;
};

// Any failure inside the frame loop: ends the run through the end sequence.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown when the game window closes: the program ends at once with this status.
struct ProgramEnd {
  int status = 0;
};

// Checked arithmetic for the fixed-width fields: an overflow is a failure of the run.
std::int16_t Add16(std::int16_t a, std::int32_t b, const char* what);
std::int32_t Add32(std::int32_t a, std::int64_t b, const char* what);

// Nearest integer, halves to the even neighbour (10.5 → 10, 11.5 → 12).
std::int32_t RoundHalfEven(double v);

// The number-to-text rule: a blank in front of a number that is not negative.
std::string NumberText(std::int64_t v);

}  // namespace korvalin
