// Where time comes from: the game's own clock, the same in the window, the simulator and tests.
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

// Holds the loop to real time in the window; the game's time never comes from it.
class Pacer {
 public:
  virtual ~Pacer() = default;
  // A frame was presented: wait until the next one is due.
  virtual void Frame() = 0;
  // A fixed wait of the game: wait that long.
  virtual void Wait(std::uint32_t ms) = 0;
};

// The game's time, in thirds of a millisecond so 60 frames make exactly 1000 ms: it advances by
// 1000/60 ms per presented frame and by the length of each fixed wait, never by itself. In the
// window a pacer makes the waits real; a stall of the machine then pauses the game instead of
// firing its timers late.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(Pacer* pacer = nullptr) : pacer_(pacer) {}
  std::uint32_t NowMs() override { return static_cast<std::uint32_t>(thirds_ / 3); }
  void Sleep(std::uint32_t ms) override {
    thirds_ += std::uint64_t{ms} * 3;
    if (pacer_ != nullptr) pacer_->Wait(ms);
  }
  void FramePresented() override {
    thirds_ += 50;
    if (pacer_ != nullptr) pacer_->Frame();
  }
  // Time that passed outside the game's loop (the menu window); never paced.
  void Advance(std::uint32_t ms) { thirds_ += std::uint64_t{ms} * 3; }
  // The exact time, for a replay's start.
  std::uint64_t Thirds() const { return thirds_; }
  void SetThirds(std::uint64_t thirds) { thirds_ = thirds; }
  void SetPacer(Pacer* pacer) { pacer_ = pacer; }

 private:
  std::uint64_t thirds_ = 0;
  Pacer* pacer_ = nullptr;
};

}  // namespace korvalin
