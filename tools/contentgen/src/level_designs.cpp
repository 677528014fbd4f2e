// The 27 levels of the default pack, each drawn by hand in code: figures, arcs, spirals, words.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "levels.hpp"

namespace kc {

namespace {

constexpr double kPiD = 3.14159265358979323846;
using CodeFn = std::function<int(int)>;

// Gives arc and trace a code source that ignores the brick index and returns the same code each
// time.
CodeFn same(int code) {
  return [code](int) { return code; };
}
// Gives arc and trace a code source that repeats the list: with {12, 24, 12, 5}, index 5 becomes 5
// % 4 = 1 and yields 24. The list must not be empty, because its size is the divisor.
CodeFn cycle(std::vector<int> codes) {
  return [codes = std::move(codes)](int i) {
    return codes[static_cast<std::size_t>(i) % codes.size()];
  };
}

// Translates one drawing character into a brick code. Characters outside the table, such as the
// space and the dot used for gaps, give 0, which put skips. L, H, T and G stand for the values of
// kLetter, kTwoHit, kThreeHit and kGear, so the table has to change together with those constants.
int art_code(char c) {
  static const std::map<char, int> m = {
      {'r', 12}, {'o', 15}, {'y', 16}, {'g', 17}, {'c', 18}, {'b', 19}, {'p', 21}, {'w', 24},
      {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
      {'9', 9},  {'0', 10}, {'!', 11}, {'$', 14}, {'L', 20}, {'H', 22}, {'T', 23}, {'G', 13}};
  const auto it = m.find(c);
  return it == m.end() ? 0 : it->second;
}

// Builds one level brick by brick. put and art place without checking, while try_put, try_centre,
// trace and a greedy arc leave out a brick that does not fit beside those already laid. The order
// of calls therefore decides which figure wins where two meet, and it fixes the brick order that
// letters and the text output rely on.
class Design {
 public:
  Design(int number, std::string name, std::string background, bool half = false) {
    l_.number = number;
    l_.name = std::move(name);
    l_.background = std::move(background);
    // Levels take six tracks in turn: level 6 gets piste6, and level 7 gets (7 - 1) % 6 + 1 = 1,
    // so piste1 again.
    l_.music = "musiques\\piste" + std::to_string((number - 1) % 6 + 1) + ".ogg";
    l_.half_pixels = half;
  }

  // True when a brick with its top-left corner at (x, y) fits without touching another one.
  bool fits(double x, double y) const {
    // Snapping first makes the test use the same coordinates that put will store.
    x = snap(x), y = snap(y);
    // The bottom limit of 400 is tighter than the 420 that check_level accepts, so bricks laid
    // with put may sit lower than those laid by the fitting methods.
    if (x < 20 || x + kBrickW > 780 || y < 20 || y + kBrickH > 400) return false;
    // A half-pixel level wants one pixel more between bricks: corners at least 45 apart across or
    // 21 down, where a whole-pixel level accepts 44 or 20, edge to edge.
    const double m = l_.half_pixels ? 1 : 0;
    for (const Brick& b : l_.bricks)
      if (std::abs(b.x - x) < kBrickW + m && std::abs(b.y - y) < kBrickH + m) return false;
    return true;
  }
  // Stores the brick unchecked, so layouts that call this directly must keep their own spacing;
  // check_level reports overlaps and bricks out of bounds. Code 0 marks a gap and adds nothing.
  void put(double x, double y, int code) {
    if (code == 0) return;
    l_.bricks.push_back({snap(x), snap(y), code});
  }
  // Returns false and leaves the level unchanged when the spot is taken or outside the limits.
  // Code 0 on a free spot returns true although no brick is added.
  bool try_put(double x, double y, int code) {
    if (!fits(x, y)) return false;
    put(x, y, code);
    return true;
  }
  // Brick centred on (cx, cy).
  bool try_centre(double cx, double cy, int code) { return try_put(cx - 22, cy - 10, code); }

  // Pixel art: one character per brick, rows `py` apart, columns `px` apart, centred on x = 400.
  void art(double y0, double px, double py, const std::vector<std::string>& rows,
           double shift = 0) {
    std::size_t cols = 0;
    for (const auto& r : rows) cols = std::max(cols, r.size());
    // The widest row sets the centring, and shorter rows start at the same left edge, so they need
    // leading spaces. With 11 columns 46 apart the drawing is 10 * 46 + 44 = 504 wide, which puts
    // x0 at 400 - 252 = 148.
    const double x0 = 400 - ((static_cast<double>(cols) - 1) * px + kBrickW) / 2 + shift;
    for (std::size_t j = 0; j < rows.size(); ++j)
      for (std::size_t i = 0; i < rows[j].size(); ++i)
        put(x0 + static_cast<double>(i) * px, y0 + static_cast<double>(j) * py,
            art_code(rows[j][i]));
  }

  // Bricks centred on an ellipse arc, angles in degrees (0 = right, 270 = top).
  void arc(double cx, double cy, double rx, double ry, double a0, double a1, int n,
           const CodeFn& code, bool greedy = false) {
    for (int i = 0; i < n; ++i) {
      // Both ends of the span get a brick, so the step is the span divided by n - 1. A closed ring
      // must therefore stop one step before the full turn, or its last brick would land on its
      // first. A single brick goes to the middle of the span.
      const double a =
          (a0 + (a1 - a0) * (n == 1 ? 0.5 : static_cast<double>(i) / (n - 1))) * kPiD / 180;
      const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
      // The code follows the position i, not the number of bricks laid, so a skipped brick uses up
      // its code and the pattern stays tied to the angle.
      if (greedy)
        try_centre(x, y, code(i));
      else
        put(x - 22, y - 10, code(i));
    }
  }

  // Follows a curve, dropping a brick wherever one fits.
  void trace(const std::function<std::pair<double, double>(double)>& f, double t0, double t1,
             int steps, const CodeFn& code) {
    // Counts bricks laid rather than points tried, so the codes come in order however many points
    // are refused.
    int placed = 0;
    // Small steps pack the bricks closely, since a point that does not fit is simply passed over.
    // steps is a divisor and must be above zero.
    for (int s = 0; s <= steps; ++s) {
      const auto [x, y] = f(t0 + (t1 - t0) * s / steps);
      if (try_centre(x, y, code(placed))) ++placed;
    }
  }

  // Spells `word` on the letter bricks, in the order they were placed; each letter appears over
  // the spot of its brick.
  void letters(const std::string& word) {
    // The search starts at the first letter brick on each call, so a second word would overwrite
    // the first. The drawing with the L bricks must come before this call. Spare letter bricks
    // keep letter 0, and too few of them raise an error.
    std::size_t k = 0;
    for (Brick& b : l_.bricks)
      if (b.code == kLetter && k < word.size()) {
        b.letter = word[k++];
        // For example, a letter brick at (286, 166) gets its letter at (293, 158).
        b.lx = static_cast<int>(std::lround(b.x)) + 7;
        b.ly = static_cast<int>(std::lround(b.y)) - 8;
      }
    if (k != word.size()) throw std::runtime_error("not enough letter bricks for " + word);
  }

  // Moves the level out, so this has to be the last call on a Design.
  Level done() { return std::move(l_); }

 private:
  // Half-pixel levels round to the nearest 0.5, so 96.3 becomes 96.5. Other levels round to whole
  // pixels with halves going up for these positive coordinates, so 96.5 becomes 97.
  double snap(double v) const { return l_.half_pixels ? std::round(v * 2) / 2 : std::round(v); }
  Level l_;
};

// Colour numbers (0x00BBGGRR) for levels drawn on a plain background.
std::string colour(int r, int g, int b) {
  // colour(10, 14, 48) is 48 * 65536 + 14 * 256 + 10 = 3149322. Each channel must stay within 0 to
  // 255, or its bits spill into the next one.
  return std::to_string((b << 16) | (g << 8) | r);
}

Level pyramid() {
  Design d(1, "Bienvenue", "nebuleuse.bmp");
  // clang-format off
  d.art(90, 46, 24,
        {"     y     ",
         "    o1o    ",
         "   rr3rr   ",
         "  ppppppp  ",
         " bb2bbb2bb ",
         "ccccc5ccccc"});
  // clang-format on
  return d.done();
}

Level rainbow() {
  Design d(2, "Arc-en-ciel", "grille.bmp");
  // The four arcs share a centre and lie 55 pixels apart. They are placed without a fit check, so
  // the brick counts matter: 19 bricks over 180 degrees are 10 degrees, or about 52 pixels, apart
  // at radius 300, enough for a 44-pixel brick. Fewer bricks on the smaller arcs keep about the
  // same spacing.
  d.arc(400, 330, 300, 300, 180, 360, 19, cycle({12, 12, 12, 4, 12, 12}));
  d.arc(400, 330, 245, 245, 180, 360, 15, cycle({15, 15, 6, 15, 15}));
  d.arc(400, 330, 190, 190, 180, 360, 12, same(16));
  d.arc(400, 330, 135, 135, 180, 360, 9, cycle({17, 17, 9, 17}));
  d.art(280, 46, 24, {"c7c", ".c."});
  return d.done();
}

Level diamond() {
  Design d(3, "Diamant", colour(10, 14, 48));
  // clang-format off
  d.art(60, 46, 24,
        {"    c    ",
         "   cbc   ",
         "  cb6bc  ",
         " cb7w7bc ",
         "cb8w$w8bc",
         " cb7w7bc ",
         "  cb6bc  ",
         "   cbc   ",
         "    c    "});
  // clang-format on
  for (int i = 0; i < 7; ++i) {
    // Code 11 falls on i = 1 and i = 4 of the seven bricks in each side column.
    d.put(40, 70 + i * 40, i % 3 == 1 ? 11 : 17);
    d.put(696, 70 + i * 40, i % 3 == 1 ? 11 : 17);
  }
  return d.done();
}

Level chevrons() {
  Design d(4, "Chevrons", "aurore.bmp");
  const int colours[3] = {15, 16, 17};
  const int apex_codes[3] = {1, 3, 10};
  for (int k = 0; k < 3; ++k) {
    // Each chevron is a V with its tip at the bottom: every step outwards moves 46 pixels sideways
    // and 22 up. For the first, the tip is at y = 190 and the seventh pair ends at x = 56 and x =
    // 700, y = 36.
    const double apex = 190 + 70 * k;
    d.put(378, apex, apex_codes[k]);
    for (int i = 1; i <= 7; ++i) {
      const int code = (i == 4) ? 2 : colours[k];
      d.put(378 - i * 46, apex - i * 22, code);
      d.put(378 + i * 46, apex - i * 22, code);
    }
  }
  for (int i = 0; i < 4; ++i) d.put(308 + i * 46, 40, kTwoHit);
  return d.done();
}

Level bravo() {
  Design d(5, "Bravo", "alveoles.bmp");
  for (int i = 0; i < 15; ++i) {
    d.put(56 + i * 46, 50, i % 2 ? 19 : 21);
    d.put(56 + i * 46, 280, i % 2 ? 19 : 21);
  }
  for (int j = 0; j < 9; ++j) {
    // The 22.5 pitch is rounded by put, as this is a whole-pixel level: the side bricks start at
    // 74, 97, 119 and so on, giving gaps of 2 or 3 pixels.
    d.put(56, 74 + j * 22.5, j == 4 ? 4 : 18);
    d.put(700, 74 + j * 22.5, j == 4 ? 4 : 18);
  }
  for (int i = 0; i < 11; ++i) {
    d.put(148 + i * 46, 100, i % 5 == 2 ? kTwoHit : 16);
    d.put(148 + i * 46, 232, i % 5 == 2 ? kTwoHit : 16);
  }
  // The word, with a gem on each side.
  d.art(166, 46, 24, {"7.LLLLL.8"});
  d.letters("BRAVO");
  return d.done();
}

Level target() {
  Design d(6, "Cible", "abysses.bmp");
  // clang-format off
  d.art(173, 46, 22,
        {".9.",
         "$!$",
         ".9."});
  // clang-format on
  d.arc(400, 195, 320, 165, 0, 360 - 360.0 / 26, 26, cycle({12, 24, 12, 5}), true);
  d.arc(400, 195, 215, 110, 10, 370 - 360.0 / 18, 18, cycle({kTwoHit, 19}), true);
  d.arc(400, 195, 118, 62, 0, 360 - 360.0 / 10, 10, cycle({16, 15}), true);
  return d.done();
}

Level invader() {
  Design d(7, "Envahisseur", "galaxie.bmp", true);
  d.art(60.5, 46, 24,
        {"  g     g  ", "   g   g   ", "  ggggggg  ", " gg1ggg1gg ", "ggggg$ggggg", "g ggggggg g",
         "g g     g g", "   gg gg   "},
        -0.5);
  for (int s = 0; s < 4; ++s) {
    // Each of the four shields is three bricks wide with two legs under its ends. The x.5 start
    // and whole-number offsets keep all coordinates of this level on a half pixel.
    const double x = 84.5 + s * 174;
    d.put(x, 300.5, kTwoHit);
    d.put(x + 46, 300.5, 6);
    d.put(x + 92, 300.5, kTwoHit);
    d.put(x, 324.5, kTwoHit);
    d.put(x + 92, 324.5, kTwoHit);
  }
  return d.done();
}

Level hourglass() {
  Design d(8, "Sablier", "magma.bmp");
  // The neck goes in first so that both diagonals leave room for it. They cross at (400, 210), the
  // middle of these four bricks, and the second diagonal also gives way to the first.
  d.art(190, 46, 22, {"HH", "HH"});
  d.trace(
      [](double t) {
        return std::pair{62 + 676 * t, 40 + 340 * t};
      },
      0, 1, 400, cycle({15, 15, 12, 7}));
  d.trace(
      [](double t) {
        return std::pair{738 - 676 * t, 40 + 340 * t};
      },
      0, 1, 400, cycle({15, 15, 12, 8}));
  d.art(36, 46, 24, {"yy3yy", " yyy "});
  d.art(334, 46, 24, {" ccc ", "cc9cc"});
  return d.done();
}

Level heart() {
  Design d(9, "Coeur", "orion.bmp");
  // clang-format off
  d.art(44, 46, 24,
        {"  rrr   rrr  ",
         " rr1rr rr2rr ",
         "rrrrrrrrrrrrr",
         "rrrHrr$rrHrrr",
         " rrrrrrrrrrr ",
         "  rrrHrHrrr  ",
         "   rr4r5rr   ",
         "    rrrrr    ",
         "     rHr     ",
         "      r      "});
  // clang-format on
  return d.done();
}

Level spiral() {
  Design d(10, "Spirale", "circuit.bmp");
  d.put(40, 40, kGear);
  d.put(716, 40, kGear);
  d.trace(
      [](double t) {
        // The radius grows by 10.3 per radian, so successive turns lie about 65 pixels apart
        // vertically and 113 horizontally after the 1.75 stretch. That leaves open lanes between
        // rows of bricks 20 pixels high. The curve makes two and a half turns.
        const double r = 16 + 10.3 * t;
        return std::pair{400 + 1.75 * r * std::cos(t), 205 + r * std::sin(t)};
      },
      0, 5 * kPiD, 3000, cycle({12, 15, 16, 17, 18, 19, 21, 9, 12, 15, 16, 17, 18, 19, 21, 11}));
  return d.done();
}

Level checker() {
  Design d(11, "Damier", colour(6, 30, 34));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 16; ++c) {
      // Leaves out the cells where row plus column is odd, which keeps 72 of the 144 cells.
      if ((r + c) % 2) continue;
      // The tests below run from strongest to weakest claim: the centre block first, then the
      // multiples of 7, then the remainder 3 modulo 11. Row 1, column 9 has index 25, and 25 % 11
      // = 3, so it gets code 5 + 1 = 6.
      int code = r % 2 ? 18 : 19;
      if ((c == 7 || c == 8) && (r >= 3 && r <= 5))
        code = kThreeHit;
      else if ((r * 16 + c) % 7 == 0)
        code = kTwoHit;
      else if ((r * 16 + c) % 11 == 3)
        code = 5 + (c % 4);
      d.put(33 + c * 46, 50 + r * 22, code);
    }
  return d.done();
}

Level trophy() {
  Design d(12, "Super", "nebuleuse.bmp");
  d.art(40, 46, 24, {"LLLLL"});
  // Runs after the art call that lays the five L bricks, left to right, which is the order the
  // word is spelled in.
  d.letters("SUPER");
  // clang-format off
  d.art(88, 46, 22,
        {"ooyyyyyyyyyoo",
         "o  yy6$6yy  o",
         " o yyyyyyy o ",
         "  oyyyyyyyo  ",
         "    yy3yy    ",
         "     yyy     ",
         "      y      ",
         "     ooo     ",
         "   HHHHHHH   ",
         "   TTTTTTT   "});
  // clang-format on
  return d.done();
}

Level flower() {
  Design d(13, "Fleur", "grille.bmp");
  // clang-format off
  d.art(145, 46, 22,
        {" y$y ",
         "y4y2y",
         " y$y "});
  // clang-format on
  d.arc(400, 167, 165, 80, 0, 360 - 360.0 / 14, 14, cycle({21, kTwoHit, 21, 1}), true);
  d.arc(400, 167, 260, 130, 0, 360 - 360.0 / 20, 20, cycle({14, 21, kTwoHit, 21, kThreeHit}), true);
  for (int j = 0; j < 3; ++j) d.put(378, 320 + j * 24, j == 1 ? kTwoHit : 17);
  d.art(336, 46, 24, {"gg     gg", " g     g "});
  return d.done();
}

Level waves() {
  Design d(14, "Vagues", "abysses.bmp", true);
  const int codes[4] = {18, 19, 21, 24};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i) {
      // Neighbours in a wave are 47 pixels apart, wider than a brick, so they can take different
      // heights without overlapping. All four waves use the same sine at a given x and stay 68
      // pixels apart.
      const double x = 26.5 + i * 47;
      const double y = 78 + k * 68 + 38 * std::sin(2 * kPiD * x / 380);
      int code = codes[k];
      if (i % 4 == k % 4) code = kTwoHit;
      // Comes after the two-hit rule and overrides it: for k = 2 and i = 6 both apply, and the
      // brick ends up with code 2 + 2 * 2 = 6.
      if (i % 8 == 6) code = 2 + k * 2;
      d.put(x, y, code);
    }
  return d.done();
}

Level castle() {
  Design d(15, "Chateau", "aurore.bmp");
  d.put(200, 40, kGear);
  d.put(556, 40, kGear);
  // clang-format off
  d.art(90, 46, 22,
        {"H H       H H",
         "HHH       HHH",
         "HwH y y y HwH",
         "HHHyy7y8yyHHH",
         "HHHwwwwwwwHHH",
         "HHw$ww ww$wHH",
         "HHww     wwHH",
         "HHww     wwHH",
         "TTTTT   TTTTT"});
  // clang-format on
  return d.done();
}

Level honeycomb() {
  Design d(16, "Ruche", "alveoles.bmp");
  for (int r = 0; r < 9; ++r) {
    const bool odd = r % 2;
    // Odd rows have one brick fewer and start 23 pixels further right, half the 46-pixel pitch,
    // which staggers the rows while keeping them between the walls.
    const int n = odd ? 15 : 16;
    for (int c = 0; c < n; ++c) {
      const int cell = (c * 2 + (odd ? 1 : 0) + r * 3) % 6;
      if (cell == 3) continue;  // the holes of the comb
      int code = 16;
      // Tested first so that the top and bottom rows are three-hit bricks throughout, whatever
      // their cell value.
      if (r == 0 || r == 8)
        code = kThreeHit;
      else if (cell == 0)
        code = kTwoHit;
      else if (cell == 5 && r % 3 == 1)
        code = 6;
      else if (r % 2)
        code = 15;
      d.put((odd ? 56 : 33) + c * 46, 48 + r * 22, code);
    }
  }
  return d.done();
}

Level butterfly() {
  Design d(17, "Papillon", "orion.bmp");
  // clang-format off
  d.art(40, 46, 22,
        {" w           w ",
         "  w         w  ",
         "ppppw     wpppp",
         "pp1ppw b wpp1pp",
         "ppppppbbbpppppp",
         " ppTpppbpppTpp ",
         "  ppppHbHpppp  ",
         "   HHHHbHHHH   ",
         "  yyyyybyyyyy  ",
         " yy4yyybyyy4yy ",
         " yyyyy b yyyyy ",
         "  yTy  b  yTy  "});
  // clang-format on
  return d.done();
}

Level star_level() {
  Design d(18, "Etoile", "galaxie.bmp");
  d.put(40, 40, kGear);
  d.put(716, 40, kGear);
  d.art(190, 46, 24, {"$7$", "1T1"}, 0);
  std::vector<std::pair<double, double>> pts;
  // Eleven points for ten corners: the last repeats the first and closes the outline. Even points
  // are the tips at radius 185, odd ones the notches at radius 78, starting from the top.
  for (int i = 0; i <= 10; ++i) {
    const double a = -kPiD / 2 + i * kPiD / 5;
    const double r = (i % 2 == 0) ? 185 : 78;
    pts.push_back({400 + 1.55 * r * std::cos(a), 220 + r * std::sin(a)});
  }
  d.trace(
      [&pts](double t) {
        const double s = t * 10;
        // s runs from 0 to 10, and its whole part picks the edge. At t = 1 it would be 10, one
        // edge too many, so it is held at 9 and f becomes 1, the end of the last edge.
        const int i = std::min(9, static_cast<int>(s));
        const double f = s - i;
        return std::pair{pts[i].first + (pts[i + 1].first - pts[i].first) * f,
                         pts[i].second + (pts[i + 1].second - pts[i].second) * f};
      },
      0, 1, 4000, cycle({16, 16, kTwoHit, 16, 15}));
  // Fill the star, row by row.
  auto inside = [&pts](double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
      if ((pts[i].second > y) != (pts[j].second > y) &&
          x < (pts[j].first - pts[i].first) * (y - pts[i].second) /
                      (pts[j].second - pts[i].second) +
                  pts[i].first)
        in = !in;
    return in;
  };
  int k = 0;
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col <= 16; ++col) {
      const double x = 400 + (col - 8) * 46, y = 50 + row * 22;
      // try_centre keeps the fill off the outline and the centre bricks. k moves on only when a
      // brick is laid, so the pattern has no breaks: k = 0 is a three-hit brick, k = 3 gets code
      // 10, and k = 24, which meets both tests, is a three-hit brick.
      if (inside(x, y) && d.try_centre(x, y, k % 6 == 0 ? kThreeHit : (k % 7 == 3 ? 10 : kTwoHit)))
        ++k;
    }
  return d.done();
}

