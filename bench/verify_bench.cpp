// korvalin_verify_bench: what a verification costs the server, on one core.
//
//   TenMinuteGame    a game of 36 000 passes with the computer playing (recorded in-process
//                    first), verified from its bytes: the goal is under 0.2 s
//   GoldenReplays    the four golden replays one after the other: verifications per second
//
// Rates count the thread's CPU time, so a busy machine does not halve them. Google Benchmark
// options apply (--benchmark_repetitions=5 for medians).
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "server/support/recorded_games.h"
#include "server/support/replay_files.h"
#include "server/verify.h"

namespace korvalin::bench {
namespace {

constexpr long kTenMinutes = 36000;

server::VerifyOptions Options() {
  server::VerifyOptions o;
  o.content = KORVALIN_PROGRAM_DIR;
  o.gameVersion = KORVALIN_VERSION;
  return o;
}

// The computer plays ten minutes from the menu's start.
const std::string& TenMinuteGame() {
  static const std::string bytes = [] {
    testing::RecordedGames g(KORVALIN_PROGRAM_DIR);
    g.Start("Bench");
    g.Key(vk::F2);
    g.Frames(kTenMinutes);
    g.Stop();
    return g.games.empty() ? std::string() : g.games.back().bytes;
  }();
  return bytes;
}

void Verify(benchmark::State& state, const std::vector<std::string>& replays) {
  const server::VerifyOptions options = Options();
  std::uint64_t passes = 0;
  for (auto _ : state) {
    for (const std::string& bytes : replays) {
      const server::Outcome o = server::VerifyReplay(bytes, options);
      if (o.verdict.status != server::GameStatus::Verified) {
        state.SkipWithError(("not verified: " + o.verdict.reason).c_str());
        return;
      }
      passes += o.verdict.passes;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(replays.size()));
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}

void BM_TenMinuteGame(benchmark::State& state) {
  Verify(state, {TenMinuteGame()});
}
BENCHMARK(BM_TenMinuteGame)->Unit(benchmark::kMillisecond);

void BM_GoldenReplays(benchmark::State& state) {
  std::vector<std::string> replays;
  for (const auto& [file, figures] : testing::GoldenFigures())
    replays.push_back(testing::GoldenBytes(file));
  Verify(state, replays);
}
BENCHMARK(BM_GoldenReplays)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalin::bench

BENCHMARK_MAIN();
