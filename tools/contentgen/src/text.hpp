// Text as distance fields (for styled glyphs and titles) and plain labels, from system fonts.
#pragma once

#include <string>

#include "image.hpp"

namespace kc {

struct TextFit {
  std::string font = "DejaVu Sans:bold";
  bool keep_aspect = true;  // otherwise stretch the ink to fill the box
  int size = 160;           // raster size of the master glyphs
};

// Distance field of `text` whose ink box is fitted (centred) into the box x, y, w, h.
Sdf text_sdf(const std::string& text, float x, float y, float w, float h, const TextFit& fit = {});
// `text` in the letter size and on the baseline that `like` has when fitted into the box,
// centred across it: a translation of a line in the same lettering. Throws when it does not fit.
Sdf text_sdf_like(const std::string& text, const std::string& like, float x, float y, float w,
                  float h, const TextFit& fit = {});

// Plain anti-aliased label with its top-left corner at (x, y).
void draw_label(Image& img, int x, int y, const std::string& text, Rgb c, int pt = 12,
                const std::string& font = "DejaVu Sans:bold");
// Width in pixels of a label.
int label_width(const std::string& text, int pt = 12, const std::string& font = "DejaVu Sans:bold");

// Releases the fonts (call before SDL_Quit).
void close_fonts();

}  // namespace kc
