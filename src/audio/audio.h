// What the sound and music rules need from the platform.
#pragma once

#include <string>

namespace korvalin {

// Two effect channels, one sound at a time on each.
class SoundOut {
 public:
  virtual ~SoundOut() = default;
  // The file channel: the newest sound cuts off the one still playing.
  virtual void PlayFile(const std::string& path) = 0;
  // The buffer channel: reads the file now; false when it could not be made into a buffer.
  virtual bool LoadBuffer(const std::string& path) = 0;
  // Plays the buffer the last successful LoadBuffer made, once, from its start.
  virtual void PlayBuffer() = 0;
};

// The media-control string service: one command in, its answer text out.
class MediaService {
 public:
  virtual ~MediaService() = default;
  virtual std::string Send(const std::string& command) = 0;
};

}  // namespace korvalin
