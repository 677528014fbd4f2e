// Checks the default content pack that the generator wrote into the program folder: every file the
// game loads is there under its exact name, pictures have sizes that fit where the game draws
// them, sounds and music are in formats the game plays, and every level follows the level rules.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixed at compile time by a macro, and the root of the relative paths checked below. The tests
// read the pack straight from disk by exact name, so on a case-sensitive file system a wrong
// letter case counts as a missing file.
const fs::path kDir = KORVALIN_PROGRAM_DIR;

// Reads a whole file as raw bytes. Binary mode matters because the level checks look for CR LF
// pairs and the picture and sound checks use byte offsets. A file that cannot be opened gives an
// empty string, which callers then catch as a wrong size or a missing header.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string n(int v) {
  return std::to_string(v);
}

// ---------------------------------------------------------------- pictures

// A picture as the game sees it: 16-bit RGB565 values, 0 meaning transparent.
struct Picture {
  int w = 0, h = 0;
  // Both arrays are stored row by row, so pixel (x, y) is at y * w + x. They are filled together
  // and have w * h entries each.
  std::vector<std::uint16_t> px;
  std::vector<std::uint8_t> luma;
  bool visible(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x] != 0; }
  // Counts the non-transparent pixels in a half-open rectangle: x1 and y1 are excluded. A fully
  // painted area therefore gives exactly (x1 - x0) * (y1 - y0), for example 18 * 580 for the left
  // wall of the screen frame. The rectangle must lie inside the picture.
  int visible_in(int x0, int y0, int x1, int y1) const {
    int c = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) c += visible(x, y);
    return c;
  }
  // Average brightness from 0 to 255 over the same kind of half-open rectangle. The area is the
  // divisor, so the rectangle must not be empty. Transparent pixels count too, with the brightness
  // of their stored colour.
  double mean_luma(int x0, int y0, int x1, int y1) const {
    double s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += luma[static_cast<std::size_t>(y) * w + x];
    return s / ((x1 - x0) * (y1 - y0));
  }
};

// A picture that cannot be loaded comes back with w == 0 and no pixels, so callers test the size
// before they look at any pixel.
Picture load_picture(const std::string& rel) {
  Picture p;
  SDL_Surface* raw = SDL_LoadBMP((kDir / rel).string().c_str());
  if (!raw) return p;
  // Converting to one known layout of three bytes per pixel lets the loop below ignore the bit
  // depth and palette of the file.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(raw);
  p.w = s->w;
  p.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch and not by w * 3, because a surface may pad its rows.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const int r = row[x * 3], g = row[x * 3 + 1], b = row[x * 3 + 2];
      // Keeps the top 5, 6 and 5 bits, so very dark colours collapse to 0 and count as
      // transparent: (7, 3, 7) gives 0, while (8, 0, 0) gives 1 << 11 and stays visible.
      p.px.push_back(static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
      // The weights add up to 1000, so white gives 255 and the result always fits in a byte.
      p.luma.push_back(static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000));
    }
  }
  SDL_FreeSurface(s);
  return p;
}

// Size limits are inclusive. When a part is given in shown, at least one pixel of that part must
// be visible, not just one somewhere in the picture.
struct PictureRule {
  std::string path;
  int min_w, min_h, max_w, max_h;
  SDL_Rect shown{0, 0, 0, 0};  // part the game draws (w == 0: all of it)
};