Level skull() {
  Design d(19, "Crane", colour(40, 8, 20));
  // clang-format off
  d.art(44, 46, 24,
        {"   wwwwwww   ",
         "  wwwwwwwww  ",
         " wwwHwwwHwww ",
         " ww  www  ww ",
         " ww 7 w 8 ww ",
         " wwwwwwwwwww ",
         "  wwww wwww  ",
         "   wHwwwHw   ",
         "   H H H H   ",
         "   TwTwTwT   "});
  // clang-format on
  d.art(300, 46, 24, {"T             T", " H           H "});
  return d.done();
}

Level gift() {
  Design d(20, "Merci", "magma.bmp");
  d.art(40, 46, 24, {"LLLLL"});
  d.letters("MERCI");
  d.art(86, 46, 22, {"   TT   TT   ", "    TTHTT    "});
  // clang-format off
  d.art(134, 46, 22,
        {"rrrrrrHrrrrrr",
         "rr1rrrHrrr2rr",
         "rrrrrrHrrrrrr",
         "HHHHHH$HHHHHH",
         "rrrrrrHrrrrrr",
         "rr3rrrHrrr4rr",
         "rrrrrrHrrrrrr",
         "rrrrrrHrrrrrr",
         "pppppppppppp "});
  // clang-format on
  return d.done();
}

