// Where time comes from: a real clock in the window, a virtual one in the simulator and tests.
#pragma once

#include <cstdint>

namespace korvalin {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock started counting.
  virtual std::uint32_t NowMs() = 0;
  // A blocking wait: nothing else runs meanwhile.
  virtual void Sleep(std::uint32_t ms) = 0;
  // Called after every presented frame; holds the loop to 60 passes per second.
  virtual void FramePresented() = 0;
};

// Virtual time in thirds of a millisecond, so 60 frames make exactly 1000 ms.
class VirtualClock final : public Clock {
 public:
  std::uint32_t NowMs() override { return static_cast<std::uint32_t>(thirds_ / 3); }
  void Sleep(std::uint32_t ms) override { thirds_ += std::uint64_t{ms} * 3; }
  void FramePresented() override { thirds_ += 50; }
  void Advance(std::uint32_t ms) { Sleep(ms); }

 private:
  std::uint64_t thirds_ = 0;
};

}  // namespace korvalin
