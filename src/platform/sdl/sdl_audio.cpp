#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace korvalin {

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return s;
}

std::string Milliseconds(double seconds) {
  return std::to_string(std::llround(seconds * 1000.0));
}

}  // namespace

// ---- The device

SdlMixer::~SdlMixer() {
  if (state_ != State::Open) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::Ready() {
  if (state_ != State::Closed) return state_ == State::Open;
  state_ = State::Failed;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "korvalin: no sound device (" << SDL_GetError() << "): the game runs silent\n";
    return false;
  }
  // A decoder that is missing only silences the pieces that need it.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The music is recorded at 44.1 kHz: at the same rate it plays without resampling, and the
  // effects are converted once, when loaded. 2048 frames keep the latency of 1024 at 22050 Hz.
  if (Mix_OpenAudioDevice(SdlMixer::kRate, AUDIO_S16SYS, 2, 2048, nullptr,
                          SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
    std::cerr << "korvalin: no sound device (" << Mix_GetError() << "): the game runs silent\n";
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Exactly the two effect channels and the music's, kept out of any "first free channel"
  // choice.
  Mix_AllocateChannels(3);
  Mix_ReserveChannels(3);
  // The mixer keeps its device's id to itself; it is the one device the game opens.
  for (SDL_AudioDeviceID id = 2; id < 16 && device_ == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
  Mix_SetPostMix(
      [](void* self, Uint8*, int len) {
        static_cast<SdlMixer*>(self)->mixed_.fetch_add(static_cast<std::uint64_t>(len),
                                                       std::memory_order_relaxed);
      },
      this);
  state_ = State::Open;
  return true;
}

void SdlMixer::Lock() {
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlMixer::Unlock() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

// ---- The effect channels

SdlSound::~SdlSound() {
  // Freeing a chunk stops every channel that plays it first.
  if (fileSound_ != nullptr) Mix_FreeChunk(fileSound_);
  if (buffer_ != nullptr) Mix_FreeChunk(buffer_);
}

void SdlSound::Open() {
  mixer_.Ready();
}

bool SdlSound::PlayFile(const std::string& path) {
  if (!mixer_.Ready()) return false;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) return false;  // damaged or of an unknown kind: the older one plays on
  // The newest sound cuts the older one off; its chunk goes once the channel has let go of it.
  Mix_HaltChannel(SdlMixer::kFileChannel);
  if (fileSound_ != nullptr) Mix_FreeChunk(fileSound_);
  fileSound_ = chunk;
  return Mix_PlayChannel(SdlMixer::kFileChannel, chunk, 0) >= 0;
}

bool SdlSound::LoadBuffer(const std::string& path) {
  if (!mixer_.Ready()) return false;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) return false;
  // The new buffer replaces the old one, which falls silent.
  Mix_HaltChannel(SdlMixer::kBufferChannel);
  if (buffer_ != nullptr) Mix_FreeChunk(buffer_);
  buffer_ = chunk;
  return true;
}

void SdlSound::PlayBuffer() {
  if (buffer_ != nullptr) Mix_PlayChannel(SdlMixer::kBufferChannel, buffer_, 0);
}

// ---- The music

namespace {

// The file's bytes as the decoder reads them, ending early once `stop` is set: a piece closed
// while it is being decoded ahead lets its decoding thread finish at once.
struct Source {
  std::vector<unsigned char> bytes;
  Sint64 at = 0;
  const std::atomic<bool>* stop = nullptr;
};

SDL_RWops* StoppableReader(Source& source) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &source;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<Source*>(c->hidden.unknown.data1)->bytes.size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    Source& s = *static_cast<Source*>(c->hidden.unknown.data1);
    const auto size = static_cast<Sint64>(s.bytes.size());
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.at : size;
    const Sint64 to = base + offset;
    if (to < 0 || to > size) return SDL_SetError("seek out of the file");
    return s.at = to;
  };
  rw->read = [](SDL_RWops* c, void* into, size_t size, size_t count) -> size_t {
    Source& s = *static_cast<Source*>(c->hidden.unknown.data1);
    if (size == 0 || s.stop->load(std::memory_order_relaxed)) return 0;
    const auto left = static_cast<size_t>(static_cast<Sint64>(s.bytes.size()) - s.at);
    const size_t n = std::min(count, left / size);
    std::copy_n(s.bytes.begin() + s.at, n * size, static_cast<unsigned char*>(into));
    s.at += static_cast<Sint64>(n * size);
    return n;
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// The device's frames per second and bytes per frame.
bool DeviceFormat(int& rate, int& frameBytes) {
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0) return false;
  frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return frameBytes > 0;
}

}  // namespace

// What the decoding thread and the music share; the thread fills `whole` and then sets `done`.
struct SdlMedia::Decoding {
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  Mix_Chunk* whole = nullptr;
};

bool SdlMedia::DecodesAhead(const std::filesystem::path& file) {
  return file.filename() == "intro.mp3";
}

SdlMedia::~SdlMedia() {
  Close();
}

void SdlMedia::Close() {
  if (decoder_.joinable()) {
    decoding_->stop = true;
    decoder_.join();
  }
  if (decoding_ != nullptr && decoding_->whole != nullptr) Mix_FreeChunk(decoding_->whole);
  decoding_.reset();
  if (music_ == nullptr) return;
  Halt();
  // Freeing a chunk stops the channel that plays it first.
  if (whole_ != nullptr) Mix_FreeChunk(whole_);
  whole_ = nullptr;
  Mix_FreeMusic(music_);
  music_ = nullptr;
  state_ = State::Stopped;
}

void SdlMedia::Halt() {
  Mix_HaltMusic();
  Mix_HaltChannel(SdlMixer::kMusicChannel);
  if (rest_ != nullptr) Mix_FreeChunk(rest_);  // a view into `whole_`: only the view goes
  rest_ = nullptr;
  fromMemory_ = false;
}

bool SdlMedia::Decoded() {
  if (whole_ != nullptr) return true;
  if (decoding_ == nullptr || !decoding_->done.load(std::memory_order_acquire)) return false;
  decoder_.join();
  whole_ = decoding_->whole;
  decoding_.reset();
  return whole_ != nullptr;  // a piece that fails to decode keeps streaming
}

void SdlMedia::Play() {
  mixer_.Lock();
  if (Decoded()) {
    fromMemory_ = Mix_PlayChannel(SdlMixer::kMusicChannel, whole_, 0) >= 0;
    memoryFrom_ = 0;
    if (fromMemory_) state_ = State::Playing;
  } else if (Mix_PlayMusic(music_, 0) == 0) {
    state_ = State::Playing;
  }
  playFrom_ = mixer_.Mixed();
  mixer_.Unlock();
  playStartMs_ = SDL_GetTicks64();
}

void SdlMedia::MoveToMemory() {
  // Between two turns of the audio thread: the stream stops where the memory goes on, as far
  // into the piece as the device has mixed of it.
  mixer_.Lock();
  const std::uint64_t played = mixer_.Mixed() - playFrom_;
  if (Mix_PlayingMusic() != 0 && played < whole_->alen) {
    const auto at = static_cast<std::uint32_t>(played);
    Mix_Chunk* rest = Mix_QuickLoad_RAW(whole_->abuf + at, whole_->alen - at);
    if (rest != nullptr) {
      Mix_HaltMusic();
      if (Mix_PlayChannel(SdlMixer::kMusicChannel, rest, 0) >= 0) {
        rest_ = rest;
        fromMemory_ = true;
        memoryFrom_ = at;
        playFrom_ = mixer_.Mixed();
      } else {
        Mix_FreeChunk(rest);
      }
    }
  }
  mixer_.Unlock();
}

std::string SdlMedia::Send(const std::string& command) {
  static const std::string kOpen = "open ", kAlias = " alias sequence";
  static const std::string kWindow = "window sequence handle ";
  const std::string lower = Lower(command);
  if (lower == "close sequence") {
    Close();
    return {};
  }
  if (lower.size() > kOpen.size() + kAlias.size() && lower.starts_with(kOpen) &&
      lower.ends_with(kAlias)) {
    if (music_ != nullptr || !mixer_.Ready()) return {};  // the alias is taken, or no device
    const std::string path =
        command.substr(kOpen.size(), command.size() - kOpen.size() - kAlias.size());
    music_ = Mix_LoadMUS(path.c_str());
    state_ = State::Stopped;
    lastPosition_ = "0";
    if (music_ != nullptr && DecodesAhead(path)) {
      auto decoding = std::make_shared<Decoding>();
      decoding_ = decoding;
      decoder_ = std::thread([decoding, path] {
        Source source;
        source.stop = &decoding->stop;
        std::ifstream in(path, std::ios::binary);
        source.bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (SDL_RWops* rw = StoppableReader(source); rw != nullptr && !source.bytes.empty())
          decoding->whole = Mix_LoadWAV_RW(rw, 1);
        else if (rw != nullptr)
          SDL_FreeRW(rw);
        decoding->done.store(true, std::memory_order_release);
      });
    }
    return {};
  }
  if (music_ == nullptr) return {};
  if (lower.starts_with(kWindow)) return {};  // the piece shows no picture
  if (lower == "play sequence") {
    // Once the piece has ended, playing on from its end plays nothing.
    if (state_ == State::Stopped) Play();
    return {};
  }
  if (lower == "seek sequence to start") {
    // Seeking stops the piece at its start.
    Halt();
    state_ = State::Stopped;
    lastPosition_ = "0";
    return {};
  }
  if (lower == "status sequence position") return Position();
  return {};
}

std::string SdlMedia::Position() {
  if (state_ != State::Playing) return lastPosition_;
  if (!fromMemory_ && Decoded()) MoveToMemory();
  const bool sounding =
      fromMemory_ ? Mix_Playing(SdlMixer::kMusicChannel) != 0 : Mix_PlayingMusic() != 0;
  if (!sounding) {
    // It has ended: from now on the answer stays the same, the length where it is known.
    state_ = State::Ended;
    const double length = Mix_MusicDuration(music_);
    if (length > 0) lastPosition_ = Milliseconds(length);
  } else if (fromMemory_) {
    // From memory: as far as the device has mixed it, never past its end.
    int rate = 0, frameBytes = 0;
    if (DeviceFormat(rate, frameBytes)) {
      const std::uint64_t at =
          std::min<std::uint64_t>(memoryFrom_ + mixer_.Mixed() - playFrom_, whole_->alen);
      lastPosition_ = Milliseconds(static_cast<double>(at) / frameBytes / rate);
    }
  } else {
    // A decoder that cannot tell the position: the time since the piece started.
    double at = Mix_GetMusicPosition(music_);
    if (at < 0) at = static_cast<double>(SDL_GetTicks64() - playStartMs_) / 1000.0;
    lastPosition_ = Milliseconds(at);
  }
  return lastPosition_;
}

}  // namespace korvalin
