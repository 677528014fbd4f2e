// korvalin_bench: the cost of a frame and of the loads, as ratios to the copy of one
// 800 × 600 × 16-bit frame measured in the same run, with the budgets they must keep.
//
//   korvalin_bench [Google Benchmark options]     the benchmarks, then the summary
//   korvalin_bench --profile SCENE PASSES [BRICKS]   only runs passes, for callgrind or perf
//
// SCENE is busy (composed frames), rules (no drawing), hud (the head-up row) or sim (the
// simulator's busy demo play). Under callgrind only the passes are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "busy_scene.h"
#include "sim_runner.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVALIN_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define KORVALIN_COLLECT()
#endif

namespace korvalin::bench {
namespace {

constexpr std::size_t kFramePixels = 800 * 600;
constexpr int kSimPassesPerIteration = 60;  // one second of play
constexpr int kAgedMinutes = 10;

BusyPack& Pack() {
  static BusyPack pack(ContentDir());
  return pack;
}

// One started game per kind, shared by the benchmarks (the catalogue loads once).
BenchGame& SharedGame(bool draw) {
  static std::unique_ptr<BenchGame> games[2];
  auto& g = games[draw ? 1 : 0];
  if (!g) {
    g = std::make_unique<BenchGame>(Pack().dir(), draw);
    g->Start();
  }
  return *g;
}

SimRunner& Simulator() {
  static std::unique_ptr<SimRunner> sim;
  if (!sim) {
    sim = std::make_unique<SimRunner>(Pack().dir(), 1);
    std::ostringstream out, err;
    int line = 0;
    for (const char* cmd : {"start", "key F2"})
      if (sim->Execute(cmd, ++line, out, err) >= 0)
        throw std::runtime_error("the simulator did not start: " + err.str());
    sim->game.SoundOn = sim->game.MusicOn = true;
  }
  return *sim;
}

void RestoreBricks(korvalin::Game& g) {
  // Only the bricks: everything else goes on as the computer plays.
  for (int i = 0; i < g.BrickCount; ++i) g.Bricks[static_cast<std::size_t>(i)].Alive = kTrue;
}

void AllocationsPerPass(benchmark::State& st, std::uint64_t before) {
  st.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// ---- The floor: one frame copied with memcpy.
void FrameCopyFloor(benchmark::State& st) {
  std::vector<std::uint16_t> from(kFramePixels, 0x1234), to(kFramePixels);
  for (auto _ : st) {
    std::memcpy(to.data(), from.data(), kFramePixels * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * kFramePixels * 2));
}

// ---- One frame pass of the busy scene, composed into the back buffer or not drawn at all.
void Frame(benchmark::State& st, bool draw) {
  BenchGame& g = SharedGame(draw);
  const int bricks = static_cast<int>(st.range(0));
  std::uint64_t pass = 0;
  const std::uint64_t before = Allocations();
  for (auto _ : st) {
    g.Arm(bricks, pass++);
    g.Pass();
  }
  AllocationsPerPass(st, before);
}
void BusyFrame(benchmark::State& st) {
  Frame(st, true);
}
void RulesAlone(benchmark::State& st) {
  Frame(st, false);
}

// ---- The same frame after minutes of busy demo play with drawing: no state grows with time.
void AgedFrame(benchmark::State& st) {
  static std::map<long, std::unique_ptr<BenchGame>> games;
  auto& g = games[static_cast<long>(st.range(0))];
  if (!g) {
    g = std::make_unique<BenchGame>(Pack().dir(), true);
    g->Start();
    g->game.DemoMode = true;
    const long passes = st.range(0) * 60L * 60L;
    for (long i = 0; i < passes; ++i) {
      if (i % 3600 == 0) g->Arm(kMaxBricks, 0);  // a new minute of a busy level
      g->Pass();
    }
    g->game.DemoMode = false;
  }
  std::uint64_t pass = 0;
  const std::uint64_t before = Allocations();
  for (auto _ : st) {
    g->Arm(kMaxBricks, pass++);
    g->Pass();
  }
  AllocationsPerPass(st, before);
}

// ---- The head-up row: its texts as they stay, and a score that changes every frame.
void HudRow(benchmark::State& st) {
  BenchGame& g = SharedGame(true);
  g.Arm(kMaxBricks, 0);
  const bool changing = st.range(0) != 0;
  const std::uint64_t before = Allocations();
  for (auto _ : st) {
    if (changing) g.game.LevelPoints = (g.game.LevelPoints + 10) % 1000000;
    g.game.DrawHud();
  }
  g.game.LevelPoints = 0;
  AllocationsPerPass(st, before);
}

// ---- The simulator with drawing, the computer playing the busy level.
void SimulatorDemoPlay(benchmark::State& st) {
  SimRunner& sim = Simulator();
  std::ostringstream out, err;
  for (auto _ : st) {
    RestoreBricks(sim.game);
    if (sim.Execute("frames 60", 1, out, err) >= 0) st.SkipWithError("the simulated game ended");
  }
  st.SetItemsProcessed(st.iterations() * kSimPassesPerIteration);
}

// ---- Loads: the whole catalogue again, and one level without its fixed wait.
void LoadCatalogue(benchmark::State& st) {
  BenchGame& g = SharedGame(true);
  for (auto _ : st) {
    g.game.LoadSurfaces();
    g.game.SetColorKeys();
  }
}
void LoadLevel(benchmark::State& st) {
  BenchGame& g = SharedGame(true);
  for (auto _ : st) g.game.LoadLevel();  // the virtual clock takes the 2000 ms wait
  st.counters["bricks"] = g.game.BrickCount;
}

BENCHMARK(FrameCopyFloor);
BENCHMARK(BusyFrame)->ArgName("bricks")->Arg(0)->Arg(100)->Arg(200)->Arg(300);
BENCHMARK(RulesAlone)->ArgName("bricks")->Arg(300);
BENCHMARK(AgedFrame)->ArgName("minutes")->Arg(0)->Arg(kAgedMinutes);
BENCHMARK(HudRow)->ArgName("changing")->Arg(0)->Arg(1);
BENCHMARK(SimulatorDemoPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The summary: every figure as a ratio to the floor, and the budgets.
struct Figure {
  double cpu = 0, real = 0;  // seconds per iteration
  std::map<std::string, double> counters;
};

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions the median stands for the benchmark; without, the one run.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && !(r.run_type == Run::RT_Iteration && r.repetitions <= 1)) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
      Figure f;
      f.cpu = r.GetAdjustedCPUTime() / unit;
      f.real = r.GetAdjustedRealTime() / unit;
      for (const auto& [name, c] : r.counters) f.counters[name] = c.value;
      figures_[r.run_name.str()] = f;
    }
  }