std::vector<PictureRule> picture_rules() {
  std::vector<PictureRule> r;
  auto exact = [&](const std::string& p, int w, int h) { r.push_back({p, w, h, w, h}); };
  // For a picture drawn with its top left corner at (x, y): the largest size that still ends
  // inside the 800 x 600 screen. For hscore.bmp at (210, 280) that is 590 x 320.
  auto within = [&](const std::string& p, int x, int y) {
    r.push_back({p, 1, 1, 800 - x, 600 - y});
  };
  // For a picture of which only an inner part is drawn. The minimum size must reach the far edge
  // of that part: {2, 2, 26, 28} ends at x = 28 and y = 30, hence 28 x 30 for sprite6.bmp. Change
  // the two together.
  auto at_least = [&](const std::string& p, int w, int h, SDL_Rect shown) {
    r.push_back({p, w, h, 800, 600, shown});
  };
  const std::string t = "Textures/";
  for (const char* s : {"debut", "en/debut", "cadre3", "logo1", "pause"})
    exact(t + s + ".bmp", 800, 600);
  within(t + "hscore.bmp", 210, 280);
  within(t + "menu1.bmp", 80, 50);
  within(t + "over.bmp", 250, 250);
  within(t + "win.bmp", 270, 500);
  exact(t + "palette3.bmp", 75, 17);
  exact(t + "palette2.bmp", 45, 17);
  exact(t + "ball6.bmp", 13, 13);
  at_least(t + "sprite6.bmp", 28, 30, {2, 2, 26, 28});
  for (const char* s : {"sprite8a", "sprite8b", "chargement"}) within(t + s + ".bmp", 0, 0);
  for (int i = 1; i <= 6; ++i) within(t + "explose" + n(i) + ".bmp", 0, 0);
  for (int i = 1; i <= 9; ++i) within(t + "boom" + n(i) + ".bmp", 30, 30);
  for (int i = 1; i <= 9; ++i) within(t + "2boom" + n(i) + ".bmp", 60, 60);
  for (int i = 1; i <= 15; ++i) within(t + "ex" + n(i) + ".bmp", 60, 60);
  for (int i = 1; i <= 9; ++i) at_least(t + "pois" + n(i) + ".bmp", 33, 33, {2, 2, 31, 31});
  for (int i = 1; i <= 24; ++i) at_least(t + "terre" + n(i) + ".bmp", 33, 33, {2, 2, 31, 31});
  for (int i = 1; i <= 6; ++i) r.push_back({t + "ani" + n(i) + ".bmp", 18, 20, 40, 40});
  for (const char* s : {"etoile", "etoile2"}) at_least(t + s + ".bmp", 13, 13, {2, 2, 11, 11});
  for (int i = 1; i <= 4; ++i) exact(t + "gear" + n(i) + ".bmp", 44, 20);
  for (const char* suffix : {"", "b", "h"})
    for (int i = 1; i <= 5; ++i)
      r.push_back({t + "sprite" + n(i) + suffix + ".bmp", 15, 10, 60, 40});
  for (const char* prefix : {"b", "2b", "3b", "4b", "5b", "6b"})
    for (int i = 1; i <= 10; ++i) r.push_back({t + prefix + n(i) + ".bmp", 15, 10, 40, 30});
  for (int d = 0; d <= 9; ++d) r.push_back({"fontes/l" + n(d) + ".bmp", 16, 24, 40, 290});
  for (char c = 'A'; c <= 'Z'; ++c)
    r.push_back({std::string("fontes/l") + c + ".bmp", 12, 16, 46, 60});
  for (int i = 1; i <= 10; ++i) at_least("sprites/eye" + n(i) + ".bmp", 19, 22, {1, 1, 18, 21});
  for (const char* b :
       {"bri00000", "bri00014", "bri00016", "bri00002", "bri00024", "bri00025", "bri00004",
        "bri00006", "bri00008", "bri00010", "bri00012", "bri00003", "bri00005", "bri00007",
        "bri00009", "bri00011", "bri00013", "bri00015", "bri00017", "bri00018", "bri00019",
        "bri00020", "bri00021", "bri00b19", "bri00b20", "bri00c20", "bri00030"})
    exact(std::string("brique/") + b + ".bmp", 44, 20);
  exact("menu/image.bmp", 320, 240);
  exact("menu/icone.bmp", 32, 32);
  exact("menu/fenetre.bmp", 64, 64);
  return r;
}

class Pack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SDL_Init(0); }
};

TEST_F(Pack, PicturesExistWithSizesThatFitWhereTheyAreDrawn) {
  for (const PictureRule& rule : picture_rules()) {
    SCOPED_TRACE(rule.path);
    ASSERT_TRUE(fs::is_regular_file(kDir / rule.path)) << "missing";
    const Picture p = load_picture(rule.path);
    // Stops the whole test on a picture that failed to load, since the pixel count below needs a
    // loaded picture.
    ASSERT_GT(p.w, 0) << SDL_GetError();
    EXPECT_GE(p.w, rule.min_w);
    EXPECT_GE(p.h, rule.min_h);
    EXPECT_LE(p.w, rule.max_w);
    EXPECT_LE(p.h, rule.max_h);
    const SDL_Rect s = rule.shown.w ? rule.shown : SDL_Rect{0, 0, p.w, p.h};
    EXPECT_GT(p.visible_in(s.x, s.y, s.x + s.w, s.y + s.h), 0) << "nothing visible where drawn";
  }
}

