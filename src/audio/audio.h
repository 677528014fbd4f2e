// What the sound and music rules need from the platform.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace korvalin {

// The part of `text` before its first NUL character; all of it when it holds none.
std::string TrimAtNul(const std::string& text);

// The position query's answer as the buffer it is written into holds it: 255 characters, the
// answer cut to 254 and NUL characters after it.
std::string PositionAnswer(const std::string& answer);

// Two effect channels, one sound at a time on each.
class SoundOut {
 public:
  virtual ~SoundOut() = default;
  // Opens the sound device; called once, by the display set-up of the first run.
  virtual void Open() {}
  // Whether an effect's file is there to be played.
  virtual bool HasFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  }
  // The file channel: the newest sound cuts off the one still playing. False when the file
  // could not be played (damaged, or no device); the older sound then plays on.
  virtual bool PlayFile(const std::string& path) = 0;
  // The buffer channel: reads the file now; false when it could not be made into a buffer.
  virtual bool LoadBuffer(const std::string& path) = 0;
  // Plays the buffer the last successful LoadBuffer made, once, from its start.
  virtual void PlayBuffer() = 0;
};

// The media-control string service: one command in, its answer text out.
class MediaService {
 public:
  virtual ~MediaService() = default;
  // Whether a music file is there to be opened.
  virtual bool HasFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  }
  virtual std::string Send(const std::string& command) = 0;
};

}  // namespace korvalin
