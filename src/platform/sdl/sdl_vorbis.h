// An Ogg Vorbis piece streamed into the mixer's music hook. The audio thread decodes it in
// bursts of a second into a buffer of its own, not a block at every turn: between two turns
// the game's drawing pushes the decoder's tables out of the caches, and decoding a block with
// cold caches costs far more than with warm ones. A second of sound holds 172 KB.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvalin {

class VorbisStream {
 public:
  // The piece at PATH when it is Ogg Vorbis at RATE with CHANNELS channels, which the device
  // then plays as decoded (16 bits); anything else is left to the mixer's own music.
  static std::unique_ptr<VorbisStream> Open(const std::string& path, int rate, int channels);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // The piece from its start, in the mixer's music hook from the audio thread's next turn on.
  void Start();
  // Out of the hook: silent, and the audio thread no longer touches it.
  void Stop();
  // Until it has stopped or all of it has been mixed.
  bool Playing() const { return playing_.load(std::memory_order_acquire); }
  // Frames mixed since it started.
  std::uint64_t Played() const { return played_.load(std::memory_order_relaxed); }
  double Seconds() const;
  int Rate() const { return rate_; }

 private:
  struct File;
  VorbisStream(std::unique_ptr<File> file, int rate, int channels);
  void Decode();
  // The mixer's music hook: the next LEN bytes of the piece written over STREAM; silence is
  // already there, and stays where the piece has ended.
  static void Mix(void* self, std::uint8_t* stream, int len);

  std::unique_ptr<File> file_;
  int rate_;
  int channels_;
  std::vector<std::int16_t> burst_;  // the decoded samples not yet mixed: from at_ to end_
  std::size_t at_ = 0, end_ = 0;
  bool decodedAll_ = false;
  bool hooked_ = false;  // known to the game's thread only
  std::atomic<bool> playing_{false};
  std::atomic<std::uint64_t> played_{0};
};

}  // namespace korvalin