TEST_F(Pack, FoldersAreSpelledOnceAndDesktopIconsArePng) {
  // The game matches names case-insensitively: two spellings of a folder would split the pack.
  std::set<std::string> lower;
  for (const auto& e : fs::recursive_directory_iterator(kDir)) {
    std::string name = fs::relative(e.path(), kDir).string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for accented letters.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The set holds lower-case relative paths of files and folders alike, so a second entry that
    // differs only in letter case makes insert report false.
    EXPECT_TRUE(lower.insert(name).second) << "two spellings of " << name;
  }
  EXPECT_TRUE(fs::is_directory(kDir / "Textures"));
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string png = slurp(kDir / ("icons/korvalin-" + n(size) + ".png"));
    // Guards the fixed offsets below: the last byte read is at offset 23. A missing icon reads as
    // an empty string and also stops here.
    ASSERT_GT(png.size(), 24u) << size;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Width and height are stored high byte first at offsets 16 and 20 of a PNG. The casts to
    // unsigned keep bytes above 127 from spreading their sign over the other bits.
    const auto be32 = [&](std::size_t o) {
      return (static_cast<std::uint8_t>(png[o]) << 24) |
             (static_cast<std::uint8_t>(png[o + 1]) << 16) |
             (static_cast<std::uint8_t>(png[o + 2]) << 8) | static_cast<std::uint8_t>(png[o + 3]);
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
  }
}

TEST_F(Pack, FullScreenPicturesHaveNoHolesAndBackgroundsAreVaried) {
  std::vector<std::string> full = {"Textures/debut.bmp", "Textures/en/debut.bmp",
                                   "Textures/logo1.bmp", "Textures/pause.bmp"};
  int backgrounds = 0;
  for (const auto& e : fs::directory_iterator(kDir / "fonds")) {
    const std::string name = e.path().filename().string();
    // Painted by the game itself when a level with a plain colour is played from this folder
    // (the editor's test-play does): not a picture of the pack.
    if (name == "temp.bmp") continue;
    full.push_back("fonds/" + name);
    ++backgrounds;
  }
  EXPECT_GE(backgrounds, 6);
  // Compares whole pixel arrays, so two pictures with the same RGB565 content collapse to one
  // entry and the count at the end falls short of the list.
  std::set<std::vector<std::uint16_t>> distinct;
  for (const auto& path : full) {
    SCOPED_TRACE(path);
    const Picture p = load_picture(path);
    ASSERT_EQ(p.w, 800);
    ASSERT_EQ(p.h, 600);
    EXPECT_EQ(p.visible_in(0, 0, 800, 600), 800 * 600) << "black pixels would show through";
    distinct.insert(p.px);
    // Only the level backgrounds need to be dark. The measured height of 420 is the lowest line a
    // brick may reach in the level rules below.
    if (path.rfind("fonds/", 0) == 0) {
      EXPECT_LT(p.mean_luma(0, 0, 800, 420), 90) << "too bright behind bricks";
    }
  }
  EXPECT_EQ(distinct.size(), full.size());
}

TEST_F(Pack, ScreenFrameIsOpenInsideAndDarkUnderTheGameText) {
  // The numbers follow the play field used by the level checks: walls up to 20 and from 780 on.
  // The frame must be solid over the outer 18 pixels and empty from 20 inwards, which leaves a 2
  // pixel band at each side where either is accepted.
  const Picture f = load_picture("Textures/cadre3.bmp");
  ASSERT_EQ(f.w, 800);
  EXPECT_EQ(f.visible_in(20, 20, 780, 580), 0) << "the play field must stay see-through";
  EXPECT_EQ(f.visible_in(0, 0, 18, 580), 18 * 580) << "left wall";
  EXPECT_EQ(f.visible_in(782, 0, 800, 580), 18 * 580) << "right wall";
  EXPECT_EQ(f.visible_in(0, 0, 800, 18), 800 * 18) << "top wall";
  EXPECT_LT(f.mean_luma(318, 3, 500, 16), 60) << "title text area";
  EXPECT_LT(f.mean_luma(30, 583, 780, 596), 60) << "score row area";
  // Where the game writes on the other screens.
  EXPECT_LT(load_picture("Textures/debut.bmp").mean_luma(352, 303, 480, 318), 60);
  const Picture loading = load_picture("Textures/logo1.bmp");
  EXPECT_LT(loading.mean_luma(328, 268, 500, 283), 60);
  EXPECT_LT(loading.mean_luma(300, 310, 423, 358), 60);
  const Picture scores = load_picture("Textures/hscore.bmp");
  EXPECT_LT(scores.mean_luma(0, 40, 336, 233), 60) << "table lines";
}

