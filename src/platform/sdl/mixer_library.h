// SDL_mixer and libvorbisfile, opened when the game first needs its sound device rather than
// when the program starts: SDL_mixer draws in the decoders of every kind of music it knows
// (FluidSynth with GLib, JACK, libsndfile, ModPlug...), some twenty libraries that cost a
// launch 2 ms before the menu window could show.
#pragma once

#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <string>

namespace korvalin {

struct MixerLibrary {
  int (*Init)(int flags);
  void (*Quit)();
  int (*OpenAudioDevice)(int frequency, Uint16 format, int channels, int chunksize,
                         const char* device, int allowedChanges);
  void (*CloseAudio)();
  int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
  int (*AllocateChannels)(int count);
  int (*ReserveChannels)(int count);
  void (*SetPostMix)(void (*mix)(void* user, Uint8* stream, int len), void* user);
  void (*HookMusic)(void (*mix)(void* user, Uint8* stream, int len), void* user);
  Mix_Chunk* (*LoadWAV)(const char* file);
  void (*FreeChunk)(Mix_Chunk* chunk);
  int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
  int (*HaltChannel)(int channel);
  int (*Playing)(int channel);
  Mix_Music* (*LoadMUS)(const char* file);
  void (*FreeMusic)(Mix_Music* music);
  int (*PlayMusic)(Mix_Music* music, int loops);
  int (*HaltMusic)();
  int (*PlayingMusic)();
  int (*SetMusicPosition)(double position);
  double (*GetMusicPosition)(Mix_Music* music);
  double (*MusicDuration)(Mix_Music* music);
  // libvorbisfile, for the pieces the game streams itself.
  int (*ov_fopen)(const char* path, OggVorbis_File* vf);
  int (*ov_clear)(OggVorbis_File* vf);
  vorbis_info* (*ov_info)(OggVorbis_File* vf, int link);
  long (*ov_seekable)(OggVorbis_File* vf);
  int (*ov_pcm_seek)(OggVorbis_File* vf, ogg_int64_t pos);
  double (*ov_time_total)(OggVorbis_File* vf, int link);
  long (*ov_read)(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                  int* bitstream);
};

// Both libraries, opened once for the whole process; null when either cannot be found or
// lacks a function, `why` then saying so in one line.
const MixerLibrary* Mixer(std::string& why);
// The libraries once Mixer() has opened them (only asked for after that).
const MixerLibrary& MixerCalls();

}  // namespace korvalin