  // Prints the summary; false when a budget measured in this run was missed.
  bool Summarise(std::ostream& out) const {
    const Figure* floor = Find("FrameCopyFloor");
    if (floor == nullptr || floor->cpu <= 0) {
      out << "\n(no floor measured: no summary)\n";
      return true;
    }
    bool ok = true;
    char line[256];
    out << "\nKorvalin: CPU time per iteration"
        << (repetitions_ ? ", medians of the repetitions" : "") << "; floor = memcpy of one "
        << "800 x 600 x 16-bit frame, measured in this run\n";
    std::snprintf(line, sizeof line, "  %-42s %10s\n", "floor (memcpy of one frame)",
                  Time(floor->cpu).c_str());
    out << line;
    auto ratioRow = [&](const char* what, const char* name, double budget) {
      const Figure* f = Find(name);
      if (f == nullptr) return;
      const double ratio = f->cpu / floor->cpu;
      std::string verdict;
      if (budget > 0) {
        const bool met = ratio <= budget;
        ok = ok && met;
        char b[64];
        std::snprintf(b, sizeof b, "budget <= %.1f x floor: %s", budget, met ? "met" : "MISSED");
        verdict = b;
      }
      const auto allocs = f->counters.find("allocs/pass");
      char a[32] = "";
      if (allocs != f->counters.end()) std::snprintf(a, sizeof a, "%6.2f allocs", allocs->second);
      std::snprintf(line, sizeof line, "  %-42s %10s %7.2f x floor %s  %s\n", what,
                    Time(f->cpu).c_str(), ratio, a, verdict.c_str());
      out << line;
    };
    ratioRow("busy frame, composed (300 bricks)", "BusyFrame/bricks:300", 6.0);
    ratioRow("rules alone (300 bricks, no drawing)", "RulesAlone/bricks:300", 0.5);
    ratioRow("head-up row, texts unchanged", "HudRow/changing:0", 0);
    ratioRow("head-up row, score changing every frame", "HudRow/changing:1", 0);

    // Growth with the bricks: each hundred costs about the same.
    const Figure* b[4] = {Find("BusyFrame/bricks:0"), Find("BusyFrame/bricks:100"),
                          Find("BusyFrame/bricks:200"), Find("BusyFrame/bricks:300")};
    if (b[0] && b[1] && b[2] && b[3]) {
      out << "  frame by bricks 0 / 100 / 200 / 300:";
      for (const Figure* f : b) {
        std::snprintf(line, sizeof line, " %.2f", f->cpu / floor->cpu);
        out << line;
      }
      out << " x floor\n  each further 100 bricks:";
      double first = 0, largest = 0;
      for (int i = 1; i < 4; ++i) {
        const double step = (b[i]->cpu - b[i - 1]->cpu) / floor->cpu;
        if (i == 1) first = step;
        largest = std::max(largest, step);
        std::snprintf(line, sizeof line, " %+.2f", step);
        out << line;
      }
      // Linear, allowing for the noise of a shared machine: no step above twice the mean step
      // plus a quarter of the floor (scripts/bench.sh --callgrind counts instructions exactly).
      const double mean = (b[3]->cpu - b[0]->cpu) / floor->cpu / 3;
      (void)first;
      const bool linear = largest <= 2 * std::max(mean, 0.0) + 0.25;
      ok = ok && linear;
      out << " x floor: " << (linear ? "linear" : "NOT LINEAR") << '\n';
    }
    if (const Figure* fresh = Find("AgedFrame/minutes:0"),
        *aged = Find("AgedFrame/minutes:" + std::to_string(kAgedMinutes));
        fresh && aged) {
      const double ratio = aged->cpu / fresh->cpu;
      const bool steady = ratio <= 1.15;
      ok = ok && steady;
      std::snprintf(line, sizeof line,
                    "  frame after %d minutes of play / fresh frame: %.2f (%s)\n", kAgedMinutes,
                    ratio, steady ? "no growth with time" : "GROWS WITH TIME");
      out << line;
    }
    if (const Figure* f = Find("SimulatorDemoPlay")) {
      const double perSecond = kSimPassesPerIteration / f->cpu;
      const bool met = perSecond >= 3000;
      ok = ok && met;
      std::snprintf(line, sizeof line,
                    "  %-42s %10.0f passes/s (%.2f x floor a pass), budget >= 3000: %s\n",
                    "simulator, busy demo play with drawing", perSecond,
                    f->cpu / kSimPassesPerIteration / floor->cpu, met ? "met" : "MISSED");
      out << line;
      std::snprintf(line, sizeof line, "  %-42s %10.1f s\n", "  an hour of play takes",
                    3600.0 * 60 / perSecond);
      out << line;
    }
    auto loadRow = [&](const char* what, const char* name, double budgetMs) {
      const Figure* f = Find(name);
      if (f == nullptr) return;
      std::string verdict;
      if (budgetMs > 0) {
        const bool met = f->real * 1000 <= budgetMs;
        ok = ok && met;
        verdict = std::string("budget <= ") + std::to_string(static_cast<int>(budgetMs)) +
                  " ms: " + (met ? "met" : "MISSED");
      }
      std::snprintf(line, sizeof line, "  %-42s %10s (wall clock) %s\n", what,
                    Time(f->real).c_str(), verdict.c_str());
      out << line;
    };
    loadRow("catalogue (246 files, keyed)", "LoadCatalogue/real_time", 150);
    loadRow("one level of 300 bricks, without its wait", "LoadLevel/real_time", 0);
    loadRow("computer's verdict, 15 virtual minutes",
            "VerdictFifteenMinutes/iterations:3/real_time", 2000);
    for (const auto& [what, name] :
         {std::pair{"editor: move 300 bricks and undo", "EditorMoveAll"},
          std::pair{"editor: live check of 300 bricks", "EditorLiveCheck"}})
      if (const Figure* f = Find(name)) {
        std::snprintf(line, sizeof line, "  %-42s %10s\n", what, Time(f->cpu).c_str());
        out << line;
      }
    out << (ok ? "Every budget measured here holds.\n" : "A BUDGET IS MISSED.\n");
    return ok;
  }

