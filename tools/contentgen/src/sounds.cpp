/*
 * Synthesizes the sound effects of the pack from oscillator and noise settings, without recorded
 * samples. Each effect allocates a silent mono buffer, layers one or more voices into it at chosen
 * start times, and passes it to a common last step that makes it stereo, fades the ends and sets
 * the level. Because that level is set at the end, the volumes inside an effect only balance its
 * voices against each other. Noise seeds are fixed numbers, and the effects share no changing
 * state, so they can be built in any order.
 */
#include <algorithm>
#include <cmath>

#include "sounds.hpp"

namespace kc {

namespace {

// Buffers, start times, voices and the finished wave all have to use this same rate, or pitch and
// timing would drift apart.
constexpr int kRate = 22050;

// Converts seconds to a sample index, dropping the fraction: 0.055 s is 1212.75 samples and gives
// 1212. The time must not be negative, since the result is unsigned.
std::size_t at(double s) {
  return static_cast<std::size_t>(s * kRate);
}

// Builds a stereo effect from a mono body, with a touch of width from a short echo.
Wave finish(std::vector<float> mono, float width = 0.15f, double echo = 0.011) {
  Wave w(kRate, static_cast<double>(mono.size()) / kRate);
  // The default echo of 0.011 s is a delay of 242 samples, too short to be heard as a separate
  // repeat.
  const auto d = at(echo);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // The test keeps the unsigned subtraction from wrapping around during the first d samples,
    // where there is no echo yet.
    const float e = i >= d ? mono[i - d] : 0;
    // Left gets the echo added, right gets it subtracted at half strength plus a second one at
    // twice the delay. With width 0.15 that is +0.15 on the left against -0.075 and +0.075 on the
    // right. Both sides read from mono, so echoes do not feed on each other.
    w.l[i] = mono[i] + e * width;
    w.r[i] = mono[i] - e * width * 0.5f + (i >= 2 * d ? mono[i - 2 * d] * width * 0.5f : 0);
  }
  fade_edges(w, 0.002, 0.02);
  // Comes after the echo and the fades because both can change the peak; done earlier, the result
  // could miss the -3 dB that the header promises.
  normalize(w, -3);
  return w;
}

// The length is fixed here, so each effect has to ask for enough time to hold its last voice and
// the echo.
std::vector<float> buf(double seconds) {
  return std::vector<float>(at(seconds), 0.f);
}

// A rising C major arpeggio over two octaves, followed by a run of short high sparkles that starts
// while the last notes still sound.
Wave super_sparkle() {
  auto b = buf(1.1);
  const float notes[] = {72, 76, 79, 84, 88, 91, 96};
  for (int i = 0; i < 7; ++i) {
    Voice v{.osc = Osc::Triangle,
            .f0 = midi_hz(notes[i]),
            .f1 = midi_hz(notes[i]),
            .vol = 0.5f,
            .attack = 0.002f,
            .decay = 0.25f,
            .sustain = 0.2f,
            .release = 0.35f};
    // Notes start every 0.055 s but are held for 0.12 s, so neighbours overlap and the run sounds
    // continuous.
    render_voice(b, kRate, at(i * 0.055), 0.12f, v);
    Voice s = v;
    s.osc = Osc::Sine;
    // Twelve semitones up is one octave, a quieter sine that brightens each triangle note.
    s.f0 = s.f1 = midi_hz(notes[i] + 12);
    s.vol = 0.25f;
    render_voice(b, kRate, at(i * 0.055), 0.12f, s);
  }
  for (int i = 0; i < 22; ++i) {
    // 7919 leaves 119 when divided by 2600, so the pitch climbs by 119 Hz a step: 2400, 2519, 2638
    // and so on up to 4899. With 22 steps the remainder does not wrap; a 23rd would drop back to
    // 2418.
    const float f = 2400.f + static_cast<float>((i * 7919) % 2600);
    Voice s{.osc = Osc::Sine,
            .f0 = f,
            .f1 = f * 1.02f,
            .vol = 0.18f,
            .attack = 0.001f,
            .decay = 0.05f,
            .sustain = 0.f,
            .release = 0.02f};
    render_voice(b, kRate, at(0.3 + i * 0.028), 0.05f, s);
  }
  return finish(b, 0.3f, 0.023);
}

// Three notes fall by a semitone each, and each also sags by 0.4 of a semitone while it sounds. A
// longer fourth note slides down two semitones with vibrato.
Wave penalty() {
  auto b = buf(1.0);
  const float notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    Voice v{.osc = Osc::Square,
            .f0 = midi_hz(notes[i]),
            .f1 = midi_hz(notes[i] - 0.4f),
            .duty = 0.5f,
            .vol = 0.4f,
            .attack = 0.005f,
            .decay = 0.1f,
            .sustain = 0.7f,
            .release = 0.05f,
            .lp = 2600};
    render_voice(b, kRate, at(i * 0.2), 0.17f, v);
  }
  Voice last{.osc = Osc::Square,
             .f0 = midi_hz(64),
             .f1 = midi_hz(62),
             .duty = 0.5f,
             .vol = 0.4f,
             .attack = 0.005f,
             .decay = 0.1f,
             .sustain = 0.8f,
             .release = 0.12f,
             .vib_rate = 7,
             .vib_depth = 0.35f,
             .lp = 2400};
  // Starts at 0.6 s because the three notes before it take 0.2 s each; a change to their spacing
  // has to be repeated here.
  render_voice(b, kRate, at(0.6), 0.3f, last);
  return finish(b);
}