TEST_F(Pack, TheEnglishStartScreenDiffersFromTheFrenchInTheSubtitleAlone) {
  const Picture fr = load_picture("Textures/debut.bmp");
  const Picture en = load_picture("Textures/en/debut.bmp");
  // With equal sizes, one index addresses the same pixel in both pictures.
  ASSERT_EQ(fr.w, en.w);
  ASSERT_EQ(fr.h, en.h);
  // The subtitle's box (240, 236, 320 x 22) with its dark outline.
  const SDL_Rect box{236, 232, 328, 30};
  int inside = 0, outside = 0;
  for (int y = 0; y < fr.h; ++y)
    for (int x = 0; x < fr.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * fr.w + x;
      if (fr.px[i] == en.px[i]) continue;
      const bool in = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
      ++(in ? inside : outside);
    }
  EXPECT_EQ(outside, 0) << "pixels changed outside the subtitle";
  // Besides an untranslated copy, this catches the case where neither picture loads: both sizes
  // are then 0, the loops do nothing and inside stays 0.
  EXPECT_GT(inside, 500) << "the subtitle is the same";
}

TEST_F(Pack, AnimationFramesDiffer) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> series = {
      {"earth",
       [] {
         std::vector<std::string> v;
         for (int i = 1; i <= 24; ++i) v.push_back("Textures/terre" + n(i) + ".bmp");
         return v;
       }()},
      {"eye",
       [] {
         std::vector<std::string> v;
         for (int i = 1; i <= 10; ++i) v.push_back("sprites/eye" + n(i) + ".bmp");
         return v;
       }()},
      {"gear",
       {"Textures/gear1.bmp", "Textures/gear2.bmp", "Textures/gear3.bmp", "Textures/gear4.bmp"}},
      {"visitor explosion",
       [] {
         std::vector<std::string> v;
         for (int i = 1; i <= 15; ++i) v.push_back("Textures/ex" + n(i) + ".bmp");
         return v;
       }()},
  };
  for (const auto& [name, files] : series) {
    SCOPED_TRACE(name);
    std::set<std::vector<std::uint16_t>> frames;
    // Equal frames collapse in the set, and so do pictures that fail to load, since they all give
    // the same empty array. For the 24 earth frames at least 22 must differ; for the 4 gear
    // frames, 2.
    for (const auto& f : files) frames.insert(load_picture(f).px);
    EXPECT_GE(frames.size(), files.size() - 2);  // a blink may repeat a frame or two
  }
}

// ---------------------------------------------------------------- sounds

