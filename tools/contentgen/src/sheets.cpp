// Contact sheets of the pictures and previews of the levels, for looking the pack over.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "art.hpp"
#include "levels.hpp"
#include "pack.hpp"
#include "text.hpp"

namespace kc {

namespace fs = std::filesystem;

namespace {

// The picture as the game will show it: 16-bit colours, black pixels see-through.
Image as_game(const Image& img) {
  const auto px = img.game_pixels();
  Image out(img.w(), img.h());
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      // The source holds three bytes per pixel, row by row. In a picture 10 wide, pixel (2, 1)
      // starts at (10 + 2) * 3 = 36. The cast comes before the multiplication, so the product is
      // computed in size_t.
      const std::size_t i = (static_cast<std::size_t>(y) * img.w() + x) * 3;
      // The masks keep 5, 6 and 5 bits. A faint colour such as (7, 3, 7) therefore becomes 0 and
      // drops out like true black, while full white comes back as (248, 252, 248).
      const int r = px[i] & 0xf8, g = px[i + 1] & 0xfc, b = px[i + 2] & 0xf8;
      if (r == 0 && g == 0 && b == 0) continue;
      out.at(x, y) = {{r / 255.f, g / 255.f, b / 255.f}, 1};
    }
  return out;
}

// Integer division repeats one source pixel over a k by k block: with k = 3, output columns 3, 4
// and 5 all read column 1. k must be at least 1.
Image scaled_nearest(const Image& img, int k) {
  Image out(img.w() * k, img.h() * k);
  for (int y = 0; y < out.h(); ++y)
    for (int x = 0; x < out.w(); ++x) out.at(x, y) = img.at(x / k, y / k);
  return out;
}

struct Cell {
  std::string label;
  Image img;
};

// Lays the cells out on a grid over a dark checker that shows what is transparent.
Image sheet(const std::string& title, const std::vector<Cell>& cells, int scale,
            int max_width = 1400) {
  // One cell size serves the whole grid, taken from the widest picture or label and the tallest
  // picture.
  int cw = 0, ch = 0;
  for (const Cell& c : cells) {
    cw = std::max({cw, c.img.w() * scale, label_width(c.label, 11) + 4});
    ch = std::max(ch, c.img.h() * scale);
  }
  cw += 12;
  ch += 30;
  // At least one column is kept, both for an empty list, where the row count would otherwise
  // divide by zero, and for a cell wider than max_width. Cells 278 wide give 1400 / 278 = 5
  // columns.
  const int cols = std::max(1, std::min(static_cast<int>(cells.size()), max_width / cw));
  // Rounds up so that a partly filled last row still gets its space: 11 cells in 5 columns need 3
  // rows.
  const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
  Image out(cols * cw + 20, rows * ch + 50);
  out.fill(hex(0x202028));
  draw_label(out, 10, 8, title, hex(0xffffff), 18);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int cx = 10 + static_cast<int>(i % static_cast<std::size_t>(cols)) * cw;
    const int cy = 42 + static_cast<int>(i / static_cast<std::size_t>(cols)) * ch;
    // Cells pass through as_game here, so callers may hand over plain pictures. Scaling afterwards
    // keeps the hard pixel edges visible.
    const Image g = scaled_nearest(as_game(cells[i].img), scale);
    for (int y = 0; y < g.h(); ++y)
      for (int x = 0; x < g.w(); ++x) {
        // Squares of 6 pixels, counted from the corner of each cell. The checker has to be laid
        // before the picture, which then covers it wherever it is opaque.
        const bool dark = ((x / 6) + (y / 6)) % 2;
        out.at(cx + x, cy + y) = {dark ? hex(0x34343e) : hex(0x2a2a32), 1};
      }
    out.draw(g, cx, cy);
    draw_label(out, cx, cy + g.h() + 3, cells[i].label, hex(0xd0d8e8), 11);
  }
  return out;
}

std::string base(const std::string& path) {
  return fs::path(path).filename().string();
}

