// Level model, the game's text formats and the rules every level must follow.
#pragma once

#include <string>
#include <vector>

namespace kc {

constexpr int kBrickW = 44, kBrickH = 20;
constexpr int kGear = 13, kLetter = 20, kTwoHit = 22, kThreeHit = 23;

struct Brick {
  double x = 0, y = 0;
  int code = 0;
  char letter = 0;  // shown once a letter brick (code 20) is broken
  int lx = 0, ly = 0;
};

struct Level {
  int number = 0;
  std::string name;
  std::string background;  // file in fonds/, or a colour number 0x00BBGGRR in decimal
  std::string music;       // path with backslashes, relative to the program folder
  std::vector<Brick> bricks;
  bool half_pixels = false;  // coordinates written with one decimal (x.5)
};

std::vector<Level> all_levels();

// File contents, CR LF line ends.
std::string level_text(const Level& l);
bool has_message(const Level& l);
std::string message_text(const Level& l);
std::string level_file(int number);    // niveaux/niv000NN.bri
std::string message_file(int number);  // niveaux/mes000NN.niv

// Pixel position the game uses (round half to even).
int game_round(double v);
// Problems with a level (bounds, overlaps, codes, reachability); empty when it is fine.
std::vector<std::string> check_level(const Level& l);
// Sum of the codes of the bricks that have to be broken.
int level_total(const Level& l);

}  // namespace kc