struct Wav {
  // The fields stay 0 when the file has no RIFF/WAVE header or no fmt chunk, so the comparisons in
  // the sound test fail without a separate error flag.
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

Wav read_wav(const fs::path& p) {
  Wav w;
  const std::string d = slurp(p);
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
  auto u16 = [&](std::size_t o) {
    return static_cast<int>(static_cast<std::uint8_t>(d[o]) |
                            (static_cast<std::uint8_t>(d[o + 1]) << 8));
  };
  // The upper half is widened before the shift, so lengths with the top bit set do not overflow an
  // int.
  auto u32 = [&](std::size_t o) {
    return static_cast<std::size_t>(u16(o)) | (static_cast<std::size_t>(u16(o + 2)) << 16);
  };
  // Walks the chunks from the first one after the 12-byte header and skips unknown ones, so extra
  // chunks before the samples do no harm. The offset grows by at least 8 each time, which ends the
  // loop.
  for (std::size_t o = 12; o + 8 <= d.size();) {
    const std::string id = d.substr(o, 4);
    const std::size_t len = u32(o + 4);
    if (id == "fmt ") {
      w.format = u16(o + 8);
      w.channels = u16(o + 10);
      w.rate = static_cast<int>(u32(o + 12));
      w.bits = u16(o + 22);
    } else if (id == "data") {
      // The end is clamped to the file size, so a data length larger than the file yields only the
      // samples that are there, and i + 1 drops a lone last byte.
      for (std::size_t i = o + 8; i + 1 < std::min(d.size(), o + 8 + len); i += 2)
        w.samples.push_back(static_cast<std::int16_t>(u16(i)));
    }
    // Chunks are padded to an even length, and the padding byte is not part of len: a chunk of 5
    // bytes moves the offset on by 8 + 5 + 1 = 14.
    o += 8 + len + (len & 1);
  }
  return w;
}

TEST(Sounds, AreShortCleanStereoPcm) {
  // name, shortest and longest length in seconds
  const std::vector<std::tuple<std::string, double, double>> sounds = {
      {"super.wav", 0.2, 2.0},   {"vie.wav", 0.2, 1.5},      {"bonus.wav", 0.05, 0.8},
      {"pause.wav", 0.1, 1.0},   {"grand.wav", 0.15, 1.0},   {"petit.wav", 0.15, 1.0},
      {"fast.wav", 0.1, 1.0},    {"explose.wav", 0.3, 2.2},  {"gamme.wav", 0.2, 1.2},
      {"suivant.wav", 1.0, 2.6}, {"PALETTE.WAV", 0.03, 0.4}, {"BLIP.WAV", 0.03, 0.3},
      {"PERDUE.WAV", 0.2, 1.5},  {"DUR.WAV", 0.03, 0.4},     {"CRACK.WAV", 0.05, 0.8},
      {"tir.wav", 0.03, 0.5},    {"fin.wav", 0.5, 2.6},      {"abandon.wav", 0.1, 1.2}};
  std::set<std::vector<std::int16_t>> distinct;
  for (const auto& [name, shortest, longest] : sounds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_regular_file(kDir / "sons" / name)) << "missing";
    const Wav w = read_wav(kDir / "sons" / name);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 22050);
    EXPECT_EQ(w.bits, 16);
    // Samples hold left and right in turn, so one second is 44100 entries: divided by 2 channels
    // and then by the rate.
    const double seconds = static_cast<double>(w.samples.size()) / 2 / 22050;
    EXPECT_GE(seconds, shortest);
    EXPECT_LE(seconds, longest);
    int peak = 0;
    double energy = 0;
    for (std::int16_t s : w.samples) {
      // Widened to int first, so that the magnitude of -32768 can be represented.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_LE(peak, 29204) << "louder than -1 dBFS";
    EXPECT_GT(peak, 8000) << "too quiet";
    // The root mean square over the whole sound, which a single loud click in near silence would
    // not lift enough. The divisor is at least 1, so a file with no samples gives 0 and fails
    // instead of dividing by zero.
    EXPECT_GT(std::sqrt(energy / std::max<std::size_t>(1, w.samples.size())), 500)
        << "almost silent";
    distinct.insert(w.samples);
  }
  EXPECT_EQ(distinct.size(), sounds.size());
}

// ---------------------------------------------------------------- levels

struct LBrick {
  // Kept as read, because levels may place bricks on half pixels; the checks pass them through
  // round_even before comparing positions.
  double x, y;
  int code;
};

struct LevelFile {
  std::string background, music;
  std::vector<LBrick> bricks;
  bool half = false;
  std::vector<std::string> errors;
};

// Splits CR LF lines; a lone LF is reported as an error line.
std::vector<std::string> crlf_lines(const std::string& text, bool& clean) {
  // A line end closes a line and does not open another: "a\r\nb\r\n" and "a\r\nb" both give a and
  // b. Empty lines in between are kept, which the message files need, as a brick without a letter
  // has an empty third line.
  std::vector<std::string> out;
  clean = true;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    // The first test covers a line feed at the very start of a line, where the character before it
    // belongs to the previous line or does not exist.
    if (lf == start || text[lf - 1] != '\r') clean = false;
    out.push_back(text.substr(start, lf - start - (lf > start && text[lf - 1] == '\r' ? 1 : 0)));
    start = lf + 1;
  }
  return out;
}

