#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <iostream>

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
  // Exactly the two effect channels, kept out of any "first free channel" choice.
  Mix_AllocateChannels(2);
  Mix_ReserveChannels(2);
  state_ = State::Open;
  return true;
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

SdlMedia::~SdlMedia() {
  Close();
}

void SdlMedia::Close() {
  if (music_ == nullptr) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
  state_ = State::Stopped;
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
    return {};
  }
  if (music_ == nullptr) return {};
  if (lower.starts_with(kWindow)) return {};  // the piece shows no picture
  if (lower == "play sequence") {
    // Once the piece has ended, playing on from its end plays nothing.
    if (state_ == State::Stopped && Mix_PlayMusic(music_, 0) == 0) {
      state_ = State::Playing;
      playStartMs_ = SDL_GetTicks64();
    }
    return {};
  }
  if (lower == "seek sequence to start") {
    // Seeking stops the piece at its start.
    Mix_HaltMusic();
    state_ = State::Stopped;
    lastPosition_ = "0";
    return {};
  }
  if (lower == "status sequence position") return Position();
  return {};
}

std::string SdlMedia::Position() {
  if (state_ == State::Playing) {
    if (Mix_PlayingMusic() == 0) {
      // It has ended: from now on the answer stays the same, the length where it is known.
      state_ = State::Ended;
      const double length = Mix_MusicDuration(music_);
      if (length > 0) lastPosition_ = Milliseconds(length);
    } else {
      // A decoder that cannot tell the position: the time since the piece started.
      double at = Mix_GetMusicPosition(music_);
      if (at < 0) at = static_cast<double>(SDL_GetTicks64() - playStartMs_) / 1000.0;
      lastPosition_ = Milliseconds(at);
    }
  }
  return lastPosition_;
}

}  // namespace korvalin