  void NoteRepetitions(bool on) { repetitions_ = on; }

 private:
  const Figure* Find(const std::string& name) const {
    auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }
  static std::string Time(double seconds) {
    char buf[32];
    if (seconds >= 1e-3)
      std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    else
      std::snprintf(buf, sizeof buf, "%.1f us", seconds * 1e6);
    return buf;
  }
  std::map<std::string, Figure> figures_;
  bool repetitions_ = false;
};

// Runs passes of one scene and nothing else; only the passes are counted under callgrind.
int Profile(const std::string& scene, long passes, int bricks) {
  std::ostringstream out, err;
  if (scene == "sim") {
    SimRunner& sim = Simulator();
    KORVALIN_COLLECT();
    for (long i = 0; i < passes; i += kSimPassesPerIteration) {
      RestoreBricks(sim.game);
      sim.Execute("frames 60", 1, out, err);
    }
    KORVALIN_COLLECT();
  } else if (scene == "busy" || scene == "rules" || scene == "hud") {
    BenchGame& g = SharedGame(scene != "rules");
    g.Arm(bricks, 0);
    g.Pass();  // the first frame after the load
    KORVALIN_COLLECT();
    for (long i = 0; i < passes; ++i) {
      if (scene == "hud") {
        g.game.DrawHud();
      } else {
        g.Arm(bricks, static_cast<std::uint64_t>(i));
        g.Pass();
      }
    }
    KORVALIN_COLLECT();
  } else {
    std::cerr << "korvalin_bench: unknown scene " << scene << " (busy, rules, hud, sim)\n";
    return 2;
  }
  std::cout << passes << " passes of " << scene << '\n';
  return 0;
}

}  // namespace
}  // namespace korvalin::bench

int main(int argc, char** argv) {
  using namespace korvalin::bench;
  CountSdlAllocations();
  try {
    if (argc >= 2 && std::strcmp(argv[1], "--profile") == 0) {
      if (argc != 4 && argc != 5) {
        std::cerr << "Usage: korvalin_bench --profile busy|rules|hud|sim PASSES [BRICKS]\n";
        return 2;
      }
      const long bricks = argc == 5 ? std::strtol(argv[4], nullptr, 10) : korvalin::kMaxBricks;
      return Profile(argv[2], std::strtol(argv[3], nullptr, 10),
                     static_cast<int>(std::clamp(bricks, 0L, long{korvalin::kMaxBricks})));
    }
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
      repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    SummaryReporter reporter;
    reporter.NoteRepetitions(repetitions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Summarise(std::cout) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korvalin_bench: " << e.what() << '\n';
    return 1;
  }
}
