// Stand-ins without a window or a sound device: for the simulator and the tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "shell/input.h"

namespace korvalin {

// Plays nothing; the game itself keeps the record of what sounded.
class SilentSound final : public SoundOut {
 public:
  void PlayFile(const std::string&) override {}
  bool LoadBuffer(const std::string&) override { return true; }
  void PlayBuffer() override {}
};

// A media service with no player behind it: every query answers nothing.
class SilentMedia final : public MediaService {
 public:
  std::string Send(const std::string&) override { return {}; }
};

// Input queued by a script or a test.
class ScriptInput final : public InputSource {
 public:
  void Poll(std::deque<InputEvent>& queue) override {
    for (const InputEvent& e : pending) queue.push_back(e);
    pending.clear();
  }
  std::int32_t CursorX() override { return cursorX; }
  void Queue(InputKind kind, int code = 0) { pending.push_back({kind, code}); }

  std::vector<InputEvent> pending;
  std::int32_t cursorX = 0;
};

}  // namespace korvalin