Wave pickup() {
  auto b = buf(0.35);
  const float notes[] = {88, 95};
  for (int i = 0; i < 2; ++i) {
    Voice v{.osc = Osc::Triangle,
            .f0 = midi_hz(notes[i]),
            .f1 = midi_hz(notes[i]),
            .vol = 0.6f,
            .attack = 0.002f,
            .decay = 0.12f,
            .sustain = 0.3f,
            .release = 0.12f};
    render_voice(b, kRate, at(i * 0.07), 0.1f, v);
    // The triangle note is already rendered, so the same voice can be turned into a sine one
    // octave lower with the same envelope.
    v.osc = Osc::Sine;
    v.f0 = v.f1 = midi_hz(notes[i] - 12);
    v.vol = 0.4f;
    render_voice(b, kRate, at(i * 0.07), 0.1f, v);
  }
  return finish(b, 0.25f);
}

// Pitch and low-pass filter fall together, 700 to 140 Hz and 3000 to 600 Hz, so the tone gets
// duller as it drops. The noise layer adds a bright start and is over in about half the time.
Wave freeze() {
  auto b = buf(0.6);
  Voice v{.osc = Osc::Square,
          .f0 = 700,
          .f1 = 140,
          .duty = 0.25f,
          .vol = 0.45f,
          .attack = 0.003f,
          .decay = 0.4f,
          .sustain = 0.4f,
          .release = 0.08f,
          .vib_rate = 18,
          .vib_depth = 0.8f,
          .lp = 3000,
          .lp_end = 600};
  render_voice(b, kRate, 0, 0.48f, v);
  Voice n{.osc = Osc::Noise,
          .f0 = 9000,
          .f1 = 2000,
          .vol = 0.15f,
          .attack = 0.001f,
          .decay = 0.2f,
          .sustain = 0.f,
          .release = 0.05f,
          .hp = 2000,
          .seed = 5};
  render_voice(b, kRate, 0, 0.25f, n);
  return finish(b);
}

// Swapping the two end pitches is the only difference between the rising and the falling effect,
// which keeps them recognisable as a pair.
Wave sweep(bool up) {
  auto b = buf(0.5);
  const float lo = 180, hi = 900;
  Voice v{.osc = Osc::Square,
          .f0 = up ? lo : hi,
          .f1 = up ? hi : lo,
          .duty = 0.3f,
          .vol = 0.45f,
          .attack = 0.01f,
          .decay = 0.1f,
          .sustain = 0.85f,
          .release = 0.06f,
          .vib_rate = 14,
          .vib_depth = 0.5f,
          .lp = 3500};
  render_voice(b, kRate, 0, 0.42f, v);
  Voice o = v;
  o.osc = Osc::Triangle;
  // Doubling both ends puts the second layer an octave higher through the whole sweep, whichever
  // way it goes. All the other settings not changed here, filter included, come from the copy.
  o.f0 *= 2.0f;
  o.f1 *= 2.0f;
  o.vol = 0.25f;
  render_voice(b, kRate, 0, 0.42f, o);
  return finish(b, 0.2f);
}

