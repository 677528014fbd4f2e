/*
 * Synthesises sound in memory and turns it into WAV bytes. Voices are rendered one by one into
 * mono float buffers, which are added into a stereo Wave with a gain and a pan. Levels are set and
 * edges faded on the finished mix, and encoding comes last because it clips to 16 bits. Rendering
 * and mixing both add to what is there, so layers can be stacked in any order.
 */
#include "audio.hpp"

#include <algorithm>
#include <cmath>

namespace kc {

namespace {

constexpr double kTau = 6.283185307179586;

// Low byte first, as RIFF wants; put32 builds on this by writing the low half first.
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x & 0xff));
  v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xffff);
  put16(v, x >> 16);
}
void tag(std::vector<std::uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

// PolyBLEP correction for band-limited steps.
double blep(double t, double dt) {
  // t is the phase in 0..1 and dt the phase step per sample. Just after the wrap the correction
  // climbs from -1 to 0, just before it from 0 to 1, and elsewhere it is zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

Wave::Wave(int sample_rate, double seconds)
    : rate(sample_rate),
      l(static_cast<std::size_t>(std::llround(seconds * sample_rate)), 0.f),
      r(l.size(), 0.f) {}

std::vector<std::uint8_t> encode_wav(const Wave& w) {
  const auto frames = static_cast<std::uint32_t>(w.size());
  const std::uint32_t data = frames * 4;
  std::vector<std::uint8_t> v;
  v.reserve(44 + data);
  tag(v, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8.
  put32(v, 36 + data);
  tag(v, "WAVE");
  tag(v, "fmt ");
  put32(v, 16);
  put16(v, 1);  // PCM
  put16(v, 2);
  put32(v, static_cast<std::uint32_t>(w.rate));
  // Bytes per second: a frame is two channels of two bytes.
  put32(v, static_cast<std::uint32_t>(w.rate) * 4);
  put16(v, 4);
  put16(v, 16);
  tag(v, "data");
  put32(v, data);
  for (std::uint32_t i = 0; i < frames; ++i)
    for (float s : {w.l[i], w.r[i]}) {
      // Clamping first keeps loud mixes from wrapping round; -1 becomes -32767.
      const long q = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
      put16(v,
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
    }
  return v;
}

void normalize(Wave& w, float peak_db) {
  float peak = 0;
  for (std::size_t i = 0; i < w.size(); ++i)
    peak = std::max({peak, std::abs(w.l[i]), std::abs(w.r[i])});
  // Silence has no peak to scale from, and dividing by it would fail.
  if (peak <= 0) return;
  // One gain serves both channels, so the stereo balance stays. A peak_db of -6 aims for about
  // 0.501.
  const float k = std::pow(10.f, peak_db / 20.f) / peak;
  for (std::size_t i = 0; i < w.size(); ++i) {
    w.l[i] *= k;
    w.r[i] *= k;
  }
}

void fade_edges(Wave& w, double in_s, double out_s) {
  const auto n = w.size();
  // Capped at the wave's length; a zero-length fade skips its loop, so its division is not
  // reached.
  const auto fi = std::min(n, static_cast<std::size_t>(in_s * w.rate));
  const auto fo = std::min(n, static_cast<std::size_t>(out_s * w.rate));
  for (std::size_t i = 0; i < fi; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fi);
    w.l[i] *= k;
    w.r[i] *= k;
  }
  for (std::size_t i = 0; i < fo; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fo);
    w.l[n - 1 - i] *= k;
    w.r[n - 1 - i] *= k;
  }
}

float midi_hz(float midi) {
  // Note 69 is 440 Hz and twelve steps double it, so 81 gives 880.
  return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

void render_voice(std::vector<float>& out, int rate, std::size_t at, float dur, const Voice& v,
                  bool wrap) {
  const double sr = rate;
  const auto gate = static_cast<std::size_t>(dur * sr);
  const auto total = gate + static_cast<std::size_t>(v.release * sr);
  const bool glide = v.f0 != v.f1, vib = v.vib_depth > 0;
  // Gliding in the logarithm gives equal musical steps: 440 to 880 passes 622 Hz halfway. Both
  // frequencies must be positive.
  const double glide_ratio = glide ? std::log(static_cast<double>(v.f1) / v.f0) : 0;
  const float lp_fixed =
      v.lp > 0 ? 1 - std::exp(-static_cast<float>(kTau) * v.lp / static_cast<float>(sr)) : 0;
  const bool lp_sweep = v.lp > 0 && v.lp_end > 0;
  const float hp_a =
      v.hp > 0 ? std::exp(-static_cast<float>(kTau) * v.hp / static_cast<float>(sr)) : 0;
  // Falls to exp(-5), about 0.7 percent, over the release; the floor avoids dividing by zero.
  const float rel_step = std::exp(-5.f / (std::max(1e-4f, v.release) * static_cast<float>(sr)));
  double phase = 0;
  float lp_state = 0, hp_state = 0, hp_prev = 0;
  std::uint32_t noise = v.seed * 747796405u + 2891336453u;
  float noise_val = 0;
  // Starting at 1 makes the first sample draw a fresh noise value.
  double noise_phase = 1;
  float env = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Stays at 1 through the release, so pitch and filter hold their end values.
    const double u =
        gate > 0 ? std::min(1.0, static_cast<double>(i) / static_cast<double>(gate)) : 1.0;
    double f = v.f0;
    if (glide) f *= std::exp(glide_ratio * u);
    if (vib) f *= std::pow(2.0, v.vib_depth / 12.0 * std::sin(kTau * v.vib_rate * t));
    const double dt = f / sr;
    // Envelope: attack, decay to sustain, exponential release after the gate.
    if (i < gate) {
      if (t < v.attack)
        env = static_cast<float>(t / v.attack);
      else if (t < v.attack + v.decay)
        env = 1 - (1 - v.sustain) * static_cast<float>((t - v.attack) / v.decay);
      else
        env = v.sustain;
    } else {
      // Continues from the level reached, even if the gate closed during the attack.
      env *= rel_step;
    }
    double s = 0;
    switch (v.osc) {
      case Osc::Sine:
        s = std::sin(kTau * phase);
        break;
      case Osc::Triangle:
        s = 4 * std::abs(phase - 0.5) - 1;
        break;
      case Osc::Saw:
        s = 2 * phase - 1 - blep(phase, dt);
        break;
      case Osc::Square: {
        s = phase < v.duty ? 1 : -1;
        // The rise at phase 0 and the fall at the duty point each need a correction, with opposite
        // signs.
        s += blep(phase, dt);
        s -= blep(std::fmod(phase + 1 - v.duty, 1.0), dt);
        break;
      }
      case Osc::Noise: {
        noise_phase += dt;
        if (noise_phase >= 1) {
          // Holds one random value per period, so f0 sets how coarse the noise is.
          noise_phase -= std::floor(noise_phase);
          noise = noise * 1664525u + 1013904223u;
          noise_val = static_cast<float>(noise >> 8) / 8388608.f - 1.f;
        }
        s = noise_val;
        break;
      }
    }
    phase += dt;
    phase -= std::floor(phase);
    float x = static_cast<float>(s);
    if (v.lp > 0) {
      float a = lp_fixed;
      if (lp_sweep) {
        const float cut = v.lp * std::pow(v.lp_end / v.lp, static_cast<float>(u));
        a = 1 - std::exp(-static_cast<float>(kTau) * cut / static_cast<float>(sr));
      }
      lp_state += a * (x - lp_state);
      x = lp_state;
    }
    if (v.hp > 0) {
      const float y = hp_a * (hp_state + x - hp_prev);
      hp_prev = x;
      hp_state = y;
      x = y;
    }
    std::size_t idx = at + i;
    // A loop needs a non-empty buffer for the modulo; otherwise the tail is cut at the end.
    if (wrap)
      idx %= out.size();
    else if (idx >= out.size())
      break;
    out[idx] += x * env * v.vol;
  }
}

void mix_in(Wave& w, const std::vector<float>& mono, float gain, float pan) {
  // Equal-power pan: the centre gives each side 0.707 of the gain. A pan outside -1..1 would take
  // the root of a negative number.
  const float gl = gain * std::sqrt(0.5f * (1 - pan)), gr = gain * std::sqrt(0.5f * (1 + pan));
  for (std::size_t i = 0; i < std::min(mono.size(), w.size()); ++i) {
    w.l[i] += mono[i] * gl;
    w.r[i] += mono[i] * gr;
  }
}

}  // namespace kc