Level aqueduct() {
  Design d(21, "Aqueduc", "nebuleuse.bmp");
  for (int i = 0; i < 8; ++i) d.put(56 + i * 92, 94, i % 2 ? kThreeHit : 18);
  for (int i = 0; i < 16; ++i) d.put(33 + i * 46, 118, i % 3 == 1 ? kThreeHit : kTwoHit);
  for (int i = 0; i < 16; ++i) d.put(33 + i * 46, 142, i % 5 == 2 ? 7 + (i % 4) : 24);
  // Three arches sharing their pillars.
  const double cx[3] = {162, 400, 638};
  for (int k = 0; k < 3; ++k) {
    d.arc(
        cx[k], 300, 119, 125, 180, 360, 7,
        [k](int i) { return i == 3 ? kThreeHit : (k == 1 ? 21 : 19); }, true);
    d.try_put(cx[k] - 22, 350, 5 + k);
  }
  // These are the x positions of the arch feet. The pillars start at 312, 22 pixels below the
  // feet, and the lowest brick ends at 398, just inside the limit of fits.
  for (double px : {43.0, 281.0, 519.0, 757.0})
    for (int j = 0; j < 4; ++j) d.try_put(px - 22, 312 + j * 22, 24);
  return d.done();
}

Level rampart() {
  Design d(22, "Rempart", "circuit.bmp");
  for (int g = 0; g < 4; ++g) d.put(120 + g * 172, 40, kGear);
  for (int r = 0; r < 10; ++r) {
    const bool odd = r % 2;
    const int n = odd ? 15 : 16;
    for (int c = 0; c < n; ++c) {
      // The row colour is a default that the tests below replace, the earlier ones first. In row
      // 4, column 3, (3 + 4) % 5 is 2 but (9 + 4) % 13 is 0, so the brick gets code 4.
      int code = 12 + (r % 3) * 3;  // 12, 15, 18
      if (r < 2)
        code = kThreeHit;
      else if (r < 4)
        code = (c % 3 == 0) ? kThreeHit : kTwoHit;
      else if ((c + r) % 5 == 0)
        code = kTwoHit;
      else if ((c * 3 + r) % 13 == 0)
        code = 1 + (c % 11);
      d.put((odd ? 56 : 33) + c * 46, 76 + r * 22, code);
    }
  }
  return d.done();
}

