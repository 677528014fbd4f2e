// Every picture of the pack, drawn procedurally.
#pragma once

#include <string>
#include <vector>

#include "image.hpp"

namespace kc {

// Bricks (44 x 20) by game code; 30 is the spare brick that is never drawn.
Image brick(int code);
// Colour that identifies a brick code (for previews and legends).
Rgb brick_colour(int code);
// The indestructible gear brick, frames 0..3.
Image gear_brick(int frame);

// Sprites.
Image ball();
Image paddle(int width);
Image hazard();
Image eye(int frame);            // 0..9
Image earth(int frame);          // 1..24 (file number)
Image visitor(int frame);        // 0..5
Image poison(int frame);         // 1..9 (file number)
Image star_sprite(bool second);  // etoile / etoile2
enum class Coin { Minus500, Minus1000, Plus2000 };
Image coin(Coin kind, int frame);  // 0..4
enum class Pill { Sticky, Shrink, Enlarge, ExtraBall, LoseBall, Plus5000 };
Image pill(Pill kind, int frame);  // 0..9
Image small_marker(Rgb c);         // sprite8a/8b style markers

// Effects.
Image hazard_boom(int frame);   // 0..8
Image brick_boom(int frame);    // 0..8
Image visitor_boom(int frame);  // file number 1..15 (played 15 -> 1)
Image small_boom(int frame);    // explose1..6, 0..5

// Screens and glyphs.
Image title_screen(const std::string& language);  // "fr" or "en"
Image frame_screen();
Image loading_screen();
Image pause_screen();
Image scores_panel();
Image options_panel();
Image game_over();
Image bonus_banner();
Image loading_chip();
Image digit(int d);
Image letter(char c);
Image menu_picture();
Image app_icon(int size);
Image editor_icon(int size);  // the level editor's

// Painting helpers shared by screens and backgrounds.
void space(Image& img, std::uint32_t seed, Rgb top, Rgb bottom);
void nebula(Image& img, std::uint32_t seed, Rgb a, Rgb b, float strength, float scale = 1);
void starfield(Image& img, std::uint32_t seed, int count);
// Title lettering: gradient fill, bevel, dark outline and a soft glow.
struct Lettering {
  Rgb top, bottom, outline, glow;
  float outline_width = 2, glow_radius = 6, glow_strength = 0.5f, bevel_width = 2.5f;
};
void letter_art(Image& img, const Sdf& s, const Lettering& style, float y0, float y1);

// Level backgrounds (800 x 600).
struct Background {
  std::string file;  // name inside fonds/
  Image img;
};
std::vector<Background> backgrounds();
Image background(const std::string& file);
std::vector<std::string> background_names();

// Every picture file of the pack, relative path -> picture.
struct Picture {
  std::string path;
  Image img;
};
std::vector<Picture> all_pictures();

}  // namespace kc
