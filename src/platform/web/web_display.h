// The display layer in the browser: an RGB565 back buffer with the desktop's keyed copies
// (display/keyed_runs.h), text through stb_truetype with the fonts shipped in the page, and
// of each presented frame the rectangles that changed handed to the page's canvas.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/draw_list.h"
#include "display/frame_damage.h"
#include "display/keyed_runs.h"

namespace korvalin {

class WebDisplay final : public Display {
 public:
  WebDisplay();
  ~WebDisplay() override;
  WebDisplay(const WebDisplay&) = delete;
  WebDisplay& operator=(const WebDisplay&) = delete;

  // The font file standing for a face name the game uses ("Verdana", "Courier New").
  static std::string FontFileFor(const std::string& face);
  const std::vector<std::uint16_t>& BackBuffer() {
    Clear();
    return back_;
  }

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
    int w = 0, h = 0;
    bool keyed = false;
    std::uint64_t load = 0;  // which load put the pixels there
    KeyedRuns runs;
    // The tiles its opaque runs touch drawn whole at (0, 0), once found.
    std::unique_ptr<FrameDamage> wholeScreenTiles;
    std::vector<std::uint16_t> pixels;
  };
  struct Font;
  Font* FontFor(const std::string& face);
  // Clears the back buffer if a clear is pending.
  void Clear();
  // Pixels [x0, x1) × [y0, y1) were drawn on, clipped to the screen.
  void Touched(int x0, int y0, int x1, int y1);
  // Copies a picture that covers the whole screen: only where the frames since the same one
  // was laid drew over it.
  void LayBase(int index, Rect src);

  std::vector<std::uint16_t> back_;
  bool clearPending_ = false;
  // Where the back buffer may differ from the frame last presented, and from the picture that
  // covered the whole screen last (the base: which picture, from which load, from where).
  FrameDamage sincePresent_, overBase_;
  int baseIndex_ = -1;
  std::uint64_t baseLoad_ = 0;
  int baseLeft_ = 0, baseTop_ = 0;
  std::uint64_t loads_ = 0;
  std::vector<std::uint16_t> shown_;   // the frame the canvas shows
  bool shownWhole_ = false;            // false: the canvas has no frame of ours yet
  std::vector<Box> boxes_;             // what changed at the last Present
  std::vector<std::uint32_t> rgba_;    // what the canvas shows, widened
  std::vector<std::uint32_t> toRgba_;  // RGB565 → the canvas's RGBA
  std::vector<Picture> pictures_;
  std::map<std::string, std::unique_ptr<Font>> fonts_;
  Font* font_ = nullptr;
  std::uint32_t textColor_ = 0x00FFFFFF;
};

}  // namespace korvalin
