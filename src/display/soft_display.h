// The display layer on a software back buffer: RGB565 surfaces, keyed copies, SDL_ttf text.
//
// Drawing is not done at once: each copy and text joins the frame's list (see draw_list.h),
// and the frame is composed when it is presented. Only the tiles where the list differs from
// the one composed last are composed again, from black up, with every operation of the list
// that touches them: the result is the same, pixel for pixel, as composing the whole list.
//
// Keyed copies go through runs of opaque pixels found once when the key is set, so the
// transparent parts of a picture cost nothing.
//
// At Present the back buffer's `userdata` points to the FrameDamage of the tiles composed
// again since the frame presented before, so the window compares and sends only those.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "display/draw_list.h"
#include "display/frame_damage.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace korvalin {

class SoftDisplay final : public Display {
 public:
  // `present` shows a finished back buffer (the window); `release` gives the desktop back.
  SoftDisplay();
  ~SoftDisplay() override;
  SoftDisplay(const SoftDisplay&) = delete;
  SoftDisplay& operator=(const SoftDisplay&) = delete;

  std::function<void(SDL_Surface* frame)> onSetUp;
  std::function<void(SDL_Surface* frame)> onPresent;
  std::function<void()> onRelease;
  // Sees every finished frame at Present, before the overlay below is drawn on it.
  std::function<void(const SDL_Surface* frame)> onFrame;
  // A white text drawn over every presented frame, outside the game's own drawing (the replay
  // viewer's "Replay" and speed); nothing when empty.
  std::string overlay;
  std::int32_t overlayX = 0, overlayY = 0;

  // The back buffer as last presented (kept only when asked, for screenshots).
  void KeepPresentedFrame(bool on) { keepFront_ = on; }
  SDL_Surface* PresentedFrame() const { return front_; }
  // The back buffer, composed, to read or to change from outside.
  SDL_Surface* BackBuffer() {
    Compose();
    foreign_ = true;
    return back_;
  }
  // Composes the whole list of the frame as it stands into `into` (800 × 600, RGB565), the
  // slow way: what every presented frame must equal.
  void ComposeWhole(SDL_Surface* into) const;

  // The font file fontconfig gives for a face name, bold.
  static std::string FindFontFile(const std::string& face);
  // How wide `utf8` is drawn in `face`, in pixels: what a text's box must hold.
  int TextWidth(const std::string& face, const std::string& utf8);

 protected:
  void DoSetUp() override;
  SurfaceSize DoLoad(int index, const std::filesystem::path& file) override;
  void DoSetKey(int index) override;
  void DoClear() override;
  void DoTextColor(std::uint32_t bgr) override;
  void DoTextFont(const std::string& face) override;
  void DoBlit(std::int32_t x, std::int32_t y, int index, Rect src) override;
  void DoText(std::int32_t x, std::int32_t y, std::string_view utf8) override;
  void DoPresent() override;
  void DoRelease() override;

 private:
  // The opaque pixels [x, end) of one row of a keyed picture.
  struct Run {
    std::int32_t x, end;
    std::uint32_t at = 0;  // where its pixels start in a packed picture
  };
  struct Picture {
    SDL_Surface* surface = nullptr;
    std::uint64_t load = 0;  // which load put the pixels there
    bool keyed = false;
    std::vector<std::uint32_t>
        rowRuns;  // row r's runs are runs[rowRuns[r]] to runs[rowRuns[r + 1]]
    std::vector<Run> runs;
    // A keyed picture mostly transparent keeps only the pixels of its runs, one after another,
    // and no surface (the screen frame: nine tenths of it are the key).
    bool packed = false;
    std::vector<std::uint16_t> pixels;
    // A picture only some screens show keeps its file and size, its pixels only while a frame
    // draws it (see DropUnshownPictures).
    bool lazy = false;
    std::filesystem::path file;
    int w = 0, h = 0;
  };

  TTF_Font* FontFor(const std::string& face);
  // The runs of a keyed picture's pixels, and for one mostly transparent those pixels alone.
  void FindRuns(Picture& p) const;
  // Brings back the pixels of a picture let go; false (said once) when its file is gone.
  bool Reload(Picture& p);
  // Lets go of the pixels of pictures shown now and then that the frame no longer draws.
  void DropUnshownPictures();
  void Push(const DrawOp& op);
  // Brings the back buffer up to the list, composing the tiles where it changed.
  void Compose();
  // The back buffer becomes what the list starts from, the list empty.
  void TakeSnapshot();
  bool OpaqueFirst(bool overSnapshot, const std::vector<DrawOp>& list) const;
  // Composes only the boxes of `to`, each from the start and every operation over it.
  void ComposeBoxes(SDL_Surface* to, const std::vector<Box>& boxes, bool overSnapshot,
                    const std::vector<DrawOp>& list) const;
  void ComposeTiles(SDL_Surface* to, const FrameDamage& tiles, bool overSnapshot,
                    const std::vector<DrawOp>& list) const;
  void DrawPart(SDL_Surface* to, const DrawOp& op, int x0, int y0, int x1, int y1,
                bool plain) const;
  void FreeUnusedTexts();

  std::uint64_t loads_ = 0;
  std::vector<DrawOp> list_;      // the frame as drawn since the last clear
  std::vector<DrawOp> composed_;  // what the back buffer holds
  std::vector<Box> boxes_;        // where the list changed, reused from frame to frame
  bool listOverSnapshot_ = false, composedOverSnapshot_ = false;  // else over black
  SDL_Surface* snapshot_ = nullptr;
  bool foreign_ = false;      // the back buffer was handed out: it may have been changed
  FrameDamage sincePresent_;  // tiles composed again since the last Present
  FrameDamage handed_;        // what the window is told at Present
  SDL_Surface* back_ = nullptr;
  SDL_Surface* front_ = nullptr;
  bool keepFront_ = false;
  std::vector<Picture> pictures_;
  std::vector<int> lazyHeld_;  // the lazy pictures whose pixels are held now
  std::map<std::string, TTF_Font*> fonts_;
  TTF_Font* font_ = nullptr;
  std::uint32_t textColor_ = 0x00FFFFFF;
  // Each distinct text is rendered once and reused; when the cache fills, the texts the
  // frame being drawn does not show are let go.
  struct Text {
    SDL_Surface* surface;
    std::uint64_t number;
  };
  std::unordered_map<std::string, Text> textCache_;
  std::uint64_t texts_ = 0;
  std::size_t textLimit_ = 512;  // the cache is swept when it reaches this size
  std::string textKey_;          // reused, so looking a text up allocates nothing
  // The texts of the frame before, in the order drawn: a frame mostly draws the same ones in
  // the same order, found here without looking through the cache.
  struct RecentText {
    std::string key;
    Text text;
  };
  static constexpr std::size_t kRecentTexts = 32;
  std::vector<RecentText> recent_;
  std::size_t recentAt_ = 0;  // the next text's place in `recent_` since the clear
};

}  // namespace korvalin
