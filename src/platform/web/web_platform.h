// The browser's stand-ins for the window: keys and pointer from the page, a pacer on
// requestAnimationFrame, sound and music through Web Audio, files kept in IndexedDB.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "audio/audio.h"
#include "core/clock.h"
#include "core/input.h"
#include "data/shared_files.h"

namespace korvalin {

// Holds the loop to real time: a presented frame waits for the page's next animation frame
// until real time has caught up with the game's, so a 120 Hz screen runs one pass every other
// frame and a 30 Hz one two passes a frame. A hidden tab pauses the game; after it, as after
// any stall, the pacer starts afresh rather than catching up (a still pause screen, which
// draws nothing, waits on timers instead, which a hidden tab slows).
class WebPacer final : public Pacer {
 public:
  WebPacer();
  void Frame() override;
  void Wait(std::uint32_t ms) override;
  // Milliseconds of real time since the pacer was made.
  std::uint32_t RealMs() const;
  // Passes per frame time: 1 plays in real time, 8 eight times as fast (a watched replay).
  void SetSpeed(int speed) { speed_ = speed < 1 ? 1 : speed; }
  // The passes draw nothing (a still pause screen): they wait on a timer, not on the page's
  // animation frames.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  double start_, next_;
  int speed_ = 1;
  bool quiet_ = false;
};

// What the page received: keys as the game's virtual-key codes, clicks, the pointer's x.
class WebInput final : public InputSource {
 public:
  void Poll(std::deque<InputEvent>& queue) override;
  // Whether the page holds input the game has not taken yet.
  bool HasPending() const;
  std::int32_t CursorX() override;
};

// The two effect channels, each one sound at a time.
class WebSound final : public SoundOut {
 public:
  bool PlayFile(const std::string& path) override;
  bool LoadBuffer(const std::string& path) override;
  void PlayBuffer() override;
};

// The music commands, as on the desktop: "open PATH alias sequence", "play sequence",
// "status sequence position", "seek sequence to start", "close sequence".
class WebMedia final : public MediaService {
 public:
  // A piece may still be on its way (its own download): the page knows it is coming.
  bool HasFile(const std::filesystem::path& path) override;
  std::string Send(const std::string& command) override;

 private:
  bool open_ = false;
};

// Other tabs of the same site keep the same files: a merge waits for the page's lock over them
// and its fresh copy from IndexedDB, and the page stores the write and tells the others.
class WebFileGuard final : public SharedFileGuard {
 public:
  void Begin() override;
  void End() override;
};

}  // namespace korvalin
