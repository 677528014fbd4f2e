// A media service without sound for the simulator and the tests: it understands the same
// command texts as the real one, and a piece "plays" in the time of the given clock, so the
// music watchdog runs in virtual time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "audio/audio.h"
#include "audio/music_command.h"
#include "core/clock.h"

namespace korvalin {

class ClockMedia final : public MediaService {
 public:
  explicit ClockMedia(Clock& clock) : clock_(clock) {}

  bool HasFile(const std::filesystem::path& path) override {
    return everyFileExists || MediaService::HasFile(path);
  }

  // Answers as the real service does: the position in milliseconds, nothing on a failure.
  std::string Send(const std::string& command) override {
    using Kind = MusicCommand::Kind;
    const MusicCommand c = ParseMusicCommand(command);
    if (c.kind == Kind::Close) {
      open_ = false;
      return {};
    }
    if (c.kind == Kind::Open) {
      if (open_ || !HasFile(c.path)) return {};  // the alias is taken, or no such file
      open_ = true;
      openPath = c.path;
      const auto it = lengthByName.find(std::filesystem::path(c.path).filename().string());
      length_ = it != lengthByName.end() ? it->second : defaultLengthMs;
      playing_ = false;
      position_ = 0;
      return {};
    }
    if (!open_) return {};
    if (c.kind == Kind::Play) {
      position_ = Position();
      playing_ = true;
      startMs_ = clock_.NowMs();
    } else if (c.kind == Kind::SeekToStart) {
      // Seeking stops the piece.
      playing_ = false;
      position_ = 0;
    } else if (c.kind == Kind::Position) {
      return std::to_string(Position());
    }
    return {};
  }

  bool IsOpen() const { return open_; }
  // Whether a piece is open and still short of its end.
  bool IsSounding() const { return open_ && playing_ && Position() < length_; }

  // How long a piece plays, by its file name; the others play defaultLengthMs.
  std::map<std::string, std::uint32_t> lengthByName;
  std::uint32_t defaultLengthMs = 10000;
  bool everyFileExists = false;
  std::string openPath;

 private:
  std::uint32_t Position() const {
    if (!playing_) return position_;
    return std::min(length_, position_ + (clock_.NowMs() - startMs_));
  }

  Clock& clock_;
  bool open_ = false, playing_ = false;
  std::uint32_t length_ = 0, position_ = 0, startMs_ = 0;
};

}  // namespace korvalin
