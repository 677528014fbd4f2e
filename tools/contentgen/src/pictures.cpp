#include <string>

#include "art.hpp"

namespace kc {

namespace {

std::string n(int v) {
  return std::to_string(v);
}

}  // namespace

std::vector<Picture> all_pictures() {
  std::vector<Picture> p;
  auto add = [&p](std::string path, Image img) { p.push_back({std::move(path), std::move(img)}); };
  const std::string t = "Textures/";

  add(t + "debut.bmp", title_screen());
  add(t + "cadre3.bmp", frame_screen());
  add(t + "logo1.bmp", loading_screen());
  add(t + "pause.bmp", pause_screen());
  add(t + "hscore.bmp", scores_panel());
  add(t + "menu1.bmp", options_panel());
  add(t + "over.bmp", game_over());
  add(t + "win.bmp", bonus_banner());
  add(t + "chargement.bmp", loading_chip());

  add(t + "palette3.bmp", paddle(75));
  add(t + "palette2.bmp", paddle(45));
  add(t + "ball6.bmp", ball());
  add(t + "sprite6.bmp", hazard());
  add(t + "sprite8a.bmp", small_marker(hex(0x40c0ff)));
  add(t + "sprite8b.bmp", small_marker(hex(0xff6040)));
  add(t + "etoile.bmp", star_sprite(false));
  add(t + "etoile2.bmp", star_sprite(true));

  for (int i = 1; i <= 6; ++i) add(t + "explose" + n(i) + ".bmp", small_boom(i - 1));
  for (int i = 1; i <= 9; ++i) add(t + "boom" + n(i) + ".bmp", hazard_boom(i - 1));
  for (int i = 1; i <= 9; ++i) add(t + "2boom" + n(i) + ".bmp", brick_boom(i - 1));
  for (int i = 1; i <= 15; ++i) add(t + "ex" + n(i) + ".bmp", visitor_boom(i));
  for (int i = 1; i <= 9; ++i) add(t + "pois" + n(i) + ".bmp", poison(i));
  for (int i = 1; i <= 24; ++i) add(t + "terre" + n(i) + ".bmp", earth(i));
  for (int i = 1; i <= 6; ++i) add(t + "ani" + n(i) + ".bmp", visitor(i - 1));
  for (int i = 1; i <= 4; ++i) add(t + "gear" + n(i) + ".bmp", gear_brick(i - 1));
  for (int i = 1; i <= 5; ++i) add(t + "sprite" + n(i) + ".bmp", coin(Coin::Minus500, i - 1));
  for (int i = 1; i <= 5; ++i) add(t + "sprite" + n(i) + "b.bmp", coin(Coin::Minus1000, i - 1));
  for (int i = 1; i <= 5; ++i) add(t + "sprite" + n(i) + "h.bmp", coin(Coin::Plus2000, i - 1));
  const std::pair<const char*, Pill> pills[] = {{"b", Pill::Sticky},    {"2b", Pill::Shrink},
                                                {"3b", Pill::Enlarge},  {"4b", Pill::ExtraBall},
                                                {"5b", Pill::LoseBall}, {"6b", Pill::Plus5000}};
  for (const auto& [prefix, kind] : pills)
    for (int i = 1; i <= 10; ++i) add(t + prefix + n(i) + ".bmp", pill(kind, i - 1));

  for (int d = 0; d <= 9; ++d) add("fontes/l" + n(d) + ".bmp", digit(d));
  for (char c = 'A'; c <= 'Z'; ++c) add(std::string("fontes/l") + c + ".bmp", letter(c));

  for (int i = 1; i <= 10; ++i) add("sprites/eye" + n(i) + ".bmp", eye(i - 1));

  const std::pair<int, const char*> bricks[] = {
      {1, "bri00000"},  {2, "bri00014"},  {3, "bri00016"},  {4, "bri00002"},  {5, "bri00024"},
      {6, "bri00025"},  {7, "bri00004"},  {8, "bri00006"},  {9, "bri00008"},  {10, "bri00010"},
      {11, "bri00012"}, {12, "bri00003"}, {14, "bri00005"}, {15, "bri00007"}, {16, "bri00009"},
      {17, "bri00011"}, {18, "bri00013"}, {19, "bri00015"}, {20, "bri00017"}, {21, "bri00018"},
      {22, "bri00019"}, {23, "bri00020"}, {24, "bri00021"}, {32, "bri00b19"}, {36, "bri00b20"},
      {37, "bri00c20"}, {30, "bri00030"}};
  for (const auto& [code, file] : bricks) add(std::string("brique/") + file + ".bmp", brick(code));

  add("menu/image.bmp", menu_picture());
  add("menu/icone.bmp", app_icon(32));
  add("menu/fenetre.bmp", app_icon(64));

  for (auto& bg : backgrounds()) add("fonds/" + bg.file, std::move(bg.img));
  return p;
}

}  // namespace kc