// The slow attack and a low-pass filter opening from 500 to 6000 Hz make the noise seem to rush
// closer. A quiet sine rising under it gives the rush a direction.
Wave whoosh() {
  auto b = buf(0.45);
  Voice n{.osc = Osc::Noise,
          .f0 = 22050,
          .f1 = 22050,
          .vol = 0.8f,
          .attack = 0.15f,
          .decay = 0.1f,
          .sustain = 0.6f,
          .release = 0.12f,
          .lp = 500,
          .lp_end = 6000,
          .hp = 300,
          .seed = 9};
  render_voice(b, kRate, 0, 0.32f, n);
  Voice t{.osc = Osc::Sine,
          .f0 = 300,
          .f1 = 1400,
          .vol = 0.12f,
          .attack = 0.1f,
          .decay = 0.1f,
          .sustain = 0.5f,
          .release = 0.1f};
  render_voice(b, kRate, 0, 0.3f, t);
  return finish(b, 0.4f, 0.017);
}

// Three layers share the start: bright noise whose filter closes, a low rumble, and a sine
// dropping from 110 to 35 Hz for the impact. Their volumes add up to 2.6, which the float buffer
// can hold until finish brings the peak down.
Wave explosion() {
  auto b = buf(1.5);
  Voice n{.osc = Osc::Noise,
          .f0 = 22050,
          .f1 = 22050,
          .vol = 1.f,
          .attack = 0.002f,
          .decay = 1.1f,
          .sustain = 0.f,
          .release = 0.2f,
          .lp = 5000,
          .lp_end = 250,
          .seed = 13};
  render_voice(b, kRate, 0, 1.2f, n);
  Voice rumble{.osc = Osc::Noise,
               .f0 = 300,
               .f1 = 120,
               .vol = 0.7f,
               .attack = 0.01f,
               .decay = 1.2f,
               .sustain = 0.f,
               .release = 0.2f,
               .lp = 400,
               .seed = 14};
  render_voice(b, kRate, 0, 1.3f, rumble);
  Voice thump{.osc = Osc::Sine,
              .f0 = 110,
              .f1 = 35,
              .vol = 0.9f,
              .attack = 0.002f,
              .decay = 0.35f,
              .sustain = 0.f,
              .release = 0.1f};
  render_voice(b, kRate, 0, 0.4f, thump);
  return finish(b, 0.35f, 0.029);
}

Wave scale_up() {
  auto b = buf(0.62);
  // Semitones above the first note, forming a major scale that ends on the octave.
  const int steps[] = {0, 2, 4, 5, 7, 9, 11, 12};
  for (int i = 0; i < 8; ++i) {
    const float f = midi_hz(72.f + static_cast<float>(steps[i]));
    Voice v{.osc = Osc::Square,
            .f0 = f,
            .f1 = f,
            .duty = 0.25f,
            .vol = 0.35f,
            .attack = 0.002f,
            .decay = 0.05f,
            .sustain = 0.5f,
            .release = 0.04f,
            .lp = 5000};
    // Each note is held for 0.055 s in a step of 0.065 s, which leaves it just short of the next
    // and keeps the scale crisp.
    render_voice(b, kRate, at(i * 0.065), 0.055f, v);
  }
  return finish(b, 0.2f);
}