Level galaxy() {
  Design d(23, "Galaxie", "galaxie.bmp", true);
  // clang-format off
  d.art(186.5, 46, 22,
        {" TT ",
         "T$!T",
         " TT "}, -0.5);
  // clang-format on
  for (int arm = 0; arm < 2; ++arm)
    d.trace(
        [arm](double t) {
          const double r = 70 + 26 * t;
          // The second arm is the first one turned by half a circle.
          const double a = t + arm * kPiD;
          return std::pair{400 + 1.8 * r * std::cos(a), 200 + 0.85 * r * std::sin(a)};
        },
        0, 4.8, 3000,
        cycle(arm ? std::vector<int>{21, 21, kTwoHit, 19, 3, 21}
                  : std::vector<int>{18, 18, kTwoHit, 19, 8, 18}));
  // Trailing dust along the outer side of each arm.
  for (int arm = 0; arm < 2; ++arm)
    d.trace(
        [arm](double t) {
          // Same spiral with a radius 36 larger. At a given angle the next arm outwards is 26 *
          // pi, about 82, further out, so the dust runs between the two. It is traced after both
          // arms and takes only the room they leave.
          const double r = 106 + 26 * t;
          const double a = t + arm * kPiD;
          return std::pair{400 + 1.8 * r * std::cos(a), 200 + 0.85 * r * std::sin(a)};
        },
        0.6, 4.4, 3000, cycle({kTwoHit, 24, kThreeHit, 24}));
  return d.done();
}

