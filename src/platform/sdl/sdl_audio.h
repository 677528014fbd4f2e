// Sound effects and music on SDL_mixer: the two effect channels are two mixer channels of
// their own, the music is SDL_mixer's one music stream driven by the media command texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace korvalin {

class VorbisStream;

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
  // A sound file as last read, converted for the device. The same few files play at every
  // hit of a brick or the paddle: each is read and converted once, and again only when the
  // file on disk is another (its size, time of change or identity differ).
  struct KeptFile {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    std::int64_t size = 0, changed = 0, device = 0, inode = 0;
    std::uint64_t lastPlay = 0;
  };
  // The kept sounds' converted bytes stay under this; the least recently played go first.
  static constexpr std::size_t kKeptBytes = 1024 * 1024;
  void Forget(std::size_t index);

  SdlMixer& mixer_;
  std::vector<KeptFile> kept_;
  std::size_t keptBytes_ = 0;
  std::uint64_t plays_ = 0;
  Mix_Chunk* buffer_ = nullptr;  // the buffer channel's current buffer
};

// Understands the commands the music routines send: "open PATH alias sequence",
// "Window sequence handle N", "play sequence", "status sequence position" (the position in
// milliseconds; it stays the same once the piece has ended), "seek sequence to start" and
// "close sequence". Anything else, or a command without an open piece, fails: empty answer.
//
// A piece is streamed: decoded bit by bit by the audio thread while it plays; an Ogg Vorbis
// piece in the device's own rate and channels by a second at a time (see VorbisStream), any
// other by SDL_mixer's music stream. Asked to (KeepInMemory), a piece is decoded whole when
// opened and plays from memory on the music channel, so that the audio thread only mixes it;
// the game streams every piece, the menu's intro included: decoded, each would hold some 6 MB,
// the most of the program's peak memory.
class SdlMedia final : public MediaService {
 public:
  explicit SdlMedia(SdlMixer& mixer);
  ~SdlMedia() override;
  SdlMedia(const SdlMedia&) = delete;
  SdlMedia& operator=(const SdlMedia&) = delete;

  std::string Send(const std::string& command) override;

  // Whether the pieces opened from now on are decoded ahead into memory. Switched off, the
  // piece in memory is let go: if it plays, it goes on streamed from where it stands.
  void KeepInMemory(bool keep);
  // True while the piece plays from memory (for tests).
  bool FromMemory() const { return fromMemory_; }
  // Whether the open piece sounds, by whichever way it plays.
  bool Sounding() const;

 private:
  bool Opened() const { return music_ != nullptr || vorbis_ != nullptr; }
  void Close();
  void Play();
  void Halt();
  std::string Position();
  std::uint64_t PlayedBytes() const;

  enum class State : std::uint8_t { Stopped, Playing, Ended };
  SdlMixer& mixer_;
  _Mix_Music* music_ = nullptr;
  State state_ = State::Stopped;
  std::uint64_t playStartMs_ = 0;
  std::uint64_t playFrom_ = 0;  // the device's mixed bytes when the piece started playing
  std::string lastPosition_;
  bool keepInMemory_ = false;
  Mix_Chunk* whole_ = nullptr;  // the piece decoded ahead
  bool fromMemory_ = false;
  std::unique_ptr<VorbisStream> vorbis_;  // in place of music_, for an Ogg Vorbis piece
};

}  // namespace korvalin
