/*
 * Synthesises the music as loops from short tune descriptions. all_music renders the tunes in
 * parallel; for each, render writes bass, pad, arpeggio, bells and drums bar by bar into separate
 * buffers, adds the melody from compose_melody, then mixes the lot to stereo. Writer turns beats
 * into sample positions and scale degrees into MIDI notes for both. Positions and echoes wrap at
 * the end of the tune, so its tail sounds over its start. The random choices come from fixed seeds
 * in the tune table.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <future>

#include "image.hpp"
#include "sounds.hpp"

namespace kc {

namespace {

constexpr int kRate = 44100;

// Selects the bass pattern, the drum pattern and the speed of the arpeggio.
enum class Style { Drive, Groove, HalfTime, Bounce };

// Describes one tune. bars should be a multiple of 4, because the melody is written in four-bar
// phrases and leftover bars would have none. It should also be a multiple of the chord count, so
// that the loop restarts at the beginning of the progression. The seed drives the melody and, by
// being odd or even, picks the arpeggio pattern.
struct Tune {
  std::string path, title;
  double bpm;
  int bars;
  int root;                 // MIDI note of the key's tonic (bass octave)
  std::vector<int> scale;   // semitone steps of a seven-note mode
  std::vector<int> chords;  // scale degree of each bar of the progression (repeats)
  Style style;
  std::uint32_t seed;
  Osc lead = Osc::Square;
  float lead_duty = 0.5f;
  bool bells = false;
};

const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian{0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kLydian{0, 2, 4, 6, 7, 9, 11};

// One melody note; beat counts from the start of the tune, and len is in beats too.
struct Ev {
  double beat, len;
  float midi, vel;
};

// Keeps a reference to the tune, which must outlive the writer.
class Writer {
 public:
  Writer(const Tune& t, std::size_t frames) : tune_(t), frames_(frames) {}
  double beat_s() const { return 60.0 / tune_.bpm; }
  // Wraps past the end of the loop. The beat must not be negative, since the value becomes
  // unsigned before the modulo.
  std::size_t at(double beat) const {
    return static_cast<std::size_t>(std::llround(beat * beat_s() * kRate)) % frames_;
  }
  // Pitch of scale degree `deg` (may exceed the octave) above the key root plus `octave` octaves.
  float note(int deg, int octave) const {
    const int n = static_cast<int>(tune_.scale.size());
    // Rounds down for negative degrees as well. With seven notes, degree -3 gives o = -1 and d =
    // 4, the fifth note one octave lower; plain division would give 0 and a negative index into
    // the scale.
    const int o = (deg >= 0 ? deg / n : -((-deg + n - 1) / n));
    const int d = deg - o * n;
    return static_cast<float>(tune_.root + 12 * (octave + o) + tune_.scale[d]);
  }

 private:
  const Tune& tune_;
  std::size_t frames_;
};

struct Track {
  std::vector<float> buf;
  float gain, pan;
  float echo = 0;  // feedback amount of a dotted-eighth echo
};

// A melody made of motifs that repeat and answer each other over four-bar phrases.
std::vector<Ev> compose_melody(const Tune& t, const Writer& w) {
  // Each pair is a start and a length in sixteenths of a bar, so {6, 2} begins at beat 1.5 and
  // lasts half a beat.
  static const std::vector<std::pair<int, int>> rhythms[] = {
      {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
      {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}},
      {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
      {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
      {{0, 6}, {6, 2}, {8, 8}},
      {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}},
  };
  // One generator serves all motifs in a fixed order, so an added or moved draw changes the
  // melodies of existing seeds.
  Rng rng(t.seed);
  struct Motif {
    std::vector<std::pair<int, int>> rhythm;
    std::vector<int> steps;  // scale steps above the bar's chord root
  };
  auto make_motif = [&]() {
    Motif m;
    // The bound must equal the number of rhythms in the table above.
    m.rhythm = rhythms[rng.below(6)];
    // Starts on step 7, 9 or 11: root, third or fifth of the chord, one octave up. The 7 is taken
    // off again when the notes are written.
    int s = std::array<int, 3>{0, 2, 4}[static_cast<std::size_t>(rng.below(3))] + 7;
    for (const auto& step : m.rhythm) {
      const int pos = step.first;
      if (pos % 8 == 0) {
        // Strong beat: snap to the nearest chord tone.
        const int rel = ((s % 7) + 7) % 7;
        if (rel == 1 || rel == 3 || rel == 6) s += rng.uniform() < 0.5f ? -1 : 1;
      }
      m.steps.push_back(s);
      const int r = rng.below(10);
      // Moves up or down one step in 30 percent of cases each, and two steps in 20 percent each.
      s += r < 3 ? 1 : r < 6 ? -1 : r < 8 ? 2 : -2;
      // Stops the walk from drifting out of range. A strong beat may still lift 13 to 14 before
      // the next clamp.
      s = std::clamp(s, 4, 13);
    }
    return m;
  };
  std::vector<Ev> out;
  const int phrases = t.bars / 4;
  const Motif a1 = make_motif(), a2 = make_motif(), b1 = make_motif(), b2 = make_motif();
  for (int p = 0; p < phrases; ++p) {
    // The third phrase of each group of four uses the second pair of motifs, giving the form A A B
    // A.
    const bool b_part = (p % 4) == 2;
    const Motif& m1 = b_part ? b1 : a1;
    const Motif& m2 = b_part ? b2 : a2;
    for (int k = 0; k < 4; ++k) {
      const int bar = p * 4 + k;
      const int chord = t.chords[static_cast<std::size_t>(bar) % t.chords.size()];
      if (k == 3) {
        // Cadence: a held chord tone.
        const int step = (p == phrases - 1) ? 7 : (p % 2 ? 9 : 11);
        out.push_back({bar * 4.0, 1.0, w.note(chord + step - 7, 1), 0.9f});
        // Ends at beat 3.75, leaving a quarter beat of rest before the next phrase. Odd phrases
        // repeat the note, even ones rise by two scale steps.
        out.push_back({bar * 4.0 + 1, 2.75, w.note(chord + step - 7 + (p % 2 ? 0 : 2), 1), 0.85f});
        continue;
      }
      const Motif& m = (k == 1) ? m2 : m1;
      for (std::size_t i = 0; i < m.rhythm.size(); ++i) {
        int step = m.steps[i];
        if (k == 2 && i + 1 == m.rhythm.size()) step += 2;  // answer ends higher
        // Notes sound for 90 percent of their slot, which separates repeated pitches, and the
        // first of each bar is louder.
        out.push_back({bar * 4.0 + m.rhythm[i].first / 4.0, m.rhythm[i].second / 4.0 * 0.9,
                       w.note(chord + step - 7, 1), i == 0 ? 1.f : 0.8f});
      }
    }
  }
  return out;
}

Wave render(const Tune& t) {
  const double seconds = t.bars * 4 * 60.0 / t.bpm;
  // The loop length in samples; 16 bars at 112 bpm give 1512000. All track buffers and the output
  // share it, which the wrapping and mixing rely on.
  const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
  Writer w(t, frames);
  const double bs = w.beat_s();
  auto track = [&](float gain, float pan, float echo = 0) {
    return Track{std::vector<float>(frames, 0.f), gain, pan, echo};
  };
  Track bass = track(0.4f, 0), pad = track(0.2f, 0), arp = track(0.16f, -0.35f, 0.3f),
        lead = track(0.36f, 0.2f, 0.25f), kick = track(0.85f, 0), snare = track(0.5f, 0.1f),
        hat = track(0.16f, 0.4f), bell = track(0.14f, -0.2f, 0.35f);
  const int beats = t.bars * 4;
  for (int bar = 0; bar < t.bars; ++bar) {
    const int chord = t.chords[static_cast<std::size_t>(bar) % t.chords.size()];
    const double b0 = bar * 4.0;
    // The last bar of every eight gets a snare fill.
    const bool fill = bar % 8 == 7;
    // Bass line.
    std::vector<std::pair<double, int>> bass_steps;  // (beat offset, scale step)
    switch (t.style) {
      case Style::Drive:
        // Step 7 is the octave in a seven-note scale, so the bass jumps between root and octave.
        for (int i = 0; i < 8; ++i) bass_steps.push_back({i * 0.5, i % 2 ? 7 : 0});
        break;
      case Style::Groove:
        bass_steps = {{0, 0}, {0.75, 0}, {1.5, 4}, {2, 0}, {2.75, 7}, {3.5, 4}};
        break;
      case Style::HalfTime:
        bass_steps = {{0, 0}, {2.5, 4}, {3, 0}};
        break;
      case Style::Bounce:
        bass_steps = {{0, 0}, {1, 4}, {2, 7}, {3, 4}};
        break;
    }
    for (std::size_t i = 0; i < bass_steps.size(); ++i) {
      // A note lasts until the next one, and the last until the end of the bar. In Groove the note
      // at 0.75 has a slot of 0.75 beats and is held for 85 percent of it.
      const double next = i + 1 < bass_steps.size() ? bass_steps[i + 1].first : 4.0;
      const float m = w.note(chord + bass_steps[i].second, 0);
      Voice v{.osc = Osc::Saw,
              .f0 = midi_hz(m),
              .f1 = midi_hz(m),
              .vol = 1,
              .attack = 0.004f,
              .decay = 0.15f,
              .sustain = 0.6f,
              .release = 0.05f,
              .lp = 900,
              .lp_end = 300};
      render_voice(bass.buf, kRate, w.at(b0 + bass_steps[i].first),
                   static_cast<float>((next - bass_steps[i].first) * bs * 0.85), v, true);
      // Doubles each bass note with a sine an octave below.
      Voice sub{.osc = Osc::Sine,
                .f0 = midi_hz(m - 12),
                .f1 = midi_hz(m - 12),
                .vol = 0.6f,
                .attack = 0.004f,
                .decay = 0.1f,
                .sustain = 0.8f,
                .release = 0.05f};
      render_voice(bass.buf, kRate, w.at(b0 + bass_steps[i].first),
                   static_cast<float>((next - bass_steps[i].first) * bs * 0.85), sub, true);
    }
    // Pad chord held through the bar.
    for (int k = 0; k < 3; ++k) {
      // The third and fifth are taken an octave down while the root stays, so the root is the top
      // note of the chord.
      const float m = w.note(chord + k * 2, 1) - 12 + (k == 0 ? 12 : 0);
      // Two copies 0.16 semitones apart beat slowly against each other and thicken the sound.
      for (float det : {-0.08f, 0.08f}) {
        Voice v{.osc = Osc::Saw,
                .f0 = midi_hz(m + det),
                .f1 = midi_hz(m + det),
                .vol = 0.5f,
                .attack = 0.25f,
                .decay = 0.5f,
                .sustain = 0.7f,
                .release = 0.4f,
                .lp = 1400};
        render_voice(pad.buf, kRate, w.at(b0), static_cast<float>(4 * bs * 0.95), v, true);
      }
    }
    // Arpeggio in sixteenths over the chord.
    static const int up[] = {0, 2, 4, 7, 9, 7, 4, 2};
    // Both patterns hold eight scale steps. The -3 goes below the chord root, which note handles
    // by dropping an octave.
    static const int cascade[] = {7, 4, 2, 0, 4, 2, 0, -3};
    const int* pattern = (t.seed % 2) ? up : cascade;
    // HalfTime plays eight notes and goes through the pattern once per bar; the other styles play
    // sixteen and go through it twice.
    const int per_beat = t.style == Style::HalfTime ? 2 : 4;
    for (int i = 0; i < 4 * per_beat; ++i) {
      const float m = w.note(chord + pattern[i % 8], 2);
      Voice v{.osc = Osc::Square,
              .f0 = midi_hz(m),
              .f1 = midi_hz(m),
              .duty = 0.25f,
              .vol = 1,
              .attack = 0.002f,
              .decay = 0.08f,
              .sustain = 0.25f,
              .release = 0.05f,
              .lp = 4500};
      render_voice(arp.buf, kRate, w.at(b0 + static_cast<double>(i) / per_beat),
                   static_cast<float>(bs / per_beat * 0.7), v, true);
    }
    // Bells on the spacey pieces: one chime per beat, high.
    if (t.bells)
      for (int i = 0; i < 4; i += 2) {
        const float m = w.note(chord + (i == 0 ? 4 : 7), 3);
        Voice v{.osc = Osc::Sine,
                .f0 = midi_hz(m),
                .f1 = midi_hz(m),
                .vol = 1,
                .attack = 0.002f,
                .decay = 0.6f,
                .sustain = 0.f,
                .release = 0.3f};
        render_voice(bell.buf, kRate, w.at(b0 + i + 0.5), static_cast<float>(bs * 1.5), v, true);
        // Adds a quieter, shorter partial at 2.76 times the pitch. Not being a whole multiple, it
        // gives the metallic ring of a bell.
        v.f0 = v.f1 = midi_hz(m) * 2.76f;
        v.vol = 0.25f;
        v.decay = 0.25f;
        render_voice(bell.buf, kRate, w.at(b0 + i + 0.5), static_cast<float>(bs), v, true);
      }
    // Drums.
    auto do_kick = [&](double beat) {
      Voice v{.osc = Osc::Sine,
              .f0 = 160,
              .f1 = 42,
              .vol = 1,
              .attack = 0.001f,
              .decay = 0.22f,
              .sustain = 0.f,
              .release = 0.05f};
      render_voice(kick.buf, kRate, w.at(beat), 0.22f, v, true);
    };
    // Layers noise for the rattle with a short triangle tone for the body. The noise seed comes
    // from the beat, so hits on different sixteenths get different noise.
    auto do_snare = [&](double beat, float vol) {
      Voice n{.osc = Osc::Noise,
              .f0 = 44100,
              .f1 = 44100,
              .vol = vol,
              .attack = 0.001f,
              .decay = 0.16f,
              .sustain = 0.f,
              .release = 0.05f,
              .lp = 7000,
              .hp = 900,
              .seed = static_cast<std::uint32_t>(beat * 4) + 1};
      render_voice(snare.buf, kRate, w.at(beat), 0.16f, n, true);
      Voice b{.osc = Osc::Triangle,
              .f0 = 220,
              .f1 = 160,
              .vol = vol * 0.6f,
              .attack = 0.001f,
              .decay = 0.07f,
              .sustain = 0.f,
              .release = 0.02f};
      render_voice(snare.buf, kRate, w.at(beat), 0.07f, b, true);
    };
    auto do_hat = [&](double beat, bool open, float vol) {
      Voice n{.osc = Osc::Noise,
              .f0 = 44100,
              .f1 = 44100,
              .vol = vol,
              .attack = 0.001f,
              .decay = open ? 0.16f : 0.035f,
              .sustain = 0.f,
              .release = 0.02f,
              .hp = 7000,
              .seed = static_cast<std::uint32_t>(beat * 8) + 7};
      render_voice(hat.buf, kRate, w.at(beat), open ? 0.16f : 0.035f, n, true);
    };
    switch (t.style) {
      case Style::Drive:
        for (int i = 0; i < 4; ++i) do_kick(b0 + i);
        do_snare(b0 + 1, 1);
        do_snare(b0 + 3, 1);
        // Off-beat hats are open and louder, answering the kick on each beat.
        for (int i = 0; i < 8; ++i) do_hat(b0 + i * 0.5, i % 2 == 1, i % 2 ? 0.8f : 0.5f);
        break;
      case Style::Groove:
        do_kick(b0);
        do_kick(b0 + 1.75);
        do_kick(b0 + 2.5);
        do_snare(b0 + 1, 1);
        do_snare(b0 + 3, 1);
        for (int i = 0; i < 16; ++i) do_hat(b0 + i * 0.25, i == 14, i % 4 == 2 ? 0.9f : 0.45f);
        break;
      case Style::HalfTime:
        do_kick(b0);
        do_kick(b0 + 2.5);
        do_snare(b0 + 2, 1);
        for (int i = 0; i < 8; ++i) do_hat(b0 + i * 0.5, false, 0.5f);
        break;
      case Style::Bounce:
        do_kick(b0);
        do_kick(b0 + 2);
        do_kick(b0 + 2.5);
        do_snare(b0 + 1, 1);
        do_snare(b0 + 3, 1);
        // Delays every second hat by 0.165 beats, from 0.5 to 0.665, close to the two thirds of a
        // triplet swing.
        for (int i = 0; i < 8; ++i) do_hat(b0 + i * 0.5 + 0.5 * (i % 2 ? 0.33 : 0), false, 0.6f);
        break;
    }
    if (fill)
      for (int i = 0; i < 4; ++i) do_snare(b0 + 3 + i * 0.25, 0.4f + 0.15f * static_cast<float>(i));
  }
  (void)beats;
  // Lead melody.
  for (const Ev& e : compose_melody(t, w)) {
    Voice v{.osc = t.lead,
            .f0 = midi_hz(e.midi),
            .f1 = midi_hz(e.midi),
            .duty = t.lead_duty,
            .vol = e.vel,
            .attack = 0.01f,
            .decay = 0.12f,
            .sustain = 0.7f,
            .release = 0.08f,
            .vib_rate = 5.5f,
            .vib_depth = e.len > 0.9 ? 0.18f : 0.f,
            .lp = 3800};
    render_voice(lead.buf, kRate, w.at(e.beat), static_cast<float>(e.len * bs), v, true);
  }
  // Mix with looping echoes so that the end flows into the start.
  Wave out(kRate, seconds);
  // Sets both channels to exactly the length of the track buffers.
  out.l.resize(frames);
  out.r.resize(frames);
  // Three quarters of a beat; at 112 bpm that is 17719 samples.
  const auto delay = static_cast<std::size_t>(std::llround(0.75 * bs * kRate)) % frames;
  for (Track* tr : {&bass, &pad, &arp, &lead, &kick, &snare, &hat, &bell}) {
    if (tr->echo > 0) {
      std::vector<float> wet(frames, 0.f);
      for (int tap = 1; tap <= 3; ++tap) {
        // Each repeat is weaker by the same factor: an echo of 0.3 gives 0.3, 0.09 and 0.027.
        const float g = std::pow(tr->echo, static_cast<float>(tap));
        const std::size_t d = (delay * static_cast<std::size_t>(tap)) % frames;
        // Adding frames before subtracting keeps the unsigned index from going below zero, and the
        // modulo brings echoes of the last notes round to the start.
        for (std::size_t i = 0; i < frames; ++i) wet[i] += tr->buf[(i + frames - d) % frames] * g;
      }
      // Echoes bounce to the other side.
      mix_in(out, wet, tr->gain, -tr->pan - 0.3f);
    }
    mix_in(out, tr->buf, tr->gain, tr->pan);
  }
  // Done once on the finished mix, so the balance between the tracks is kept.
  normalize(out, -3);
  return out;
}

// The six piste files are the ones that Design assigns to levels in turn, so renaming or removing
// one also affects the level data.
std::vector<Tune> tunes() {
  return {
      {"musiques/intro.mp3",
       "Korvalin",
       112,
       16,
       38,
       kMinor,
       {0, 5, 2, 6},
       Style::Groove,
       11,
       Osc::Saw,
       0.5f,
       false},
      {"musiques/piste1.ogg",
       "Premier rebond",
       124,
       16,
       45,
       kMinor,
       {0, 5, 3, 4},
       Style::Drive,
       21,
       Osc::Square,
       0.5f,
       false},
      {"musiques/piste2.ogg",
       "Ciel clair",
       140,
       20,
       40,
       kMixolydian,
       {0, 6, 3, 0, 4},
       Style::Bounce,
       32,
       Osc::Square,
       0.25f,
       false},
      {"musiques/piste3.ogg",
       "Profondeurs",
       96,
       16,
       36,
       kDorian,
       {0, 3, 0, 6},
       Style::HalfTime,
       43,
       Osc::Triangle,
       0.5f,
       true},
      {"musiques/piste4.ogg",
       "Forge",
       150,
       24,
       42,
       kMinor,
       {0, 0, 5, 6, 3, 4},
       Style::Drive,
       54,
       Osc::Saw,
       0.5f,
       false},
      {"musiques/piste5.ogg",
       "Jardin",
       132,
       20,
       43,
       kMajor,
       {0, 3, 4, 0, 5},
       Style::Bounce,
       65,
       Osc::Square,
       0.5f,
       false},
      {"musiques/piste6.ogg",
       "Orbite",
       90,
       12,
       46,
       kLydian,
       {0, 1, 0, 5},
       Style::HalfTime,
       77,
       Osc::Sine,
       0.5f,
       true},
  };
}

}  // namespace

std::vector<Piece> all_music() {
  // The jobs hold references into this list, so it must stay unchanged until they finish. It is
  // declared before the futures, which are therefore destroyed first, and the destructor of a
  // future from std::async waits for its thread.
  const auto list = tunes();
  std::vector<std::future<Wave>> jobs;
  for (const auto& t : list)
    jobs.push_back(std::async(std::launch::async, [&t] { return render(t); }));
  std::vector<Piece> out;
  // Collects in list order, whichever job finishes first; get waits for the result and rethrows an
  // exception from the render.
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back({list[i].path, list[i].title, jobs[i].get()});
  return out;
}

}  // namespace kc