Level fortress() {
  Design d(24, "Forteresse", "magma.bmp");
  d.put(140, 40, kGear);
  d.put(616, 40, kGear);
  // Outer wall (three hits), a door at the bottom.
  for (int i = 0; i < 13; ++i) d.put(102 + i * 46, 80, kThreeHit);
  for (int i = 0; i < 13; ++i)
    if (i < 5 || i > 7) d.put(102 + i * 46, 344, kThreeHit);
  // Skips j = 0 and j = 12, because the corner bricks at y = 80 and y = 344 already belong to the
  // horizontal rows.
  for (int j = 1; j < 12; ++j) {
    d.put(102, 80 + j * 22, kThreeHit);
    d.put(654, 80 + j * 22, kThreeHit);
  }
  // Inner wall (two hits), door at the top.
  for (int i = 0; i < 9; ++i) {
    // Leaving out bricks 3 to 5 opens a gap from x = 330 to x = 470, the same span as the gap in
    // the outer wall's bottom row.
    if (i < 3 || i > 5) d.put(194 + i * 46, 124, kTwoHit);
    d.put(194 + i * 46, 300, kTwoHit);
  }
  for (int j = 1; j < 8; ++j) {
    d.put(194, 124 + j * 22, kTwoHit);
    d.put(562, 124 + j * 22, kTwoHit);
  }
  // Treasure room.
  // clang-format off
  d.art(168, 46, 22,
        {"o1o2o",
         "3$!$4",
         "o5o6o",
         "ooooo"});
  // clang-format on
  return d.done();
}

