// korvalin-soak: long runs of the real game code in virtual time, checking the game state after
// every frame pass.
//
//   korvalin-soak [--data DIR] [--seed N] [--minutes M | --hours H | --ci]
//                 [--levels [MINUTES] | --level N] [--known-uncleared N,N...]
//
// The default run lets the computer player play for the given virtual time while a scripted
// visitor switches sound and music, pauses, starts new games on any of the levels, turns random
// levels on and off and now and then serves and steers by hand. `--ci` is 30 virtual minutes
// with a check that memory stays flat. `--levels` instead plays every shipped level once with
// the computer player and fails when one is not cleared within MINUTES (default 15) of virtual
// time; `--level N` plays level N alone. `--known-uncleared 6,13` names levels awaiting a
// content fix: the check then fails when one of them is cleared or another is not. Exit status: 0
// when every check held, 1 otherwise.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/text_file.h"
#include "sim_runner.h"

namespace fs = std::filesystem;

namespace korvalin {
namespace {

constexpr std::int32_t kLastLevel = 27;
constexpr std::uint64_t kPassesPerMinute = 60 * 60;

// Resident memory of this process now and at its peak, in kB.
struct Memory {
  long rssKb = 0, peakKb = 0;
};
Memory ReadMemory() {
  Memory m;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmRSS:")) m.rssKb = std::atol(line.c_str() + 6);
    if (line.starts_with("VmHWM:")) m.peakKb = std::atol(line.c_str() + 6);
  }
  return m;
}

// A program folder of the soak's own: the pack's folders linked in, the background folder
// linked file by file so the colour backgrounds are written here, the high scores kept here.
class ScratchFolder {
 public:
  explicit ScratchFolder(const fs::path& pack) {
    dir_ = fs::temp_directory_path() / ("korvalin-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(pack)) {
      if (!entry.is_directory()) continue;
      const fs::path target = dir_ / entry.path().filename();
      std::string lower = entry.path().filename().string();
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == "fonds") {
        fs::create_directories(target);
        for (const auto& f : fs::directory_iterator(entry.path()))
          fs::create_symlink(f.path(), target / f.path().filename());
      } else {
        fs::create_directory_symlink(fs::absolute(entry.path()), target);
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

std::int32_t ShippedLevels(const fs::path& pack) {
  std::int32_t n = 0;
  while (n < 99999) {
    char name[32];
    std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", n + 1);
    if (!fs::exists(pack / name)) break;
    ++n;
  }
  return n;
}

// The scores of a top-10 file, best first.
std::vector<std::int64_t> FileScores(const fs::path& file) {
  std::vector<std::int64_t> scores;
  const auto lines = ReadTextLines(file);
  if (!lines) return scores;
  for (const std::string& l : *lines)
    scores.push_back(std::strtoll(l.substr(0, 15).c_str(), nullptr, 10));
  return scores;
}

class Soak {
 public:
  Soak(const fs::path& folder, std::uint64_t seed)
      : folder_(folder), sim_(folder, seed), rng_(seed) {
    // The soak never looks at pictures: nothing is kept or recorded beyond the back buffer.
    sim_.display.KeepPresentedFrame(false);
    sim_.display.RecordDraws(false);
  }

  // Runs `minutes` of virtual time; false on the first broken invariant.
  bool Run(double minutes, bool checkMemory);

 private:
  Game& g() { return sim_.game; }
  bool Command(const std::string& line);
  bool Pass();
  bool Check();
  [[noreturn]] static void Fail(const std::string& why);
  void Visit();
  void StartGameOnLevel();
  bool InputSettled() { return sim_.input.pending.empty() && g().pendingInput.empty(); }
  std::uint32_t Seconds(int from, int to) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<int>(from, to)(rng_)) * 1000;
  }

  fs::path folder_;
  SimRunner sim_;
  std::mt19937_64 rng_;
  std::ostringstream out_, err_;
  int line_ = 0;

  // What the last pass left.
  bool wasLoaded_ = false, wasGameOver_ = false, wasSaved_ = false, extraBallFalling_ = false,
       clearedThisPass_ = false;
  std::int32_t wasLevel_ = 0;
  // The visitor's plan.
  std::uint32_t nextVisitMs_ = 0, resumeMs_ = 0;
  bool pausedByUs_ = false, handPlay_ = false, gameOverPlanned_ = false;
  std::uint32_t escapeAtMs_ = 0;
  std::int32_t pendingLevel_ = 0;

 public:
  // Figures.
  std::uint64_t passes = 0, cleared = 0, games = 1, gameOvers = 0;
  std::set<std::int32_t> levelsPlayed, levelsCleared;
  std::vector<std::int64_t> results;  // every finished game's score
  Memory afterWarmUp, atEnd;
  std::int16_t maxServeDx = 0;
  double VirtualHours() { return sim_.clock.NowMs() / 3.6e6; }
  std::string failure;
};

[[noreturn]] void Soak::Fail(const std::string& why) {
  throw std::runtime_error(why);
}

bool Soak::Command(const std::string& line) {
  const int status = sim_.Execute(line, ++line_, out_, err_);
  if (status >= 0)
    Fail("\"" + line + "\" ended the game with status " + std::to_string(status) + ": " +
         err_.str());
  return true;
}

void Soak::StartGameOnLevel() {
  // A new game from the keyboard, then a level of the visitor's choice instead of level 1.
  Command("key F7");
  ++games;
  pendingLevel_ = std::uniform_int_distribution<std::int32_t>(1, kLastLevel)(rng_);
}

// One scripted visitor action, now and then.
void Soak::Visit() {
  const std::uint32_t now = sim_.clock.NowMs();
  // Keys still on their way act first: the state they will change is not settled yet.
  if (!InputSettled()) return;
  if (pausedByUs_) {
    if (now < resumeMs_) return;
    pausedByUs_ = false;
    if (g().Paused && g().GameOver == kFalse) Command("key F6");
    return;
  }
  if (handPlay_) {
    // Steering by hand: the mouse follows the ball, a little late, or the arrows do.
    if (g().BallHeld == kTrue && g().GameOver == kFalse) Command("click");
    if (g().ControlMode == "Souris") {
      Command("mouse " + std::to_string(g().Ball.X - 30 + static_cast<int>(rng_() % 40)));
    } else {
      Command(g().Ball.X < g().Paddle.X + 20 ? "keydown Left" : "keydown Right");
    }
    if (now >= resumeMs_ || g().GameOver == kTrue) {
      handPlay_ = false;
      if (g().ControlMode == "Clavier") Command("keyup Left"), Command("keyup Right");
      if (g().GameOver == kFalse && !g().Paused) Command("key F2");  // the computer again
    }
    return;
  }
  if (g().GameOver == kTrue) {
    // Escape starts a new game once the table is saved, a few seconds on; a computer game
    // may instead wait for the idle timer to start the next one.
    if (!gameOverPlanned_) {
      gameOverPlanned_ = true;
      escapeAtMs_ = !g().DemoMode || rng_() % 2 ? now + Seconds(1, 10) : 0;
    }
    if (escapeAtMs_ != 0 && now >= escapeAtMs_ && g().HighScoreSaved) {
      escapeAtMs_ = 0;
      Command("key Escape");
      Command("key F2");
    }
    return;
  }
  gameOverPlanned_ = false;
  // Any key but the switches ends a computer game: the computer takes over again.
  if (!g().DemoMode && !g().Paused && pendingLevel_ == 0 && InputSettled()) Command("key F2");
  if (now < nextVisitMs_) return;
  nextVisitMs_ = now + Seconds(5, 60);
  // Switches often, disruptions now and then, so that levels get played to their end.
  switch (rng_() % 16) {
    case 0:
    case 1:
      Command("key F4");  // sound effects
      break;
    case 2:
    case 3:
      Command("key F5");  // music
      break;
    case 4:
    case 5:
      if (g().Paused) break;
      Command("key F6");  // the options screen, for a while, switching things meanwhile
      if (rng_() % 2) Command("key F4");
      if (rng_() % 2) Command("key F5");
      pausedByUs_ = true;
      resumeMs_ = now + Seconds(1, 20);
      break;
    case 6:
      if (!g().Paused) StartGameOnLevel();
      break;
    case 7:
      Command(std::string("set RandomLevels ") + (g().RandomLevels ? "false" : "true"));
      break;
    case 8:
      Command("key F10");
      break;
    case 9:
      // A hand game: F7 leaves the computer's game; serve and steer for a while.
      if (g().Paused) break;
      Command("key F7");
      ++games;
      if (rng_() % 2) Command("key F3");
      Command("click");
      handPlay_ = true;
      resumeMs_ = now + Seconds(5, 60);
      break;
    case 10:
      // The last ball: the next one lost ends the game and enters the table.
      Command("set Lives 0");
      break;
    default:
      // Nothing this time: the computer plays on undisturbed.
      break;
  }
}

bool Soak::Pass() {
  const std::uint32_t before = sim_.clock.NowMs();
  if (!g().RunPass()) Fail("the game ended with status " + std::to_string(g().exitStatus));
  ++passes;
  const std::uint32_t took = sim_.clock.NowMs() - before;
  // A new game started by a key takes effect in the next pass: put it on the chosen level.
  if (pendingLevel_ != 0 && g().restartRequested) {
    g().LevelNumber = pendingLevel_;
    pendingLevel_ = 0;
    Command("key F2");  // and hand it to the computer
  }
  // A cleared level waits four seconds in the pass that leaves it.
  clearedThisPass_ = wasLoaded_ && !g().LevelLoaded && took >= 4000 && g().GameOver == kFalse;
  if (clearedThisPass_) {
    ++cleared;
    levelsCleared.insert(wasLevel_);
  }
  if (g().LevelLoaded) levelsPlayed.insert(g().LevelNumber);
  if (!wasSaved_ && g().HighScoreSaved) {
    ++gameOvers;
    results.push_back(g().Score);
  }
  if (wasGameOver_ && g().GameOver == kFalse) ++games;
  return Check();
}

bool Soak::Check() {
  Game& s = g();
  auto need = [](bool ok, const std::string& what) {
    if (!ok) Fail(what);
  };
  // The level change banks the score and then starts the next level's set-up, which clears
  // Score; the next pass's head-up row sums it again. That one pass is let through.
  need(clearedThisPass_ || std::int64_t{s.Score} == std::int64_t{s.LevelPoints} + s.BankedPoints,
       "Score " + std::to_string(s.Score) + " is not LevelPoints " + std::to_string(s.LevelPoints) +
           " + BankedPoints " + std::to_string(s.BankedPoints));
  need(s.GameOver == kTrue || s.GameOver == kFalse, "GameOver is neither -1 nor 0");
  need(s.BallHeld == kTrue || s.BallHeld == kFalse, "BallHeld is neither -1 nor 0");
  need(s.QuitRequested == kFalse, "QuitRequested set without Escape");
  // GameOver comes with the last ball; an extra ball caught later in that same pass may follow.
  if (!wasGameOver_ && s.GameOver == kTrue)
    need(s.Lives < 0 || (extraBallFalling_ && !s.Capsule(CapsuleKind::ExtraBall).Active),
         "GameOver with " + std::to_string(s.Lives) + " lives");
  need(!(wasGameOver_ && s.GameOver == kTrue) || s.Paused, "not paused during a game over");
  need(s.Lives >= -3 && s.Lives <= 1000, "Lives out of bounds: " + std::to_string(s.Lives));
  need(s.LevelNumber >= 1 && s.LevelNumber <= kLastLevel,
       "LevelNumber out of bounds: " + std::to_string(s.LevelNumber));
  need(s.BrickCount >= 0 && s.BrickCount <= kMaxBricks, "BrickCount out of bounds");
  for (std::int32_t i = 0; i < s.BrickCount; ++i)
    need(s.Bricks[i].Alive == kTrue || s.Bricks[i].Alive == kFalse, "a brick half alive");
  need(s.Paddle.Width == 45 || s.Paddle.Width == 75,
       "paddle width " + std::to_string(s.Paddle.Width));
  if (!s.DemoMode && !s.Paused && s.LevelLoaded && s.GameOver == kFalse)
    need(s.Paddle.X >= 18 && s.Paddle.X + s.Paddle.Width <= s.ScreenWidth - 20,
         "paddle off its track at x " + std::to_string(s.Paddle.X));
  // The ball moves at most one step past the walls before it turns. Kept on purpose in the
  // rules: the computer lines the paddle up with the ball after the paddle step has clamped it,
  // so a ball put back on that paddle outside the step (level change, new game, idle timer)
  // can start up to half a paddle further right.
  const std::int64_t step =
      std::max<std::int64_t>(std::abs(s.BallStartDx), std::abs(s.BallStartDy));
  need(s.Ball.X >= -step && s.Ball.X + s.Ball.Width <= s.ScreenWidth + step + s.Paddle.Width / 2 &&
           s.Ball.Y >= -step && s.Ball.Y <= s.ScreenHeight + step,
       "ball out of the screen at (" + std::to_string(s.Ball.X) + ", " + std::to_string(s.Ball.Y) +
           ")");
  need(s.BallStartDx >= 0 && s.BallStartDy == 6,
       "serve speed out of bounds: " + std::to_string(s.BallStartDx) + ", " +
           std::to_string(s.BallStartDy));
  for (const CapsuleSlot& c : s.Capsules)
    if (c.Active)
      need(c.Y >= -100 && c.Y <= s.ScreenHeight + 100 && c.X >= -100 && c.X <= s.ScreenWidth + 100,
           "a capsule off the screen");
  need(s.HighScoreCount >= 0 && s.HighScoreCount <= 10, "HighScoreCount out of bounds");
  need(s.HazardY <= s.ScreenHeight + 100 && s.VisitorY <= s.ScreenHeight + 100,
       "the hazard or the visitor fell off the screen");

  // A save just happened: the file is the ten best of every game so far, nothing lost.
  if (!wasSaved_ && s.HighScoreSaved) {
    std::vector<std::int64_t> best = results;
    std::sort(best.rbegin(), best.rend());
    if (best.size() > 10) best.resize(10);
    const std::vector<std::int64_t> file = FileScores(folder_ / "Hscore.kvx");
    need(file == best, "the top-10 file lost a result");
  }
  wasLoaded_ = s.LevelLoaded;
  wasLevel_ = s.LevelNumber;
  wasGameOver_ = s.GameOver == kTrue;
  wasSaved_ = s.HighScoreSaved;
  extraBallFalling_ = s.Capsule(CapsuleKind::ExtraBall).Active;
  maxServeDx = std::max(maxServeDx, s.BallStartDx);
  return true;
}

bool Soak::Run(double minutes, bool checkMemory) {
  const auto total = static_cast<std::uint64_t>(minutes * kPassesPerMinute);
  try {
    Command("start Soak");
    Command("frames 1");  // the ball is on the paddle before the computer serves it
    Command("key F2");
    const std::uint64_t warmUp = std::min<std::uint64_t>(total / 10, 5 * kPassesPerMinute);
    while (sim_.clock.NowMs() < minutes * 60000.0) {
      Visit();
      Pass();
      if (passes == warmUp) afterWarmUp = ReadMemory();
    }
    atEnd = ReadMemory();
    if (checkMemory && afterWarmUp.rssKb > 0 && atEnd.rssKb - afterWarmUp.rssKb > 16 * 1024)
      Fail("memory grew by " + std::to_string((atEnd.rssKb - afterWarmUp.rssKb) / 1024) + " MB");
  } catch (const std::exception& e) {
    failure = e.what();
    atEnd = ReadMemory();
    return false;
  }
  return true;
}

// The computer player on one level, until it is cleared or the time is up.
struct LevelResult {
  bool cleared = false;
  double minutes = 0;
  int ballsLost = 0;
  std::string failure;
};

LevelResult PlayLevel(const fs::path& folder, std::int32_t level, double limitMinutes) {
  LevelResult r;
  SimRunner sim(folder, 1000 + static_cast<std::uint64_t>(level));
  sim.display.KeepPresentedFrame(false);
  sim.display.RecordDraws(false);
  std::ostringstream out, err;
  int n = 0;
  auto run = [&](const std::string& line) {
    const int status = sim.Execute(line, ++n, out, err);
    if (status >= 0)
      throw std::runtime_error("\"" + line + "\": status " + std::to_string(status) + " " +
                               err.str());
  };
  try {
    // Balls enough that a game over never cuts the level short; every lost one is counted.
    run("start");
    run("set LevelNumber " + std::to_string(level));
    run("frames 1");
    run("set Lives 1000");
    run("key F2");
    Game& g = sim.game;
    const std::uint32_t start = sim.clock.NowMs();
    bool wasLoaded = false;
    std::int16_t lives = 1000;
    while (sim.clock.NowMs() - start < limitMinutes * 60000.0) {
      const std::uint32_t before = sim.clock.NowMs();
      if (!g.RunPass()) throw std::runtime_error("the game ended: " + err.str());
      if (g.Lives < lives) r.ballsLost += lives - g.Lives;
      lives = g.Lives;
      if (g.LevelLoaded && g.LevelNumber != level) throw std::runtime_error("another level loaded");
      if (wasLoaded && !g.LevelLoaded && sim.clock.NowMs() - before >= 4000) {
        r.cleared = true;
        break;
      }
      wasLoaded = g.LevelLoaded;
    }
    r.minutes = (sim.clock.NowMs() - start) / 60000.0;
  } catch (const std::exception& e) {
    r.failure = e.what();
  }
  return r;
}

int Usage() {
  std::cerr << "usage: korvalin-soak [--data DIR] [--seed N] [--minutes M | --hours H | --ci] "
               "[--no-memory-check] "
               "[--levels [MINUTES] | --level N] [--known-uncleared N,N...]\n";
  return 2;
}

int Main(int argc, char** argv) {
  fs::path data = KORVALIN_PROGRAM_DIR;
  std::uint64_t seed = 1;
  double minutes = 30;
  bool ci = false, levels = false, memoryCheck = true;
  std::int32_t only = 0;
  std::set<std::int32_t> knownUncleared;
  double levelMinutes = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--data") {
      data = value();
    } else if (a == "--seed") {
      seed = std::stoull(value());
    } else if (a == "--minutes") {
      minutes = std::stod(value());
    } else if (a == "--hours") {
      minutes = 60 * std::stod(value());
    } else if (a == "--ci") {
      ci = true;
      minutes = 30;
    } else if (a == "--no-memory-check") {
      // Under a sanitizer the allocator holds freed memory back on purpose: RSS tells nothing.
      memoryCheck = false;
    } else if (a == "--level") {
      levels = true;
      only = std::stoi(value());
    } else if (a == "--known-uncleared") {
      // Levels awaiting a content fix: still played, reported, and expected not to clear.
      std::stringstream list(value());
      for (std::string n; std::getline(list, n, ',');) knownUncleared.insert(std::stoi(n));
    } else if (a == "--levels") {
      levels = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') levelMinutes = std::stod(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (!fs::is_directory(data / "niveaux")) {
    std::cerr << "korvalin-soak: no levels in " << data << '\n';
    return 2;
  }
  ScratchFolder folder(data);

