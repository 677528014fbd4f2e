/*
 * Checks each request to the display before passing it to the Do... step that carries it out.
 * Loading a bitmap fills its entry in sizes_, which keying and drawing then consult, so a surface
 * must be loaded first. Drawing stops while released_ or quiet_ is set, and when recording is on,
 * the draws of a frame gather in draws_ until Present hands them to lastDraws_. NullDisplay
 * answers loads with fixed sizes instead of reading pictures.
 */
#include "display/display.h"

#include <filesystem>

namespace korvalin {

namespace {

struct SheetInfo {
  const char* name;
  bool numbered;
};

// Rows must stand in the order of the Sheet values, which index this table directly.
constexpr SheetInfo kSheets[] = {
    {"SurfStart", false},
    {"SurfPaddleWide", false},
    {"SurfPaddleNarrow", false},
    {"SurfBall", false},
    {"SurfHazard", false},
    {"SurfLoading", false},
    {"SurfSprite8a", false},
    {"SurfSprite8b", false},
    {"SurfHighScores", false},
    {"SurfOptions", false},
    {"SurfPause", false},
    {"SurfFrame", false},
    {"SurfChargement", false},
    {"SurfWin", false},
    {"SurfGameOver", false},
    {"SurfBackground", false},
    {"SurfPlus2000", true},
    {"SurfDigit", true},
    {"SurfLetter", true},
    {"SurfBoom", true},
    {"SurfBoom2", true},
    {"SurfEx", true},
    {"SurfPoison", true},
    {"SurfEarth", true},
    {"SurfAni", true},
    {"SurfStar", true},
    {"SurfStar2", true},
    {"SurfGear", true},
    {"SurfEye", true},
    {"SurfMinus500", true},
    {"SurfMinus1000", true},
    {"SurfExplose", true},
    {"SurfBrick", true},
    {"SurfBrick30", false},
    {"SurfCapsuleSticky", true},
    {"SurfCapsuleShrink", true},
    {"SurfCapsuleEnlarge", true},
    {"SurfCapsuleExtraBall", true},
    {"SurfCapsuleLoseBall", true},
    {"SurfCapsulePlus5000", true},
};
// Catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(kSheets) == static_cast<size_t>(Sheet::Count));

}  // namespace

const char* SheetName(Sheet s) {
  return kSheets[static_cast<int>(s)].name;
}
bool SheetIsNumbered(Sheet s) {
  return kSheets[static_cast<int>(s)].numbered;
}

void Display::SetUpDevice() {
  released_ = false;
  DoSetUp();
}

void Display::LoadBitmapSurface(SpriteRef ref, const std::filesystem::path& file) {
  if (ref.slot < 0 || ref.slot >= kMaxSlot) throw GameError("surface slot out of range");
  const int index = Index(ref);
  // Cleared first, so a load that throws leaves the surface marked as not loaded and DrawSprite
  // skips it.
  sizes_[index] = {};
  SurfaceSize size = DoLoad(index, file);
  if (size.w <= 0 || size.h <= 0) throw GameError("empty bitmap: " + file.string());
  sizes_[index] = size;
}

void Display::SetSourceColorKey(SpriteRef ref) {
  const int index = Index(ref);
  if (sizes_[index].w <= 0)
    throw GameError(std::string("no surface to key: ") + SheetName(ref.sheet));
  DoSetKey(index);
}

void Display::ClearBackBuffer() {
  if (!released_ && !quiet_) DoClear();
}

void Display::SetTextColor(std::uint32_t bgr) {
  if (!released_) DoTextColor(bgr);
}

void Display::SetTextFont(const std::string& face) {
  // Kept even while released, since DrawString notes the font in its records.
  font_ = face;
  if (!released_) DoTextFont(face);
}

void Display::DrawSprite(std::int32_t x, std::int32_t y, SpriteRef ref, Rect src) {
  if (released_ || quiet_ || ref.slot < 0 || ref.slot >= kMaxSlot) return;
  const int index = Index(ref);
  const SurfaceSize size = sizes_[index];
  if (size.w <= 0) return;
  // The record keeps the caller's rectangle, before a whole-picture request is replaced by the
  // real size.
  const Rect asPassed = src;
  if (src.IsWhole()) src = Rect{0, 0, size.w, size.h};
  if (src.Left < 0 || src.Top < 0 || src.Right > size.w || src.Bottom > size.h ||
      src.Left >= src.Right || src.Top >= src.Bottom)
    return;
  // Nothing is clipped: a sprite that would cross a screen edge is not drawn at all. One 36 wide
  // is dropped at x = -1 and fits last at x = kScreenW - 36. The 64-bit width keeps x + w from
  // overflowing.
  const std::int64_t w = src.Right - src.Left, h = src.Bottom - src.Top;
  if (x < 0 || y < 0 || x + w > kScreenW || y + h > kScreenH) return;
  DoBlit(x, y, index, src);
  if (recording_) {
    DrawRecord r;
    r.sprite = ref;
    r.x = x;
    r.y = y;
    r.rect = asPassed;
    draws_.push_back(std::move(r));
  }
}

void Display::DrawString(std::int32_t x, std::int32_t y, std::string_view utf8) {
  if (released_ || quiet_) return;
  DoText(x, y, utf8);
  if (recording_) {
    DrawRecord r;
    r.isText = true;
    r.x = x;
    r.y = y;
    r.text = utf8;
    r.font = font_;
    draws_.push_back(std::move(r));
  }
}

void Display::Present() {
  if (released_ || quiet_) return;
  DoPresent();
  ++frames_;
  // lastDraws_ now holds the frame just shown; draws_ received the older list, which must be
  // emptied before the next frame records into it.
  lastDraws_.swap(draws_);
  draws_.clear();
}

void Display::ReleaseDirectX() {
  if (released_) return;
  DoRelease();
  released_ = true;
}

SurfaceSize NullDisplay::DoLoad(int index, const std::filesystem::path&) {
  // The file is never opened. Dividing by kMaxSlot drops the slot from the index, so all slots of
  // a sheet get the same size.
  return ExpectedSize(static_cast<Sheet>(index / kMaxSlot));
}

SurfaceSize NullDisplay::ExpectedSize(Sheet sheet) {
  // Sizes the rules depend on; any other picture is taken as a small sprite.
  switch (sheet) {
    case Sheet::SurfBrick:
    case Sheet::SurfBrick30:
    case Sheet::SurfGear:
      return {44, 20};
    case Sheet::SurfBall:
      return {13, 13};
    case Sheet::SurfPaddleWide:
      return {75, 17};
    case Sheet::SurfPaddleNarrow:
      return {45, 17};
    case Sheet::SurfStart:
    case Sheet::SurfFrame:
    case Sheet::SurfLoading:
    case Sheet::SurfPause:
    case Sheet::SurfBackground:
      return {800, 600};
    default:
      return {36, 36};
  }
}

}  // namespace korvalin