Level rocket() {
  Design d(25, "Fusee", colour(24, 10, 40));
  // clang-format off
  d.art(30, 46, 22,
        {"      r      ",
         "     rTr     ",
         "    rwHwr    ",
         "    wcHcw    ",
         "    HHTHH    ",
         "    wcHcw    ",
         "    wHwHw    ",
         "   bwTwTwb   ",
         "  bTHwwwHTb  ",
         " bT ooooo Tb ",
         " T  yoooy  T ",
         "     yoy     ",
         "      o      "});
  // clang-format on
  const double stars[8][2] = {{40, 40},  {700, 60},  {90, 190},  {640, 200},
                              {40, 330}, {716, 320}, {180, 100}, {560, 110}};
  // try_put drops a star that would touch the rocket, and the code depends on i, so a dropped star
  // does not change the others.
  for (int i = 0; i < 8; ++i) d.try_put(stars[i][0], stars[i][1], i % 2 ? 9 : 11);
  return d.done();
}

Level crown() {
  Design d(26, "Couronne", "orion.bmp");
  for (int g = 0; g < 3; ++g) d.put(150 + g * 228, 40, kGear);
  // clang-format off
  d.art(80, 46, 22,
        {"T      T      T",
         "yy    yyy    yy",
         "yyy  yy$yy  yyy",
         "yyyyyyyyyyyyyyy",
         "y4y7y!y$y9y7y4y",
         "HHHHHHHHHHHHHHH",
         "yHyyyyyHyyyyyHy",
         "TTTTTTTTTTTTTTT",
         " o o o o o o o "});
  // clang-format on
  d.art(300, 46, 24, {"HHHHHHHHHHH", "TTTTTTTTTTT"});
  return d.done();
}

