// Stand-ins without a window or a sound device: for the simulator and the tests.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/input.h"

namespace korvalin {

// Plays nothing; the game itself keeps the record of what sounded. A test may let every effect
// file count as present, so that it sees what would sound without a folder of sounds.
class SilentSound final : public SoundOut {
 public:
  bool HasFile(const std::filesystem::path& path) override {
    return everyFileExists || SoundOut::HasFile(path);
  }
  bool PlayFile(const std::string&) override { return true; }
  bool LoadBuffer(const std::string&) override { return true; }
  void PlayBuffer() override {}

  bool everyFileExists = false;
};

// A media service with no player behind it: every query answers nothing.
class SilentMedia final : public MediaService {
 public:
  bool HasFile(const std::filesystem::path& path) override {
    return everyFileExists || MediaService::HasFile(path);
  }
  std::string Send(const std::string&) override { return {}; }

  bool everyFileExists = false;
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
