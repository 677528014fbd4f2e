// A level's picture for the set page: the game draws the level's start into a display that
// keeps only where each picture went, and that list becomes an SVG pointing at the pictures'
// own addresses. The level file is the game's to read, with the game's own loader.
#include <map>

#include "check/level_check.h"
#include "core/brick_kinds.h"
#include "data/level_parse.h"
#include "data/level_sets.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "display/catalogue.h"
#include "display/level_draw.h"
#include "server/html_text.h"
#include "server/pages.h"

namespace korvalin::server {

namespace fs = std::filesystem;

namespace {

// Where a surface's picture is found on the server, or the colour it is painted with.
struct Picture {
  std::string address;
  std::uint32_t bgr = 0;  // for a colour background (no address)
  int w = 0, h = 0;
};

struct Blit {
  std::int32_t x, y;
  int index;
  Rect src;
};

class RecordingDisplay final : public Display {
 public:
  // Nothing when the file is no picture the game could load.
  bool Load(SpriteRef ref, const fs::path& file, std::string address) {
    // The checker's reading of a BMP header, which trusts nothing in it.
    const PictureInfo size = ProbeBmpHeader(file);
    if (!size.error.empty() || size.w > 4096 || size.h > 4096) return false;
    next_ = {std::move(address), 0, size.w, size.h};
    LoadBitmapSurface(ref, file);
    SetSourceColorKey(ref);
    return true;
  }
  void Paint(SpriteRef ref, std::uint32_t bgr) {
    AssumeSurface(ref, {kScreenW, kScreenH});
    pictures_[Index(ref)] = {"", bgr, kScreenW, kScreenH};
  }

  const std::vector<Blit>& Blits() const { return blits_; }
  const Picture& PictureAt(int index) const { return pictures_.at(index); }

 protected:
  SurfaceSize DoLoad(int index, const fs::path&) override {
    pictures_[index] = next_;
    return {next_.w, next_.h};
  }
  void DoBlit(std::int32_t x, std::int32_t y, int index, Rect src) override {
    blits_.push_back({x, y, index, src});
  }

