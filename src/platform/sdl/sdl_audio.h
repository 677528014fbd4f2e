// Sound effects and music on SDL_mixer: the two effect channels are two mixer channels of
// their own, the music is SDL_mixer's one music stream driven by the media command texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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
  // A piece decoded ahead into memory plays here, beside the two effect channels.
  static constexpr int kMusicChannel = 2;

  // Holds the audio thread between two of its turns, so that several mixer calls take effect
  // together (the device's lock is re-entrant: mixer calls work inside).
  void Lock();
  void Unlock();
  // The bytes the audio thread has mixed since the device opened, in the device's format:
  // a piece that plays from the start of one turn on has played as much since.
  std::uint64_t Mixed() const { return mixed_.load(std::memory_order_relaxed); }

 private:
  enum class State : std::uint8_t { Closed, Open, Failed };
  State state_ = State::Closed;
  std::uint32_t device_ = 0;  // the open device's id, 0 while unknown
  std::atomic<std::uint64_t> mixed_{0};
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
//
// A piece is streamed: decoded bit by bit by the audio thread while it plays. Some pieces are
// also decoded whole into memory ahead, by a thread of their own, from "open" on; once that is
// done the piece plays from memory on the music channel and the audio thread only mixes it. A
// piece playing when its decoding is done moves over at the next command, where it is.
class SdlMedia final : public MediaService {
 public:
  explicit SdlMedia(SdlMixer& mixer) : mixer_(mixer) {}
  ~SdlMedia() override;
  SdlMedia(const SdlMedia&) = delete;
  SdlMedia& operator=(const SdlMedia&) = delete;

  std::string Send(const std::string& command) override;

  // Which pieces are decoded ahead: the menu's intro (the idle menu then costs the audio
  // thread next to nothing). The in-play pieces stream: decoded they would hold some 5 MB
  // each, for a small gain while the game draws at full speed anyway.
  static bool DecodesAhead(const std::filesystem::path& file);
  // True while the piece plays from memory (for tests).
  bool FromMemory() const { return fromMemory_; }

 private:
  struct Decoding;
  void Close();
  void Play();
  void Halt();
  std::string Position();
  bool Decoded();
  void MoveToMemory();

  enum class State : std::uint8_t { Stopped, Playing, Ended };
  SdlMixer& mixer_;
  _Mix_Music* music_ = nullptr;
  State state_ = State::Stopped;
  std::uint64_t playStartMs_ = 0;
  std::uint64_t playFrom_ = 0;  // the device's mixed bytes when the piece started playing
  std::string lastPosition_;
  // Decoding ahead: the thread and what it shares, then the whole piece once it is done.
  std::shared_ptr<Decoding> decoding_;
  std::thread decoder_;
  Mix_Chunk* whole_ = nullptr;
  Mix_Chunk* rest_ = nullptr;  // the part of `whole_` from where it took over from the stream
  bool fromMemory_ = false;
  std::uint32_t memoryFrom_ = 0;  // the byte of the piece where the music channel started
};

}  // namespace korvalin
