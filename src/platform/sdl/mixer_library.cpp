/*
 * Opens two shared libraries at run time and fills one table of function pointers by name. Mixer()
 * does this once and remembers the outcome; MixerCalls() hands out the same table unchecked, so a
 * caller needs a non-null answer from Mixer() first.
 */
#include "platform/sdl/mixer_library.h"

#include <dlfcn.h>

#include <mutex>

namespace korvalin {

namespace {

constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";
constexpr const char* kVorbisSoname = "libvorbisfile.so.3";

// Zeroed, so each pointer is null until FindAll sets it.
MixerLibrary library{};

// F is deduced from the table's field, and the cast takes it on trust: a field whose signature
// differs from the library's function still compiles, and calling it is undefined.
template <typename F>
bool Find(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  return into != nullptr;
}

// RTLD_NOW resolves symbols here, so an unmet one fails the opening rather than a later call.
// RTLD_LOCAL keeps the library's names out of global lookup.
void* Open(const char* soname, std::string& failure) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read once into a variable, since dlerror clears the message as it returns it.
    const char* error = dlerror();
    failure = std::string("cannot open ") + (error ? error : soname);
  }
  return handle;
}

// Stops at the first missing name, which can leave the table partly filled. A function added to
// MixerLibrary needs its line here too, or its pointer stays null.
bool FindAll(void* mixer, void* vorbis) {
  MixerLibrary& m = library;
  return Find(mixer, "Mix_Init", m.Init) && Find(mixer, "Mix_Quit", m.Quit) &&
         Find(mixer, "Mix_OpenAudioDevice", m.OpenAudioDevice) &&
         Find(mixer, "Mix_CloseAudio", m.CloseAudio) && Find(mixer, "Mix_QuerySpec", m.QuerySpec) &&
         Find(mixer, "Mix_AllocateChannels", m.AllocateChannels) &&
         Find(mixer, "Mix_ReserveChannels", m.ReserveChannels) &&
         Find(mixer, "Mix_SetPostMix", m.SetPostMix) && Find(mixer, "Mix_HookMusic", m.HookMusic) &&
         Find(mixer, "Mix_LoadWAV", m.LoadWAV) && Find(mixer, "Mix_FreeChunk", m.FreeChunk) &&
         Find(mixer, "Mix_PlayChannel", m.PlayChannel) &&
         Find(mixer, "Mix_HaltChannel", m.HaltChannel) && Find(mixer, "Mix_Playing", m.Playing) &&
         Find(mixer, "Mix_LoadMUS", m.LoadMUS) && Find(mixer, "Mix_FreeMusic", m.FreeMusic) &&
         Find(mixer, "Mix_PlayMusic", m.PlayMusic) && Find(mixer, "Mix_HaltMusic", m.HaltMusic) &&
         Find(mixer, "Mix_PlayingMusic", m.PlayingMusic) &&
         Find(mixer, "Mix_SetMusicPosition", m.SetMusicPosition) &&
         Find(mixer, "Mix_GetMusicPosition", m.GetMusicPosition) &&
         Find(mixer, "Mix_MusicDuration", m.MusicDuration) &&
         Find(vorbis, "ov_fopen", m.ov_fopen) && Find(vorbis, "ov_clear", m.ov_clear) &&
         Find(vorbis, "ov_info", m.ov_info) && Find(vorbis, "ov_seekable", m.ov_seekable) &&
         Find(vorbis, "ov_pcm_seek", m.ov_pcm_seek) &&
         Find(vorbis, "ov_time_total", m.ov_time_total) && Find(vorbis, "ov_read", m.ov_read);
}

}  // namespace

const MixerLibrary* Mixer(std::string& why) {
  static std::once_flag once;
  static const MixerLibrary* opened = nullptr;
  static std::string failure;
  // Threads arriving together wait for the first to finish. A failure is final: later calls get
  // the same text without another try.
  std::call_once(once, [] {
    void* mixer = Open(kMixerSoname, failure);
    // Tried only once the mixer is open, so `failure` keeps the first reason.
    void* vorbis = mixer != nullptr ? Open(kVorbisSoname, failure) : nullptr;
    if (vorbis == nullptr) return;
    // Kept open for the whole run, found or not: the audio thread may still be in them.
    if (FindAll(mixer, vorbis))
      opened = &library;
    else
      failure = std::string(kMixerSoname) + " or " + kVorbisSoname + " lacks a function";
  });
  if (opened == nullptr) why = failure;
  return opened;
}

const MixerLibrary& MixerCalls() {
  return library;
}

}  // namespace korvalin