Wave fanfare() {
  auto b = buf(2.2);
  // Captures the buffer by reference, so each call layers a note into the same effect.
  auto brass = [&](float midi, double start, float dur, float vol) {
    Voice v{.osc = Osc::Saw,
            .f0 = midi_hz(midi),
            .f1 = midi_hz(midi),
            .vol = vol,
            .attack = 0.02f,
            .decay = 0.1f,
            .sustain = 0.75f,
            .release = 0.12f,
            .vib_rate = 5.5f,
            .vib_depth = 0.12f,
            .lp = 2200};
    render_voice(b, kRate, at(start), dur, v);
    // A second saw 0.4 percent higher, about 7 cents, beats slowly against the first and makes one
    // note sound like several players.
    v.f0 = v.f1 = midi_hz(midi) * 1.004f;
    render_voice(b, kRate, at(start), dur, v);
  };
  // Ta-ta-ta taaa, ta-taaa!
  brass(67, 0.0, 0.1f, 0.22f);
  brass(67, 0.14, 0.1f, 0.22f);
  brass(67, 0.28, 0.1f, 0.22f);
  brass(72, 0.42, 0.42f, 0.25f);
  brass(70, 0.9, 0.14f, 0.22f);
  brass(74, 1.06, 0.14f, 0.22f);
  // The final chord has four notes at once, so each is quieter than the single notes before it.
  for (float m : {72.f, 76.f, 79.f, 84.f}) brass(m, 1.22, 0.75f, 0.16f);
  // Noise hits mark the three repeated notes, the long note and the final chord. These times
  // repeat the starts given above and must be moved along with them.
  for (double s : {0.0, 0.14, 0.28, 0.42, 1.22}) {
    Voice sn{.osc = Osc::Noise,
             .f0 = 22050,
             .f1 = 22050,
             .vol = 0.25f,
             .attack = 0.001f,
             .decay = 0.1f,
             .sustain = 0.f,
             .release = 0.03f,
             .hp = 800,
             .seed = 17};
    render_voice(b, kRate, at(s), 0.1f, sn);
  }
  Voice boom{.osc = Osc::Sine,
             .f0 = 90,
             .f1 = 45,
             .vol = 0.6f,
             .attack = 0.002f,
             .decay = 0.3f,
             .sustain = 0.f,
             .release = 0.1f};
  render_voice(b, kRate, at(1.22), 0.3f, boom);
  return finish(b, 0.3f, 0.031);
}

Wave bounce() {
  auto b = buf(0.11);
  Voice v{.osc = Osc::Triangle,
          .f0 = 620,
          .f1 = 330,
          .vol = 0.8f,
          .attack = 0.001f,
          .decay = 0.08f,
          .sustain = 0.f,
          .release = 0.02f};
  render_voice(b, kRate, 0, 0.08f, v);
  // Starts an octave above the main tone, 1240 against 620 Hz, and lasts only 0.03 s, giving the
  // contact a sharp edge.
  Voice c{.osc = Osc::Sine,
          .f0 = 1240,
          .f1 = 900,
          .vol = 0.25f,
          .attack = 0.001f,
          .decay = 0.03f,
          .sustain = 0.f,
          .release = 0.01f};
  render_voice(b, kRate, 0, 0.03f, c);
  return finish(b, 0.1f);
}

Wave blip() {
  auto b = buf(0.07);
  Voice v{.osc = Osc::Square,
          .f0 = 1320,
          .f1 = 1320,
          .duty = 0.5f,
          .vol = 0.5f,
          .attack = 0.001f,
          .decay = 0.04f,
          .sustain = 0.3f,
          .release = 0.015f,
          .lp = 6000};
  render_voice(b, kRate, 0, 0.045f, v);
  return finish(b, 0.05f);
}

Wave lost() {
  auto b = buf(0.85);
  Voice v{.osc = Osc::Triangle,
          .f0 = 660,
          .f1 = 70,
          .vol = 0.8f,
          .attack = 0.005f,
          .decay = 0.6f,
          .sustain = 0.5f,
          .release = 0.1f,
          .vib_rate = 9,
          .vib_depth = 0.6f};
  render_voice(b, kRate, 0, 0.72f, v);
  // Follows the same fall and vibrato as the triangle, so the two stay in tune; the square wave
  // only adds a filtered, rougher edge.
  Voice s = v;
  s.osc = Osc::Square;
  s.duty = 0.5f;
  s.vol = 0.2f;
  s.lp = 1500;
  render_voice(b, kRate, 0, 0.72f, s);
  return finish(b);
}