// Accepts only digits with an optional point. std::stod alone would also take "-3", "1e3", " 5"
// and "0x10", so the character check at the end rejects those. A point marks the value as
// fractional even for "20.0".
bool parse_number(const std::string& s, double& v, bool& fractional) {
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    v = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  fractional = s.find('.') != std::string::npos;
  return used == s.size() && s.find_first_not_of("0123456789.") == std::string::npos;
}

LevelFile read_level(int number) {
  LevelFile l;
  char name[32];
  std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", number);
  bool clean = true;
  const auto lines = crlf_lines(slurp(kDir / name), clean);
  if (!clean) l.errors.push_back("line ends are not CR LF");
  // One brick is the least a level can have: 2 + 3 = 5 lines. A missing level file gives no lines
  // at all and is reported here too.
  if (lines.size() < 5 || (lines.size() - 2) % 3 != 0) {
    l.errors.push_back("not a background, a music and groups of three lines");
    return l;
  }
  l.background = lines[0];
  l.music = lines[1];
  for (std::size_t i = 2; i < lines.size(); i += 3) {
    LBrick b{};
    double code = 0;
    bool fx = false, fy = false, fc = false;
    // A brick code with a point is an error, while x and y may have one. The bad brick is still
    // added, zero-filled where nothing was read, so the following groups stay in step.
    if (!parse_number(lines[i], b.x, fx) || !parse_number(lines[i + 1], b.y, fy) ||
        !parse_number(lines[i + 2], code, fc) || fc)
      l.errors.push_back("bad numbers at line " + n(static_cast<int>(i) + 1));
    l.half = l.half || fx || fy;
    b.code = static_cast<int>(code);
    l.bricks.push_back(b);
  }
  return l;
}

int round_even(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// True when every breakable brick can be touched by the 13 x 13 ball coming from the paddle,
// with the walls and the unbreakable gear bricks in the way.
std::vector<int> unreachable(const std::vector<LBrick>& bricks) {
  // Works on the ball's top left corner, one cell per pixel, and returns the indices of the bricks
  // it cannot touch; an empty result means all can be. Breakable bricks do not block the way,
  // since the ball can clear them.
  constexpr int W = 800, H = 600, B = 13;
  std::vector<char> blocked(W * H, 0), seen(W * H, 0);
  // The side walls are blocked in every row, so a step of 1 or -1 cannot slip from the end of one
  // row into the next.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) blocked[y * W + x] = x < 20 || y < 20 || x + B > 780 || y + B > H;
  for (const auto& b : bricks)
    if (b.code == 13)
      for (int y = std::max(0, round_even(b.y) - B + 1); y < round_even(b.y) + 20; ++y)
        for (int x = std::max(0, round_even(b.x) - B + 1); x < std::min(W, round_even(b.x) + 44);
             ++x)
          blocked[y * W + x] = 1;
  // The search starts from (400, 540), near the paddle and below the area where bricks may stand,
  // and spreads in four directions.
  std::deque<int> q{540 * W + 400};
  seen[q.front()] = 1;
  while (!q.empty()) {
    const int p = q.front();
    q.pop_front();
    for (int d : {1, -1, W, -W}) {
      const int np = p + d;
      if (np < 0 || np >= W * H || blocked[np] || seen[np]) continue;
      seen[np] = 1;
      q.push_back(np);
    }
  }
  std::vector<int> out;
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    if (bricks[i].code == 13) continue;
    const int bx = round_even(bricks[i].x), by = round_even(bricks[i].y);
    bool ok = false;
    // Looks for a reached position on or around the brick, one pixel wider than overlap on each
    // side: at bx - 13 the ball ends right at the brick's edge. Corner contact counts as a touch.
    for (int y = std::max(0, by - B); y <= std::min(H - 1, by + 20) && !ok; ++y)
      for (int x = std::max(0, bx - B); x <= std::min(W - 1, bx + 44) && !ok; ++x)
        ok = seen[y * W + x];
    if (!ok) out.push_back(static_cast<int>(i));
  }
  return out;
}

fs::path game_path(const std::string& backslashed) {
  std::string s = backslashed;
  std::replace(s.begin(), s.end(), '\\', '/');
  return kDir / s;
}

