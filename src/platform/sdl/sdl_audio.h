// Sound effects and music on SDL_mixer: the two effect channels are two mixer channels of
// their own, the music is SDL_mixer's one music stream driven by the media command texts.
#pragma once

#include <cstdint>
#include <string>

#include "audio/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace korvalin {

// The one audio device of the process, opened at its first use and closed at the end.
class SdlMixer {
 public:
  SdlMixer() = default;
  ~SdlMixer();
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  // Opens the device the first time it is asked for (44100 Hz, 16 bits, stereo, or the
  // nearest the system offers). Without a device the game runs silent, said once on
  // standard error; the answer is then false for the rest of the run.
  bool Ready();

  static constexpr int kRate = 44100;
  static constexpr int kFileChannel = 0;
  static constexpr int kBufferChannel = 1;

 private:
  enum class State : std::uint8_t { Closed, Open, Failed };
  State state_ = State::Closed;
};

class SdlSound final : public SoundOut {
 public:
  explicit SdlSound(SdlMixer& mixer) : mixer_(mixer) {}
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void Open() override;
  bool PlayFile(const std::string& path) override;
  bool LoadBuffer(const std::string& path) override;
  void PlayBuffer() override;

 private:
  SdlMixer& mixer_;
  Mix_Chunk* fileSound_ = nullptr;  // what the file channel plays or last played
  Mix_Chunk* buffer_ = nullptr;     // the buffer channel's current buffer
};

// Understands the commands the music routines send: "open PATH alias sequence",
// "Window sequence handle N", "play sequence", "status sequence position" (the position in
// milliseconds; it stays the same once the piece has ended), "seek sequence to start" and
// "close sequence". Anything else, or a command without an open piece, fails: empty answer.
class SdlMedia final : public MediaService {
 public:
  explicit SdlMedia(SdlMixer& mixer) : mixer_(mixer) {}
  ~SdlMedia() override;
  SdlMedia(const SdlMedia&) = delete;
  SdlMedia& operator=(const SdlMedia&) = delete;

  std::string Send(const std::string& command) override;

 private:
  void Close();
  std::string Position();

  enum class State : std::uint8_t { Stopped, Playing, Ended };
  SdlMixer& mixer_;
  _Mix_Music* music_ = nullptr;
  State state_ = State::Stopped;
  std::uint64_t playStartMs_ = 0;
  std::string lastPosition_;
};

}  // namespace korvalin
