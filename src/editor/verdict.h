// The computer's verdict: the computer player plays a level in virtual time, without a window,
// and tells whether it clears it and in how much time of play.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/display.h"
#include "editor/level_document.h"

namespace korvalin {

// How one headless game on one level ended.
struct HeadlessPlayEnd {
  bool cleared = false;
  bool failed = false;  // the game stopped (a level it cannot load...)
  bool cancelled = false;
  double playMs = 0;         // virtual time of play until the level was cleared or time ran out
  std::uint64_t passes = 0;  // frame passes run
  std::int32_t score = 0, levelNumber = 0;  // the score shown, and the level the game is on
  std::int16_t lives = 0;
  std::vector<std::size_t> bricksLeft;  // 0-based, in file order; gear bricks never count
};

// The computer player on level `level` of `programFolder`, drawn on `display` (a
// DrawlessDisplay to skip the drawing), with as many balls as it needs, until the level is
// cleared or `limitMinutes` of virtual play are over. `progress` is called about once a virtual
// second with a fraction from 0 to 1 and stops the game when it returns false.
HeadlessPlayEnd PlayLevelHeadless(Display& display, const std::filesystem::path& programFolder,
                                  std::int32_t level, double limitMinutes, std::uint64_t seed,
                                  const std::function<bool(double)>& progress = {});

struct Verdict {
  enum class Outcome { Cleared, NotCleared, Failed, Cancelled };
  Outcome outcome = Outcome::Failed;
  double playMs = 0;
  double limitMinutes = 15;
  std::vector<std::size_t> bricksLeft;
  std::string failure;  // why the level could not be played
  // "effacé en 3 min 12 s de jeu", "pas effacé en 15 min de jeu : 3 briques restent"...
  std::string Text() const;
};

struct VerdictOptions {
  double limitMinutes = 15;
  std::uint64_t seed = 1;
};

// Plays `doc` as it stands: the game's content from `gameFolder`, the set's own pictures and
// music from `setFolder` first. Waits for the end; `progress` as above.
Verdict JudgeLevel(const LevelDocument& doc, const std::filesystem::path& gameFolder,
                   const std::optional<std::filesystem::path>& setFolder,
                   const VerdictOptions& options = {},
                   const std::function<bool(double)>& progress = {});

// The same in a background thread, for a window that goes on drawing meanwhile.
class VerdictJob {
 public:
  VerdictJob(LevelDocument doc, std::filesystem::path gameFolder,
             std::optional<std::filesystem::path> setFolder, VerdictOptions options = {});
  ~VerdictJob();  // cancels and waits
  VerdictJob(const VerdictJob&) = delete;
  VerdictJob& operator=(const VerdictJob&) = delete;

  double Progress() const { return progress_.load(); }  // 0 to 1
  bool Done() const { return done_.load(); }
  void Cancel() { cancel_.store(true); }
  // Valid once Done().
  const Verdict& Result() const { return result_; }

 private:
  std::atomic<double> progress_{0};
  std::atomic<bool> done_{false}, cancel_{false};
  Verdict result_;
  std::thread thread_;
};

}  // namespace korvalin
