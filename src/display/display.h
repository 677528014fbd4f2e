// The display layer: an 800 × 600 back buffer, keyed sprite copies, text, present.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace korvalin {

// Every surface of the catalogue, by the name the rules use.
enum class Sheet : std::uint8_t {
  SurfStart,
  SurfPaddleWide,
  SurfPaddleNarrow,
  SurfBall,
  SurfHazard,
  SurfLoading,
  SurfSprite8a,
  SurfSprite8b,
  SurfHighScores,
  SurfOptions,
  SurfPause,
  SurfFrame,
  SurfChargement,
  SurfWin,
  SurfGameOver,
  SurfBackground,
  SurfPlus2000,
  SurfDigit,
  SurfLetter,
  SurfBoom,
  SurfBoom2,
  SurfEx,
  SurfPoison,
  SurfEarth,
  SurfAni,
  SurfStar,
  SurfStar2,
  SurfGear,
  SurfEye,
  SurfMinus500,
  SurfMinus1000,
  SurfExplose,
  SurfBrick,
  SurfBrick30,
  SurfCapsuleSticky,
  SurfCapsuleShrink,
  SurfCapsuleEnlarge,
  SurfCapsuleExtraBall,
  SurfCapsuleLoseBall,
  SurfCapsulePlus5000,
  Count
};

const char* SheetName(Sheet s);
// Numbered sets carry a slot; single surfaces use slot 0.
bool SheetIsNumbered(Sheet s);

struct SpriteRef {
  Sheet sheet;
  int slot = 0;
};

inline constexpr int kScreenW = 800;
inline constexpr int kScreenH = 600;
inline constexpr int kMaxSlot = 64;

// One drawing call of a frame, as the simulator's dump lists it.
struct DrawRecord {
  bool isText = false;
  SpriteRef sprite{Sheet::SurfStart, 0};
  std::int32_t x = 0, y = 0;
  Rect rect;
  std::string text, font;
};

struct SurfaceSize {
  int w = 0, h = 0;
};

class Display {
 public:
  virtual ~Display() = default;

  // Display device, full-screen mode and back buffer; a failure is raised.
  void SetUpDevice();
  void LoadBitmapSurface(SpriteRef ref, const std::filesystem::path& file);
  void SetSourceColorKey(SpriteRef ref);
  bool HasSurface(SpriteRef ref) const { return sizes_[Index(ref)].w > 0; }
  SurfaceSize Size(SpriteRef ref) const { return sizes_[Index(ref)]; }
  // For tests: a surface of this size exists, with no picture behind it.
  void AssumeSurface(SpriteRef ref, SurfaceSize size) { sizes_[Index(ref)] = size; }

  void ClearBackBuffer();
  void SetTextColor(std::uint32_t bgr);
  void SetTextFont(const std::string& face);
  const std::string& TextFont() const { return font_; }
  // Copies the source rectangle with its colour key; nothing unless it lies wholly on screen.
  void DrawSprite(std::int32_t x, std::int32_t y, SpriteRef ref, Rect src);
  void DrawString(std::int32_t x, std::int32_t y, std::string_view utf8);
  void Present();
  void ReleaseDirectX();
  bool Released() const { return released_; }

  const std::vector<DrawRecord>& LastFrameDraws() const { return lastDraws_; }
  std::uint64_t FramesPresented() const { return frames_; }
  // Turns the per-frame record of drawing calls on (simulator, tests) or off (the real game).
  void RecordDraws(bool on) { recording_ = on; }
  // Quiet: clearing, drawing and presenting do nothing, and the screen keeps the last frame.
  // For passes that would draw that same frame again.
  void SetQuiet(bool on) { quiet_ = on; }

 protected:
  static int Index(SpriteRef ref) { return static_cast<int>(ref.sheet) * kMaxSlot + ref.slot; }

  virtual void DoSetUp() {}
  // Loads the bitmap into slot `index`; throws GameError when it cannot.
  virtual SurfaceSize DoLoad(int index, const std::filesystem::path& file) = 0;
  virtual void DoSetKey(int /*index*/) {}
  virtual void DoClear() {}
  virtual void DoTextColor(std::uint32_t /*bgr*/) {}
  virtual void DoTextFont(const std::string& /*face*/) {}
  virtual void DoBlit(std::int32_t /*x*/, std::int32_t /*y*/, int /*index*/, Rect /*src*/) {}
  virtual void DoText(std::int32_t /*x*/, std::int32_t /*y*/, std::string_view /*utf8*/) {}
  virtual void DoPresent() {}
  virtual void DoRelease() {}

 private:
  std::array<SurfaceSize, static_cast<int>(Sheet::Count) * kMaxSlot> sizes_{};
  std::vector<DrawRecord> draws_, lastDraws_;
  std::string font_;
  std::uint64_t frames_ = 0;
  bool recording_ = true;
  bool released_ = false;
  bool quiet_ = false;
};

// A display that draws nothing; every bitmap gets the size the rules expect of it.
class NullDisplay final : public Display {
 public:
  static SurfaceSize ExpectedSize(Sheet sheet);

 protected:
  SurfaceSize DoLoad(int index, const std::filesystem::path& file) override;
};

}  // namespace korvalin
