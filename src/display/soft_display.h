// The display layer on a software back buffer: RGB565 surfaces, keyed copies, SDL_ttf text.
//
// Keyed copies go through runs of opaque pixels found once when the key is set, so the
// transparent parts of a picture cost nothing. A clear is held back until the next drawing:
// when that drawing covers the whole screen, its keyed pixels are 0 like the cleared ones and
// one plain copy replaces the clear and the keyed copy. When it is the same picture as in the
// frame before, only the tiles drawn over since are copied back.
//
// Every drawing marks the tiles it touched; at Present the back buffer's `userdata` points to
// the FrameDamage of the tiles that may differ from the frame presented before, so the window
// compares and sends only those.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "display/frame_damage.h"
#include "display/keyed_runs.h"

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
  // The back buffer, to read or to change from outside.
  SDL_Surface* BackBuffer() {
    ApplyClear();
    Forget();
    return back_;
  }

  // The font file fontconfig gives for a face name, bold.
  static std::string FindFontFile(const std::string& face);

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
  struct Picture {
    SDL_Surface* surface = nullptr;
    std::uint64_t load = 0;  // which load put the pixels there
    bool keyed = false;
    KeyedRuns runs;
  };

  // A whole-screen picture copied over a clear: what the rest of a frame is drawn on.
  struct Base {
    int index = -1;
    std::uint64_t load = 0;
    int left = 0, top = 0;
    bool operator==(const Base&) const = default;
  };

  TTF_Font* FontFor(const std::string& face);
  void ApplyClear();
  // The back buffer is no longer known to be a base and what was drawn on it.
  void Forget();
  void Touch(int x0, int y0, int x1, int y1) {
    sincePresent_.Mark(x0, y0, x1, y1);
    afterBase_.Mark(x0, y0, x1, y1);
  }
  void CopyBase(const Picture& p, Rect src);
  std::uint64_t loads_ = 0;
  FrameDamage sincePresent_;  // tiles changed since the last Present
  Base base_;                 // this frame's base, if it has one
  FrameDamage afterBase_;     // tiles drawn on it since
  Base presentedBase_;        // the same for the frame last presented
  FrameDamage presentedAfterBase_;
  FrameDamage handed_;  // what the window is told at Present
  SDL_Surface* back_ = nullptr;
  SDL_Surface* front_ = nullptr;
  bool keepFront_ = false;
  bool clearPending_ = false;
  std::vector<Picture> pictures_;
  std::map<std::string, TTF_Font*> fonts_;
  TTF_Font* font_ = nullptr;
  std::uint32_t textColor_ = 0x00FFFFFF;
  // Each distinct text is rendered once and reused until the cache fills.
  std::unordered_map<std::string, SDL_Surface*> textCache_;
  std::string textKey_;  // reused, so looking a text up allocates nothing
};

}  // namespace korvalin