Level finale() {
  Design d(27, "Victoire", "grille.bmp");
  for (int g = 0; g < 4; ++g) d.put(60 + g * 206, 40, kGear);
  for (int r = 0; r < 4; ++r) {
    const bool odd = r % 2;
    const int n = odd ? 15 : 16;
    for (int c = 0; c < n; ++c) {
      // The two upper rows are three-hit bricks. Below them odd columns take two hits and even
      // ones a plain code, 18 in row 2 and 21 in row 3.
      int code = r < 2 ? kThreeHit : ((c % 2) ? kTwoHit : 12 + r * 3);
      // Replaces columns 2, 7 and 12 of row 3 with codes 3, 8 and 2.
      if (r == 3 && c % 5 == 2) code = 1 + c % 11;
      d.put((odd ? 56 : 33) + c * 46, 76 + r * 22, code);
    }
  }
  // The closing word between two gem rows.
  d.art(180, 46, 24, {"$!$ LLLLLLLL $!$"});
  // The word has eight letters for the eight L bricks just placed; a longer word would throw.
  d.letters("VICTOIRE");
  for (int r = 0; r < 5; ++r) {
    const bool odd = r % 2;
    const int n = odd ? 15 : 16;
    for (int c = 0; c < n; ++c) {
      // Two-hit bricks move one column to the left with each row, which makes diagonal stripes
      // across the block.
      int code = (r == 4) ? kThreeHit : ((c + r) % 3 == 0 ? kTwoHit : 17 + (r % 3));
      if (r == 2 && c % 4 == 1) code = 14;
      d.put((odd ? 56 : 33) + c * 46, 214 + r * 22, code);
    }
  }
  return d.done();
}

}  // namespace

// Returns the levels in play order. Each function sets its own number, so a level that is moved or
// inserted needs its number changed too. An error thrown by letters passes straight through to the
// caller.
std::vector<Level> all_levels() {
  return {pyramid(),   rainbow(),   diamond(),   chevrons(),   bravo(),  target(), invader(),
          hourglass(), heart(),     spiral(),    checker(),    trophy(), flower(), waves(),
          castle(),    honeycomb(), butterfly(), star_level(), skull(),  gift(),   aqueduct(),
          rampart(),   galaxy(),    fortress(),  rocket(),     crown(),  finale()};
}

}  // namespace kc