// A noise burst of 0.03 s makes the contact, and a low sine that lasts a little longer gives it a
// hollow body.
Wave knock() {
  auto b = buf(0.1);
  Voice n{.osc = Osc::Noise,
          .f0 = 22050,
          .f1 = 22050,
          .vol = 0.6f,
          .attack = 0.0005f,
          .decay = 0.03f,
          .sustain = 0.f,
          .release = 0.02f,
          .lp = 2500,
          .seed = 21};
  render_voice(b, kRate, 0, 0.03f, n);
  Voice body{.osc = Osc::Sine,
             .f0 = 260,
             .f1 = 190,
             .vol = 0.9f,
             .attack = 0.0005f,
             .decay = 0.07f,
             .sustain = 0.f,
             .release = 0.02f};
  render_voice(b, kRate, 0, 0.07f, body);
  return finish(b, 0.1f);
}

Wave ping() {
  auto b = buf(0.45);
  // Inharmonic partials of a struck metal plate.
  const float parts[][2] = {{1850, 0.5f}, {2920, 0.3f}, {4130, 0.2f}, {5370, 0.12f}};
  for (const auto& p : parts) {
    Voice v{.osc = Osc::Sine,
            .f0 = p[0],
            .f1 = p[0] * 0.995f,
            .vol = p[1],
            .attack = 0.0005f,
            .decay = 0.35f,
            .sustain = 0.f,
            .release = 0.05f};
    render_voice(b, kRate, 0, 0.38f, v);
  }
  Voice crack{.osc = Osc::Noise,
              .f0 = 22050,
              .f1 = 22050,
              .vol = 0.7f,
              .attack = 0.0003f,
              .decay = 0.02f,
              .sustain = 0.f,
              .release = 0.01f,
              .hp = 3000,
              .seed = 23};
  render_voice(b, kRate, 0, 0.02f, crack);
  return finish(b, 0.2f);
}

// A falling square wave carries the weight, a nearly steady sine the ring, and a very short noise
// burst the strike.
Wave clank() {
  auto b = buf(0.16);
  Voice v{.osc = Osc::Square,
          .f0 = 330,
          .f1 = 250,
          .duty = 0.35f,
          .vol = 0.45f,
          .attack = 0.0005f,
          .decay = 0.1f,
          .sustain = 0.f,
          .release = 0.03f,
          .lp = 3000};
  render_voice(b, kRate, 0, 0.11f, v);
  Voice m{.osc = Osc::Sine,
          .f0 = 1480,
          .f1 = 1460,
          .vol = 0.3f,
          .attack = 0.0005f,
          .decay = 0.1f,
          .sustain = 0.f,
          .release = 0.03f};
  render_voice(b, kRate, 0, 0.11f, m);
  Voice n{.osc = Osc::Noise,
          .f0 = 22050,
          .f1 = 22050,
          .vol = 0.4f,
          .attack = 0.0005f,
          .decay = 0.025f,
          .sustain = 0.f,
          .release = 0.01f,
          .hp = 1500,
          .seed = 29};
  render_voice(b, kRate, 0, 0.025f, n);
  return finish(b, 0.1f);
}