TEST(Levels, EachOfTheTwentySevenFollowsTheLevelRules) {
  std::set<int> codes_used;
  std::set<std::string> music_used;
  int colour_backgrounds = 0, half_pixel_levels = 0;
  std::vector<std::size_t> counts;
  for (int number = 1; number <= 27; ++number) {
    SCOPED_TRACE("level " + n(number));
    const LevelFile l = read_level(number);
    ASSERT_TRUE(l.errors.empty()) << l.errors.front();
    // A first line made of digits alone is a plain colour, at most 0xffffff; anything else must
    // name a picture in fonds.
    if (l.background.find_first_not_of("0123456789") == std::string::npos) {
      EXPECT_LE(std::stol(l.background), 0xffffff);
      ++colour_backgrounds;
    } else {
      EXPECT_TRUE(l.background.ends_with(".bmp"));
      EXPECT_TRUE(fs::is_regular_file(kDir / "fonds" / l.background)) << l.background;
    }
    EXPECT_TRUE(fs::is_regular_file(game_path(l.music))) << l.music;
    music_used.insert(l.music);
    half_pixel_levels += l.half;
    ASSERT_GE(l.bricks.size(), 1u);
    ASSERT_LE(l.bricks.size(), 300u);
    counts.push_back(l.bricks.size());
    for (std::size_t i = 0; i < l.bricks.size(); ++i) {
      const LBrick& b = l.bricks[i];
      const int x = round_even(b.x), y = round_even(b.y);
      EXPECT_TRUE(b.code >= 1 && b.code <= 24) << "brick " << i << " code " << b.code;
      EXPECT_TRUE(x >= 20 && x + 44 <= 780 && y >= 20 && y + 20 <= 420)
          << "brick " << i << " at " << x << "," << y;
      codes_used.insert(b.code);
      // Starting at i + 1 tests each pair once. Both distances must be too small for an overlap,
      // so bricks at x = 20 and x = 64 in one row only touch and are allowed.
      for (std::size_t j = i + 1; j < l.bricks.size(); ++j)
        EXPECT_FALSE(std::abs(x - round_even(l.bricks[j].x)) < 44 &&
                     std::abs(y - round_even(l.bricks[j].y)) < 20)
            << "bricks " << i << " and " << j << " overlap";
    }
    const auto stuck = unreachable(l.bricks);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(stuck.empty()) << "brick " << stuck.front() << " cannot be reached";
  }
  for (int code = 1; code <= 24; ++code)
    EXPECT_TRUE(codes_used.count(code)) << "no level uses code " << code;
  EXPECT_GE(colour_backgrounds, 2);
  EXPECT_GE(half_pixel_levels, 1);
  EXPECT_GE(music_used.size(), 5u);
  EXPECT_GT(counts.back(), counts.front() * 2)
      << "the last level should be much fuller than the first";
}

TEST(Levels, RulesCatchBadLayouts) {
  // The checks above, on small layouts made to break them.
  const std::vector<LBrick> walled = {
      {100, 100, 12}, {54, 100, 13}, {146, 100, 13}, {100, 78, 13}, {100, 122, 13}};
  // Position (87, 87) stays open: the left gear blocks y from 88 and the upper gear blocks x from
  // 88, so the ball meets the brick at its corner.
  EXPECT_TRUE(unreachable(walled).empty()) << "gaps of 2 px still let the ball touch the brick";
  // The gears above and below overlap the side ones, which closes the corners too. Positions 100
  // to 131 by 100 to 107 are free but cut off from the paddle, so brick 0 is reported.
  const std::vector<LBrick> sealed = {{100, 100, 12}, {56, 100, 13}, {144, 100, 13}, {78, 80, 13},
                                      {122, 80, 13},  {78, 120, 13}, {122, 120, 13}};
  EXPECT_EQ(unreachable(sealed), std::vector<int>{0});
  // Here the left and top walls do the work of the gears on those two sides.
  const std::vector<LBrick> corner = {{20, 20, 12}, {64, 20, 13}, {20, 40, 13}, {64, 40, 13}};
  EXPECT_EQ(unreachable(corner), std::vector<int>{0});
  EXPECT_EQ(round_even(120.5), 120);
  EXPECT_EQ(round_even(121.5), 122);
}