  if (levels) {
    const std::int32_t count = ShippedLevels(data);
    int failed = 0, unexpected = 0;
    double total = 0;
    for (std::int32_t level = 1; level <= count; ++level) {
      if (only != 0 && level != only) continue;
      const LevelResult r = PlayLevel(folder.path(), level, levelMinutes);
      total += r.minutes;
      std::printf("level %2d: %s in %5.1f virtual minutes, %d balls lost%s%s\n", level,
                  r.cleared ? "cleared    " : "NOT CLEARED", r.minutes, r.ballsLost,
                  r.failure.empty() ? "" : ": ", r.failure.c_str());
      std::fflush(stdout);
      if (!r.cleared) ++failed;
      if (r.cleared == knownUncleared.contains(level)) ++unexpected;
    }
    if (only == 0)
      std::printf("%d of %d levels cleared by the computer player, %.1f virtual minutes in all\n",
                  count - failed, count, total);
    if (!knownUncleared.empty())
      std::printf("known uncleared levels (a content fault to mend):%s\n",
                  [&] {
                    std::string l;
                    for (std::int32_t n : knownUncleared) l += " " + std::to_string(n);
                    return l;
                  }()
                      .c_str());
    return unexpected == 0 ? 0 : 1;
  }

  Soak soak(folder.path(), seed);
  const bool ok = soak.Run(minutes, ci && memoryCheck);
  std::printf("soak: %.2f virtual hours, %" PRIu64 " passes, %" PRIu64
              " levels cleared (%zu distinct), "
              "%zu levels played, %" PRIu64 " games, %" PRIu64
              " game overs, fastest serve %d, peak RSS "
              "%.1f MB, RSS %.1f MB after warm-up and %.1f MB at the end\n",
              soak.VirtualHours(), soak.passes, soak.cleared, soak.levelsCleared.size(),
              soak.levelsPlayed.size(), soak.games, soak.gameOvers, int{soak.maxServeDx},
              soak.atEnd.peakKb / 1024.0, soak.afterWarmUp.rssKb / 1024.0,
              soak.atEnd.rssKb / 1024.0);
  if (!ok) {
    std::printf("soak FAILED after %" PRIu64 " passes: %s\n", soak.passes, soak.failure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace korvalin

int main(int argc, char** argv) {
  try {
    return korvalin::Main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "korvalin-soak: " << e.what() << '\n';
    return 2;
  }
}