Wave game_over_jingle() {
  auto b = buf(2.0);
  // Pairs of MIDI note and length in seconds. Only the last note is longer than 0.5 s, and that is
  // what gives it vibrato below.
  const std::pair<float, float> melody[] = {
      {76, 0.22f}, {74, 0.22f}, {72, 0.22f}, {71, 0.22f}, {69, 0.8f}};
  double t = 0;
  for (const auto& [m, d] : melody) {
    Voice v{.osc = Osc::Square,
            .f0 = midi_hz(m),
            .f1 = midi_hz(m),
            .duty = 0.5f,
            .vol = 0.3f,
            .attack = 0.01f,
            .decay = 0.15f,
            .sustain = 0.6f,
            .release = 0.15f,
            .vib_rate = 5,
            .vib_depth = d > 0.5f ? 0.25f : 0.f,
            .lp = 2500};
    // Sounding for 0.9 of its length separates a note from the next, while t advances by the full
    // length to keep the beat.
    render_voice(b, kRate, at(t), d * 0.9f, v);
    t += d;
  }
  const float bass[] = {45, 43, 41, 40};
  for (int i = 0; i < 4; ++i) {
    Voice v{.osc = Osc::Triangle,
            .f0 = midi_hz(bass[i]),
            .f1 = midi_hz(bass[i]),
            .vol = 0.5f,
            .attack = 0.01f,
            .decay = 0.1f,
            .sustain = 0.8f,
            .release = 0.1f};
    // The step of 0.22 s matches the short melody notes. The bass does not read the melody table,
    // so a new tempo has to be entered here too.
    render_voice(b, kRate, at(i * 0.22), 0.2f, v);
  }
  Voice root{.osc = Osc::Triangle,
             .f0 = midi_hz(33),
             .f1 = midi_hz(33),
             .vol = 0.6f,
             .attack = 0.01f,
             .decay = 0.2f,
             .sustain = 0.7f,
             .release = 0.3f};
  // Four steps of 0.22 s make 0.88 s, the moment when the long last melody note begins.
  render_voice(b, kRate, at(0.88), 0.75f, root);
  return finish(b, 0.25f, 0.027);
}

Wave leave() {
  auto b = buf(0.65);
  Voice a{.osc = Osc::Square,
          .f0 = midi_hz(72),
          .f1 = midi_hz(72),
          .duty = 0.25f,
          .vol = 0.35f,
          .attack = 0.002f,
          .decay = 0.08f,
          .sustain = 0.5f,
          .release = 0.05f,
          .lp = 4000};
  render_voice(b, kRate, 0, 0.12f, a);
  // The second note reuses the voice seven semitones lower, a falling fifth.
  a.f0 = a.f1 = midi_hz(65);
  render_voice(b, kRate, at(0.14), 0.12f, a);
  Voice down{.osc = Osc::Noise,
             .f0 = 22050,
             .f1 = 22050,
             .vol = 0.35f,
             .attack = 0.05f,
             .decay = 0.2f,
             .sustain = 0.3f,
             .release = 0.1f,
             .lp = 4000,
             .lp_end = 300,
             .seed = 31};
  // The noise and the sine start together after the two notes and sink side by side, one by its
  // filter and the other by its pitch.
  render_voice(b, kRate, at(0.28), 0.25f, down);
  Voice tone{.osc = Osc::Sine,
             .f0 = 500,
             .f1 = 120,
             .vol = 0.3f,
             .attack = 0.01f,
             .decay = 0.2f,
             .sustain = 0.4f,
             .release = 0.1f};
  render_voice(b, kRate, at(0.28), 0.25f, tone);
  return finish(b, 0.3f);
}

}  // namespace

// Synthesizes the whole set again on each call, so a caller should keep the result. The paths mix
// upper and lower case, which matters on a case-sensitive file system.
std::vector<Sound> all_sounds() {
  return {{"sons/super.wav", super_sparkle()},  {"sons/vie.wav", penalty()},
          {"sons/bonus.wav", pickup()},         {"sons/pause.wav", freeze()},
          {"sons/grand.wav", sweep(true)},      {"sons/petit.wav", sweep(false)},
          {"sons/fast.wav", whoosh()},          {"sons/explose.wav", explosion()},
          {"sons/gamme.wav", scale_up()},       {"sons/suivant.wav", fanfare()},
          {"sons/PALETTE.WAV", bounce()},       {"sons/BLIP.WAV", blip()},
          {"sons/PERDUE.WAV", lost()},          {"sons/DUR.WAV", knock()},
          {"sons/CRACK.WAV", ping()},           {"sons/tir.wav", clank()},
          {"sons/fin.wav", game_over_jingle()}, {"sons/abandon.wav", leave()}};
}

}  // namespace kc
