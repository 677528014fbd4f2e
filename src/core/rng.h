// The game's one uniform random generator, seeded once per run.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace korvalin {

// The 64-bit Mersenne Twister, written out so that its state reads and writes the same with
// every standard library: replays carry it between the desktop and the browser. Its numbers are
// std::mt19937_64's, and its text is the one libstdc++ gives that engine (the 312 words, then the
// position), which the replays recorded so far hold.
class Twister64 {
 public:
  static constexpr std::size_t kWords = 312;
  explicit Twister64(std::uint64_t seed = 5489u) { Seed(seed); }
  void Seed(std::uint64_t seed) {
    x_[0] = seed;
    for (std::size_t i = 1; i < kWords; ++i)
      x_[i] = 6364136223846793005u * (x_[i - 1] ^ (x_[i - 1] >> 62)) + i;
    p_ = kWords;
  }
  std::uint64_t operator()() {
    if (p_ >= kWords) Twist();
    std::uint64_t z = x_[p_++];
    z ^= (z >> 29) & 0x5555555555555555u;
    z ^= (z << 17) & 0x71D67FFFEDA60000u;
    z ^= (z << 37) & 0xFFF7EEE000000000u;
    return z ^ (z >> 43);
  }
  friend std::ostream& operator<<(std::ostream& out, const Twister64& e) {
    for (std::uint64_t w : e.x_) out << w << ' ';
    return out << e.p_;
  }
  // Leaves `e` as it was when the text is not such a state.
  friend std::istream& operator>>(std::istream& in, Twister64& e) {
    Twister64 read;
    for (std::uint64_t& w : read.x_) in >> w;
    in >> read.p_;
    if (in && read.p_ > kWords) in.setstate(std::ios::failbit);
    if (in) e = read;
    return in;
  }

 private:
  void Twist() {
    constexpr std::size_t m = 156;
    constexpr std::uint64_t upper = ~std::uint64_t{0} << 31, lower = ~upper;
    for (std::size_t k = 0; k < kWords; ++k) {
      const std::uint64_t y = (x_[k] & upper) | (x_[(k + 1) % kWords] & lower);
      x_[k] = x_[(k + m) % kWords] ^ (y >> 1) ^ ((y & 1) ? 0xB5026F5AA96619E9u : 0);
    }
    p_ = 0;
  }
  std::array<std::uint64_t, kWords> x_{};
  std::size_t p_ = kWords;
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) {
    engine_.Seed(seed);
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

  // The whole state as text (the engine's, then the draw count), and back. SetState leaves the
  // generator as it was when the text is not such a state.
  std::string State() const {
    std::ostringstream out;
    out << engine_ << ' ' << draws_;
    return out.str();
  }
  bool SetState(const std::string& text) {
    std::istringstream in(text);
    Twister64 engine;
    std::uint64_t draws = 0;
    if (!(in >> engine >> draws)) return false;
    engine_ = engine;
    draws_ = draws;
    return true;
  }

 private:
  Twister64 engine_;
  std::uint64_t draws_ = 0;
};

}  // namespace korvalin