 private:
  Picture next_;
  std::map<int, Picture> pictures_;
  std::vector<Blit> blits_;
};

std::optional<std::vector<std::string>> Lines(const fs::path& folder, const std::string& name) {
  const auto file = ResolveGamePath(folder, name);
  if (!file) return std::nullopt;
  return ReadTextLines(*file, 1u << 20);
}

std::string ContentAddress(const fs::path& content, const fs::path& file) {
  return "/content/" + PercentEncodePath(file.lexically_relative(content).generic_string());
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Loads the catalogue's picture for `ref` from the game's content.
bool LoadContent(RecordingDisplay& d, const fs::path& content, SpriteRef ref) {
  for (const CatalogueEntry& e : Catalogue()) {
    if (e.sprite.sheet != ref.sheet || e.sprite.slot != ref.slot) continue;
    const auto file = ResolveGamePath(content, e.file);
    return file && d.Load(ref, *file, ContentAddress(content, *file));
  }
  return false;
}

// The background as LoadLevel chooses it: a picture of the set's fonds folder, else of the
// game's, else a colour number.
bool LoadBackground(RecordingDisplay& d, const fs::path& setFolder, const fs::path& content,
                    const SetRow& set, const std::string& line) {
  const SpriteRef ref{Sheet::SurfBackground};
  if (!IsBitmapName(line)) {
    const auto colour = ColourOf(line);
    if (colour) d.Paint(ref, *colour);
    return colour.has_value();
  }
  if (!IsSafeGameName(line)) return false;
  const std::string name = "\\fonds\\" + line;
  if (!SameFolder(setFolder, content))
    if (const auto own = ResolveGamePath(setFolder, name))
      return d.Load(ref, *own,
                    "/sets/" + PercentEncodePath(set.id) + "/files/" +
                        PercentEncodePath(own->filename().string()));
  const auto file = ResolveGamePath(content, name);
  return file && d.Load(ref, *file, ContentAddress(content, *file));
}

// Pixels that become 0 in the game's 16-bit pictures are its colour key: red and blue below 8,
// green below 4. Each channel is marked "low" by a table, and a pixel whose three are low goes.
std::string KeyFilter() {
  auto table = [](int bins) {
    std::string t = "1";
    for (int i = 1; i < bins; ++i) t += " 0";
    return t;
  };
  return "<filter id=\"key\" color-interpolation-filters=\"sRGB\">"
         "<feComponentTransfer in=\"SourceGraphic\" result=\"low\">"
         "<feFuncR type=\"discrete\" tableValues=\"" +
         table(32) + "\"/><feFuncG type=\"discrete\" tableValues=\"" + table(64) +
         "\"/><feFuncB type=\"discrete\" tableValues=\"" + table(32) +
         "\"/></feComponentTransfer>"
         "<feColorMatrix in=\"low\" type=\"matrix\" "
         "values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -1 -1 -1 0 3\" result=\"mask\"/>"
         "<feComposite in=\"SourceGraphic\" in2=\"mask\" operator=\"in\"/></filter>";
}

std::string Hex(std::uint32_t bgr) {
  static const char* const kHex = "0123456789abcdef";
  std::string out = "#";
  for (const int shift : {0, 8, 16}) {
    const unsigned byte = (bgr >> shift) & 0xFF;
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

// `title` names the picture for screen readers and as its frame's title.
std::string Svg(const RecordingDisplay& d, const std::string& title) {
  auto n = [](std::int64_t v) { return std::to_string(v); };
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "viewBox=\"0 0 800 600\" width=\"100%\" height=\"100%\" role=\"img\"><title>" +
      EscapeHtml(title) + "</title><defs>" + KeyFilter() +
      "</defs>\n<rect width=\"800\" height=\"600\" fill=\"#000\"/>\n";
  for (const Blit& b : d.Blits()) {
    const Picture& p = d.PictureAt(b.index);
    const std::int64_t w = b.src.Right - b.src.Left, h = b.src.Bottom - b.src.Top;
    if (p.address.empty()) {
      out += "<rect x=\"" + n(b.x) + "\" y=\"" + n(b.y) + "\" width=\"" + n(w) + "\" height=\"" +
             n(h) + "\" fill=\"" + Hex(p.bgr) + "\"/>\n";
      continue;
    }
    const std::string href = EscapeHtml(p.address);
    const std::string image = "<image width=\"" + n(p.w) + "\" height=\"" + n(p.h) + "\" href=\"" +
                              href + "\" xlink:href=\"" + href +
                              "\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\" "
                              "filter=\"url(#key)\"/>";
    // The source rectangle is the nested picture's view: only that part shows.
    out += "<svg x=\"" + n(b.x) + "\" y=\"" + n(b.y) + "\" width=\"" + n(w) + "\" height=\"" +
           n(h) + "\" viewBox=\"" + n(b.src.Left) + " " + n(b.src.Top) + " " + n(w) + " " + n(h) +
           "\">" + image + "</svg>\n";
  }
  return out + "</svg>\n";
}

}  // namespace

std::optional<std::string> LevelPicture(const fs::path& setFolder, const fs::path& content,
                                        const SetRow& set, int level) {
  if (level < 1 || level > set.levels) return std::nullopt;
  const std::string levelName = LevelFileName(level);
  const auto lines = Lines(setFolder, levelName);
  if (!lines) return std::nullopt;
  const auto message = Lines(setFolder, MessageFileName(level));

  RecordingDisplay d;
  d.RecordDraws(false);
  d.SetUpDevice();
  try {
    ParsedLevel parsed = ParseLevelHeader(*lines, levelName);
    ParseLevelBricks(parsed, *lines, levelName, message ? &*message : nullptr,
                     MessageFileName(level));
    if (!LoadBackground(d, setFolder, content, set, parsed.background)) return std::nullopt;
    if (!LoadContent(d, content, {Sheet::SurfFrame})) return std::nullopt;
    if (!LoadContent(d, content, {Sheet::SurfGear, 1})) return std::nullopt;
    for (const LevelBrick& b : parsed.bricks)
      if (const int slot = BrickPictureFor(b.code);
          slot != 0 && !d.HasSurface({Sheet::SurfBrick, slot}))
        if (!LoadContent(d, content, {Sheet::SurfBrick, slot})) return std::nullopt;

    // The first frame of the level, as a pass draws it: background, bricks (the gear on its
    // first turn, letters still hidden under their bricks), then the frame over all.
    d.ClearBackBuffer();
    d.DrawSprite(0, 0, {Sheet::SurfBackground}, {});
    int drawn = 0;
    for (const LevelBrick& b : parsed.bricks) {
      if (++drawn > kMaxLevelBricks) break;
      const std::int32_t x = RoundHalfEven(b.x), y = RoundHalfEven(b.y);
      if (b.code == kGearBrick)
        DrawGearFrame(d, x, y, 1);
      else
        DrawBrick(d, x, y, b.code);
    }
    d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  } catch (const std::exception&) {
    return std::nullopt;  // a level the game would refuse has no picture
  }
  return Svg(d, "Niveau " + std::to_string(level) + " : " + set.name);
}

}  // namespace korvalin::server
