// korvalin-pace-floor SECONDS: the CPU time a program costs per pass when it does nothing but
// wake 60 times a second, as the game's pacer does. What a machine charges for a wake-up alone
// (on a virtual machine, tens of microseconds that move with the host's load), printed in
// milliseconds per pass: scripts/measure-window.sh shows it beside the game's own figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {
// Nanoseconds this thread has run, as the scheduler counts them (the figure the script reads
// for the game's threads).
double RunNs() {
  std::ifstream in("/proc/thread-self/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}
}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: korvalin-pace-floor SECONDS\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / 60);
  const int passes = seconds * 60;
  const double before = RunNs();
  auto next = Clock::now();
  for (int i = 0; i < passes; ++i) {
    next += period;
    std::this_thread::sleep_until(next);
  }
  std::printf("%.4f\n", (RunNs() - before) / 1e6 / passes);
  return 0;
}
