// Small synthesiser: oscillators, envelopes, filters, a looping sequencer and WAV output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kc {

struct Wave {
  int rate = 22050;
  std::vector<float> l, r;

  Wave() = default;
  Wave(int sample_rate, double seconds);
  std::size_t size() const { return l.size(); }
  double seconds() const { return static_cast<double>(l.size()) / rate; }
};

// 16-bit PCM stereo RIFF WAV.
std::vector<std::uint8_t> encode_wav(const Wave& w);
// Scales so that the loudest sample sits at `peak_db` dBFS.
void normalize(Wave& w, float peak_db);
// Short fades to avoid clicks at both ends.
void fade_edges(Wave& w, double in_s, double out_s);

enum class Osc { Sine, Square, Saw, Triangle, Noise };

float midi_hz(float midi);

// A single synthesised voice written into a mono buffer at rate `rate`.
struct Voice {
  Osc osc = Osc::Sine;
  float f0 = 440, f1 = 440;  // exponential glide from f0 to f1 over the duration
  float duty = 0.5f;
  float vol = 1;
  float attack = 0.003f, decay = 0.05f, sustain = 1, release = 0.05f;
  float vib_rate = 0, vib_depth = 0;  // depth in semitones
  float lp = 0, lp_end = 0;           // one-pole low-pass cutoffs in Hz (0 = open)
  float hp = 0;                       // one-pole high-pass cutoff in Hz
  std::uint32_t seed = 1;
};

// Renders `v` for `dur` seconds of gate (plus its release) into `out` starting at sample `at`.
// With `wrap` the buffer is treated as a loop and samples past the end continue at its start.
void render_voice(std::vector<float>& out, int rate, std::size_t at, float dur, const Voice& v,
                  bool wrap = false);

// Places a mono buffer into a stereo wave with a pan in -1..1.
void mix_in(Wave& w, const std::vector<float>& mono, float gain, float pan);

}  // namespace kc
