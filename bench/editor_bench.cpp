// The level editor's costs: the computer's verdict on a level it cannot clear (the whole 15
// virtual minutes, drawing skipped), and the model's work on a level of 300 bricks.
#include <benchmark/benchmark.h>

#include "busy_scene.h"
#include "data/text_file.h"
#include "editor/document_check.h"
#include "editor/level_editor.h"
#include "editor/verdict.h"

namespace korvalin::bench {
namespace {

// The busy level of 300 bricks, its last brick out of reach so that it is never cleared.
LevelDocument BusyDocument() {
  std::vector<std::string> lines = SplitLines(BusyLevelText(kMaxBricks));
  LevelDocument doc = ReadLevelLines(lines, nullptr).doc;
  doc.bricks.back() = MakeBrick(-300, 100, 5);
  return doc;
}

void VerdictFifteenMinutes(benchmark::State& st) {
  const LevelDocument doc = BusyDocument();
  for (auto _ : st) {
    const Verdict v = JudgeLevel(doc, ContentDir(), std::nullopt);
    if (v.outcome != Verdict::Outcome::NotCleared) st.SkipWithError(v.Text().c_str());
  }
}

// Select all, move, undo: the commands a drag of the whole level runs.
void EditorMoveAll(benchmark::State& st) {
  LevelEditor e(BusyDocument());
  for (auto _ : st) {
    e.SelectAll();
    e.MoveSelection(1, 0);
    e.Undo();
  }
}

// The live check after an edit: the same checks as korvalin-levels on the level in memory.
void EditorLiveCheck(benchmark::State& st) {
  const LevelDocument doc = BusyDocument();
  CheckOptions options;
  options.contentFolders = {ContentDir()};
  for (auto _ : st) benchmark::DoNotOptimize(CheckDocument(doc, "niv00001.bri", options));
}

BENCHMARK(VerdictFifteenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(EditorMoveAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditorLiveCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalin::bench
