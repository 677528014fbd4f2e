// The game's one uniform random generator, seeded once per run.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace korvalin {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) {
    engine_.seed(seed);
    draws_ = 0;
  }
  // Uniform in [0, 1), 53 bits of the engine's output.
  double Next() {
    ++draws_;
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
  }
  // The integer part of r × count + first: a whole number from first to first + count − 1.
  std::int32_t Pick(std::int32_t count, std::int32_t first) {
    return static_cast<std::int32_t>(Next() * count) + first;
  }
  // How many numbers were drawn since the generator was seeded.
  std::uint64_t Draws() const { return draws_; }

  // The whole state as text (the engine's own form, then the draw count), and back. SetState
  // leaves the generator as it was when the text is not such a state.
  std::string State() const {
    std::ostringstream out;
    out << engine_ << ' ' << draws_;
    return out.str();
  }
  bool SetState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 engine;
    std::uint64_t draws = 0;
    if (!(in >> engine >> draws)) return false;
    engine_ = engine;
    draws_ = draws;
    return true;
  }

 private:
  std::mt19937_64 engine_;
  std::uint64_t draws_ = 0;
};

}  // namespace korvalin