// The bricks and the frame must already be converted by as_game. Every brick code of the level
// needs an entry in the map, because at() throws on a missing one.
Image level_preview(const Level& l, const std::map<int, Image>& bricks, const Image& frame) {
  Image out(800, 600);
  if (l.background.find(".bmp") != std::string::npos) {
    out = as_game(background(l.background));
  } else {
    // A background that is not a .bmp name is a decimal colour with red in the low byte: 255 is
    // pure red and 16711680 pure blue. Text that does not start with a number makes stol throw.
    const long v = std::stol(l.background);
    out.fill({static_cast<float>(v & 0xff) / 255.f, static_cast<float>((v >> 8) & 0xff) / 255.f,
              static_cast<float>((v >> 16) & 0xff) / 255.f});
  }
  // as_game left the black pixels of the background transparent. They are made opaque here, before
  // anything is drawn over them, so the preview shows black there.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) out.at(x, y).a = 1;
  for (const Brick& b : l.bricks) out.draw(bricks.at(b.code), game_round(b.x), game_round(b.y));
  out.draw(frame, 0, 0);
  char caption[160];
  // snprintf cuts a long level name to fit the buffer instead of writing past it.
  std::snprintf(caption, sizeof caption, "Niveau %d - %s - %zu briques - total %d", l.number,
                l.name.c_str(), l.bricks.size(), level_total(l));
  draw_label(out, 35, 583, caption, hex(0xffffff), 11);
  draw_label(out, 520, 583, l.background + "  " + l.music, hex(0x9ab0c8), 10);
  // Where the letters will appear, as faint outlines.
  for (const Brick& b : l.bricks)
    if (b.letter) {
      Image glyph = as_game(letter(b.letter));
      out.draw(glyph, b.lx, b.ly + 300 > 560 ? b.ly : b.ly, 0.35f);
    }
  // The paddle at its starting place.
  out.draw(as_game(paddle(75)), 362, 566);
  out.draw(as_game(ball()), 393, 552);
  return out;
}

}  // namespace

int write_sheets(const std::string& dir) {
  fs::create_directories(dir);
  const auto pictures = all_pictures();
  std::map<std::string, std::vector<Cell>> groups;
  for (const Picture& p : pictures) {
    const std::string folder = fs::path(p.path).parent_path().string();
    std::string group;
    const std::string name = base(p.path);
    if (p.img.w() == 800 && p.img.h() == 600)
      group = folder == "fonds" ? "backgrounds" : "screens";
    else if (folder == "brique")
      group = "bricks";
    else if (folder == "fontes")
      group = "glyphs";
    else if (name.find("boom") != std::string::npos || name.rfind("ex", 0) == 0 ||
             name.rfind("explose", 0) == 0)
      group = "explosions";
    else if (name.size() >= 2 &&
             (name[0] == 'b' || (name[1] == 'b' && name[0] >= '2' && name[0] <= '6')) &&
             name.find("ball") == std::string::npos && name.find("bri") == std::string::npos)
      group = "capsules";
    else if (name.rfind("sprite", 0) == 0 || name.rfind("pois", 0) == 0 ||
             name.rfind("terre", 0) == 0 || name.rfind("eye", 0) == 0 || name.rfind("ani", 0) == 0)
      group = "animations";
    else if (folder == "menu" || name == "hscore.bmp" || name == "menu1.bmp" ||
             name == "over.bmp" || name == "win.bmp" || name == "chargement.bmp")
      group = "panels";
    else
      group = "sprites";
    // A language's own picture is labelled with its folder, beside the French one.
    const bool language = fs::path(folder).parent_path() == "Textures";
    groups[group].push_back(
        {language ? fs::path(folder).filename().string() + "/" + name : name, p.img});
  }
  int n = 0;
  for (auto& [group, cells] : groups) {
    int scale = 3;
    if (group == "screens" || group == "backgrounds") {
      for (Cell& c : cells) c.img = c.img.resized(400, 300);
      scale = 1;
    } else if (group == "panels") {
      scale = 1;
    } else if (group == "glyphs" || group == "explosions") {
      scale = 2;
    }
    save_png(sheet(group, cells, scale), (fs::path(dir) / ("sheet-" + group + ".png")).string(),
             false);
    ++n;
  }
  // Level previews, one per level, plus an overview of all of them.
  std::map<int, Image> bricks;
  for (int code = 1; code <= 24; ++code)
    bricks[code] = as_game(code == kGear ? gear_brick(0) : brick(code));
  const Image frame = as_game(frame_screen());
  std::vector<Cell> thumbs;
  for (const Level& l : all_levels()) {
    const Image prev = level_preview(l, bricks, frame);
    char name[64];
    std::snprintf(name, sizeof name, "level-%02d.png", l.number);
    save_png(prev, (fs::path(dir) / name).string(), false);
    thumbs.push_back({std::to_string(l.number) + " " + l.name, prev.resized(266, 200)});
    ++n;
  }
  save_png(sheet("levels", thumbs, 1, 1400), (fs::path(dir) / "sheet-levels.png").string(), false);
  return n + 1;
}

}  // namespace kc
