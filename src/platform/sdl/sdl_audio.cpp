#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "audio/music_command.h"
#include "core/filled.h"
#include "core/tr.h"
#include "platform/sdl/mixer_library.h"
#include "platform/sdl/sdl_vorbis.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/stat.h>
#endif

namespace korvalin {

namespace {

const char* const kNoSound = N_("aucun périphérique de son ({1}) : le jeu se joue en silence");

std::string Milliseconds(double seconds) {
  return std::to_string(std::llround(seconds * 1000.0));
}

}  // namespace

// ---- The device

SdlMixer::~SdlMixer() {
  if (state_ != State::Open) return;
  MixerCalls().CloseAudio();
  MixerCalls().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::Ready() {
  if (state_ != State::Closed) return state_ == State::Open;
  state_ = State::Failed;
  std::string why;
  if (Mixer(why) == nullptr) {
    std::cerr << "korvalin: " << Filled(Tr(kNoSound), {why}) << '\n';
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "korvalin: " << Filled(Tr(kNoSound), {SDL_GetError()}) << '\n';
    return false;
  }
  // A decoder that is missing only silences the pieces that need it.
  MixerCalls().Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The music is recorded at 44.1 kHz: at the same rate it plays without resampling, and the
  // effects are converted once, when loaded. 2048 frames keep the latency of 1024 at 22050 Hz.
  if (MixerCalls().OpenAudioDevice(SdlMixer::kRate, AUDIO_S16SYS, 2, 2048, nullptr,
                                   SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
    std::cerr << "korvalin: " << Filled(Tr(kNoSound), {SDL_GetError()}) << '\n';
    MixerCalls().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Exactly the two effect channels and the music's, kept out of any "first free channel"
  // choice.
  MixerCalls().AllocateChannels(3);
  MixerCalls().ReserveChannels(3);
  // The mixer keeps its device's id to itself; it is the one device the game opens.
  for (SDL_AudioDeviceID id = 2; id < 16 && device_ == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
  MixerCalls().SetPostMix(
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
  for (KeptFile& k : kept_) MixerCalls().FreeChunk(k.chunk);
  if (buffer_ != nullptr) MixerCalls().FreeChunk(buffer_);
}

void SdlSound::Forget(std::size_t index) {
  keptBytes_ -= kept_[index].chunk->alen;
  MixerCalls().FreeChunk(kept_[index].chunk);
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
}

void SdlSound::Open() {
  mixer_.Ready();
}

bool SdlSound::PlayFile(const std::string& path) {
  if (!mixer_.Ready()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;  // gone: the older one plays on
  const KeptFile now{path,
                     nullptr,
                     static_cast<std::int64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(st.st_dev),
                     static_cast<std::int64_t>(st.st_ino),
                     ++plays_};
  auto same = [&now](const KeptFile& k) {
    return k.size == now.size && k.changed == now.changed && k.device == now.device &&
           k.inode == now.inode;
  };
  auto it = std::find_if(kept_.begin(), kept_.end(),
                         [&path](const KeptFile& k) { return k.path == path; });
  if (it == kept_.end() || !same(*it)) {
    Mix_Chunk* chunk = MixerCalls().LoadWAV(path.c_str());
    if (chunk == nullptr) return false;  // damaged or of an unknown kind: the older one plays on
    if (it != kept_.end()) Forget(static_cast<std::size_t>(it - kept_.begin()));
    kept_.push_back(now);
    kept_.back().chunk = chunk;
    keptBytes_ += chunk->alen;
    it = kept_.end() - 1;
  }
  it->lastPlay = now.lastPlay;
  Mix_Chunk* chunk = it->chunk;
  // The newest sound cuts the older one off.
  MixerCalls().HaltChannel(SdlMixer::kFileChannel);
  // Over the budget, the sounds played longest ago go (never the one about to play).
  while (keptBytes_ > kKeptBytes && kept_.size() > 1) {
    std::size_t oldest = kept_.size();
    for (std::size_t i = 0; i < kept_.size(); ++i)
      if (kept_[i].chunk != chunk &&
          (oldest == kept_.size() || kept_[i].lastPlay < kept_[oldest].lastPlay))
        oldest = i;
    Forget(oldest);
  }
  return MixerCalls().PlayChannel(SdlMixer::kFileChannel, chunk, 0) >= 0;
}

bool SdlSound::LoadBuffer(const std::string& path) {
  if (!mixer_.Ready()) return false;
  Mix_Chunk* chunk = MixerCalls().LoadWAV(path.c_str());
  if (chunk == nullptr) return false;
  // The new buffer replaces the old one, which falls silent.
  MixerCalls().HaltChannel(SdlMixer::kBufferChannel);
  if (buffer_ != nullptr) MixerCalls().FreeChunk(buffer_);
  buffer_ = chunk;
  return true;
}

void SdlSound::PlayBuffer() {
  if (buffer_ != nullptr) MixerCalls().PlayChannel(SdlMixer::kBufferChannel, buffer_, 0);
}

// ---- The music

namespace {

// The device's frames per second and bytes per frame.
bool DeviceFormat(int& rate, int& frameBytes) {
  Uint16 format = 0;
  int channels = 0;
  if (MixerCalls().QuerySpec(&rate, &format, &channels) == 0 || rate <= 0) return false;
  frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return frameBytes > 0;
}

// An Ogg Vorbis piece the device plays as it is decoded, streamed our own way; else none.
std::unique_ptr<VorbisStream> OpenVorbis(const std::string& path) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (MixerCalls().QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS)
    return nullptr;
  return VorbisStream::Open(path, rate, channels);
}

// The decoder leaves its pieces behind, freed but still held by the process: give them back.
void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

SdlMedia::SdlMedia(SdlMixer& mixer) : mixer_(mixer) {}

SdlMedia::~SdlMedia() {
  Close();
}

void SdlMedia::KeepInMemory(bool keep) {
  keepInMemory_ = keep;
  if (keep || whole_ == nullptr) return;
  // A piece playing from memory goes on streamed from where it stands.
  if (state_ == State::Playing && fromMemory_) {
    int rate = 0, frameBytes = 0;
    mixer_.Lock();
    if (MixerCalls().Playing(SdlMixer::kMusicChannel) != 0 && DeviceFormat(rate, frameBytes)) {
      const double at = static_cast<double>(PlayedBytes()) / frameBytes / rate;
      MixerCalls().HaltChannel(SdlMixer::kMusicChannel);
      if (MixerCalls().PlayMusic(music_, 0) == 0) MixerCalls().SetMusicPosition(at);
      playStartMs_ = SDL_GetTicks64() - static_cast<std::uint64_t>(at * 1000.0);
    }
    mixer_.Unlock();
  }
  fromMemory_ = false;
  MixerCalls().FreeChunk(whole_);  // stops the music channel if it still plays
  whole_ = nullptr;
  GiveBackFreedMemory();
}

void SdlMedia::Close() {
  if (!Opened()) return;
  Halt();
  vorbis_.reset();
  if (whole_ != nullptr) {
    MixerCalls().FreeChunk(whole_);
    whole_ = nullptr;
    GiveBackFreedMemory();
  }
  if (music_ != nullptr) MixerCalls().FreeMusic(music_);
  music_ = nullptr;
  state_ = State::Stopped;
}

void SdlMedia::Halt() {
  if (vorbis_ != nullptr) vorbis_->Stop();
  MixerCalls().HaltMusic();
  MixerCalls().HaltChannel(SdlMixer::kMusicChannel);
  fromMemory_ = false;
}

std::uint64_t SdlMedia::PlayedBytes() const {
  return std::min<std::uint64_t>(mixer_.Mixed() - playFrom_, whole_ != nullptr ? whole_->alen : 0);
}

void SdlMedia::Play() {
  // From the start of the device's next turn on, so that what it mixes tells the position.
  mixer_.Lock();
  if (vorbis_ != nullptr) {
    vorbis_->Start();
    state_ = State::Playing;
  } else if (whole_ != nullptr) {
    fromMemory_ = MixerCalls().PlayChannel(SdlMixer::kMusicChannel, whole_, 0) >= 0;
    if (fromMemory_) state_ = State::Playing;
  } else if (MixerCalls().PlayMusic(music_, 0) == 0) {
    state_ = State::Playing;
  }
  playFrom_ = mixer_.Mixed();
  mixer_.Unlock();
  playStartMs_ = SDL_GetTicks64();
}

std::string SdlMedia::Send(const std::string& command) {
  using Kind = MusicCommand::Kind;
  const MusicCommand c = ParseMusicCommand(command);
  if (c.kind == Kind::Close) {
    Close();
    return {};
  }
  if (c.kind == Kind::Open) {
    if (Opened() || !mixer_.Ready()) return {};  // the alias is taken, or no device
    if (!keepInMemory_) vorbis_ = OpenVorbis(c.path);
    if (vorbis_ == nullptr) music_ = MixerCalls().LoadMUS(c.path.c_str());
    state_ = State::Stopped;
    lastPosition_ = "0";
    if (music_ != nullptr && keepInMemory_) {
      // The whole piece, in the device's format; one that fails to decode streams.
      whole_ = MixerCalls().LoadWAV(c.path.c_str());
      GiveBackFreedMemory();
    }
    return {};
  }
  if (!Opened()) return {};
  switch (c.kind) {
    case Kind::Play:
      // Once the piece has ended, playing on from its end plays nothing.
      if (state_ == State::Stopped) Play();
      return {};
    case Kind::SeekToStart:
      // Seeking stops the piece at its start.
      Halt();
      state_ = State::Stopped;
      lastPosition_ = "0";
      return {};
    case Kind::Position:
      return Position();
    default:
      return {};  // the piece shows no picture; anything else fails
  }
}

bool SdlMedia::Sounding() const {
  if (vorbis_ != nullptr) return vorbis_->Playing();
  if (fromMemory_) return MixerCalls().Playing(SdlMixer::kMusicChannel) != 0;
  return music_ != nullptr && MixerCalls().PlayingMusic() != 0;
}

std::string SdlMedia::Position() {
  if (state_ != State::Playing) return lastPosition_;
  int rate = 0, frameBytes = 0;
  if (!Sounding()) {
    // It has ended: from now on the answer stays the same, the length where it is known.
    state_ = State::Ended;
    const double length =
        vorbis_ != nullptr ? vorbis_->Seconds() : MixerCalls().MusicDuration(music_);
    if (length > 0) lastPosition_ = Milliseconds(length);
  } else if (vorbis_ != nullptr) {
    // As far as the audio thread has mixed it.
    lastPosition_ = Milliseconds(static_cast<double>(vorbis_->Played()) / vorbis_->Rate());
  } else if (fromMemory_ && DeviceFormat(rate, frameBytes)) {
    // From memory: as far as the device has mixed it.
    lastPosition_ = Milliseconds(static_cast<double>(PlayedBytes()) / frameBytes / rate);
  } else if (!fromMemory_) {
    // A decoder that cannot tell the position: the time since the piece started.
    double at = MixerCalls().GetMusicPosition(music_);
    if (at < 0) at = static_cast<double>(SDL_GetTicks64() - playStartMs_) / 1000.0;
    lastPosition_ = Milliseconds(at);
  }
  return lastPosition_;
}

}  // namespace korvalin