TEST(Levels, MessagesSpellWordsOnLetterBricks) {
  int messages = 0;
  for (int number = 1; number <= 27; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "niveaux/mes%05d.niv", number);
    // A message is optional for a level, but at least three levels must have one.
    if (!fs::exists(kDir / name)) continue;
    SCOPED_TRACE(name);
    ++messages;
    const LevelFile l = read_level(number);
    bool clean = true;
    auto lines = crlf_lines(slurp(kDir / name), clean);
    EXPECT_TRUE(clean);
    // A message file has three lines for each brick of its level, in the same order: x, y and the
    // letter. This must hold before the loop indexes both lists with one i.
    ASSERT_EQ(lines.size(), l.bricks.size() * 3);
    std::string word;
    for (std::size_t i = 0; i < l.bricks.size(); ++i) {
      const std::string& x = lines[i * 3];
      const std::string& y = lines[i * 3 + 1];
      const std::string& text = lines[i * 3 + 2];
      if (text.empty()) continue;
      ASSERT_EQ(text.size(), 1u);
      EXPECT_EQ(l.bricks[i].code, 20) << "letter " << text << " is not on a letter brick";
      EXPECT_TRUE(text[0] >= 'A' && text[0] <= 'Z');
      EXPECT_TRUE(fs::is_regular_file(kDir / ("fontes/l" + text + ".bmp")));
      const int lx = std::stoi(x), ly = std::stoi(y);
      // Keeps a 30 x 36 letter box inside the side walls and above y = 560.
      EXPECT_TRUE(lx >= 20 && lx + 30 <= 780 && ly >= 20 && ly + 36 <= 560)
          << text << " at " << lx << "," << ly;
      word += text;
    }
    EXPECT_GE(word.size(), 4u) << word;
  }
  EXPECT_GE(messages, 3);
}

// ---------------------------------------------------------------- music

TEST(Music, PiecesPlayForAtLeastThirtySeconds) {
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The device must be open before music is loaded, and each piece is freed before the device is
  // closed.
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  ASSERT_TRUE(fs::is_regular_file(kDir / "musiques/intro.mp3"));
  std::set<std::string> contents;
  int level_pieces = 0;
  for (const auto& e : fs::directory_iterator(kDir / "musiques")) {
    const std::string ext = e.path().extension().string();
    SCOPED_TRACE(e.path().filename().string());
    ASSERT_TRUE(ext == ".mp3" || ext == ".ogg") << "unexpected file";
    Mix_Music* m = Mix_LoadMUS(e.path().string().c_str());
    ASSERT_NE(m, nullptr) << Mix_GetError();
    // The duration is negative when it cannot be determined, so that case fails here as well.
    EXPECT_GE(Mix_MusicDuration(m), 30.0);
    EXPECT_LE(Mix_MusicDuration(m), 120.0);
    Mix_FreeMusic(m);
    contents.insert(slurp(e.path()));
    level_pieces += e.path().filename() != "intro.mp3";
  }
  EXPECT_GE(level_pieces, 5);
  // The extra 1 is intro.mp3, which was asserted above and is left out of level_pieces. Two pieces
  // with identical bytes would make the set smaller than this.
  EXPECT_EQ(contents.size(), static_cast<std::size_t>(level_pieces + 1));
  Mix_CloseAudio();
  Mix_Quit();
}

// ---------------------------------------------------------------- generator

TEST(Generator, MakesTheSameBytesAgain) {
  const fs::path scratch = KORVALIN_SCRATCH_DIR;
  // Files left from an earlier run that stopped halfway would otherwise be compared as if they had
  // just been made.
  fs::remove_all(scratch);
  const std::string cmd = std::string("\"") + KORVALIN_CONTENTGEN + "\" --no-music --out \"" +
                          (scratch / "pack").string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int files = 0;
  // Goes through the new files and not the pack, because the pack also holds the music that
  // --no-music leaves out.
  for (const auto& e : fs::recursive_directory_iterator(scratch / "pack")) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), scratch / "pack");
    SCOPED_TRACE(rel.string());
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(slurp(e.path()) == slurp(kDir / rel)) << "differs from the pack";
    ++files;
  }
  // Without this count, a generator that wrote almost nothing would pass, since the loop would
  // have little to compare.
  EXPECT_GT(files, 250);
  fs::remove_all(scratch);
}

}  // namespace
