// The game's one uniform random generator, seeded once per run.
#pragma once

#include <cstdint>
#include <random>

namespace korvalin {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // Uniform in [0, 1), 53 bits of the engine's output.
  double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // The integer part of r × count + first: a whole number from first to first + count − 1.
  std::int32_t Pick(std::int32_t count, std::int32_t first) {
    return static_cast<std::int32_t>(Next() * count) + first;
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace korvalin
