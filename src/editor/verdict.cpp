/*
 * Runs a whole game object on a virtual clock with the computer at the paddle, and turns the way
 * it ended into a verdict. JudgeLevel first reads the document's lines as the game would, then has
 * a temporary program folder written, plays level 1 from it and maps the end state to an outcome.
 * VerdictJob does the same on its own thread: progress and the done flag come out through atomics,
 * the cancel flag goes in, and the result may be read once done is set.
 */
#include "editor/verdict.h"

#include "editor/tr_fill.h"

#include <cmath>

#include "core/brick_kinds.h"
#include "editor/play_folder.h"
#include "platform/headless/drawless_display.h"
#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin {

namespace fs = std::filesystem;

// The limit and `playMs` are both read from the virtual clock, so a limit of 15 gives 900000 ms of
// game time, however long the machine takes over it.
HeadlessPlayEnd PlayLevelHeadless(Display& display, const fs::path& programFolder,
                                  std::int32_t level, double limitMinutes, std::uint64_t seed,
                                  const std::function<bool(double)>& progress) {
  HeadlessGame headless(seed, {.display = &display, .clockMusic = true});
  Game& g = headless.game;
  VirtualClock& clock = headless.clock;
  ScriptInput& input = headless.input;
  g.AppPath = programFolder;
  HeadlessPlayEnd end;
  const double limitMs = limitMinutes * 60000.0;
  try {
    // The menu's start, as a player's "Jouer"; its one-tick timers start the game.
    g.MenuLoad();
    g.MenuJouer();
    // Each step moves the clock by one tick so that the menu's timers come due; the bound of 1000
    // ends the wait when the game never starts.
    for (int i = 0; i < 1000 && !g.gameStarted; ++i) {
      clock.Sleep(1);
      g.RunTimers();
    }
    if (!g.gameStarted) {
      end.failed = true;
      return end;
    }
    g.LevelNumber = level;
    // The ball is on the paddle before the computer serves it; balls enough that a game over
    // never cuts the level short.
    if (!g.RunPass()) end.failed = true;
    g.Lives = 1000;
    input.Queue(InputKind::KeyDown, vk::F2);
    input.Queue(InputKind::KeyUp, vk::F2);
    // Time counts from here, so the menu and the first pass are not part of `playMs`.
    const std::uint32_t start = clock.NowMs();
    bool wasLoaded = false;
    while (!end.failed && clock.NowMs() - start < limitMs) {
      const std::uint32_t before = clock.NowMs();
      if (!g.RunPass()) {
        end.failed = true;
        break;
      }
      // The level going from loaded to not loaded is not enough by itself: the same pass must also
      // have taken the long wait. `before` is the time ahead of that wait, so with a start at 2000
      // and a last pass from 62000 to 66000, `playMs` is 60000.
      ++end.passes;
      // A cleared level waits four seconds before the next one loads.
      if (wasLoaded && !g.LevelLoaded && clock.NowMs() - before >= 4000) {
        end.cleared = true;
        end.playMs = before - start;
        break;
      }
      wasLoaded = g.LevelLoaded;
      // The last pass may run over the limit, hence the cap at 1.0.
      if (progress && end.passes % 60 == 0 &&
          !progress(std::min(1.0, (clock.NowMs() - start) / limitMs))) {
        end.cancelled = true;
        break;
      }
    }
    if (!end.cleared) end.playMs = clock.NowMs() - start;
  } catch (const ProgramEnd&) {
    // The throw skips the assignment of `playMs`, which stays 0; the score, level and lives below
    // are still read from the game.
    end.failed = true;
  }
  end.score = g.LevelPoints + g.BankedPoints;  // the score shown, banked on a cleared level
  end.levelNumber = g.LevelNumber;
  end.lives = g.Lives;
  // `Bricks` counts from 0 and `BrickCode` from 1: i = 3 looks at Bricks[2] and BrickCode[3], and
  // reports brick 2. The walk stops at kMaxBricks even if `BrickCount` is larger.
  if (!end.cleared)
    for (std::int32_t i = 1; i <= std::min(g.BrickCount, kMaxBricks); ++i)
      if (g.Bricks[i - 1].Alive == kTrue && g.BrickCode[i] != kGearBrick)
        end.bricksLeft.push_back(static_cast<std::size_t>(i - 1));
  return end;
}

std::string Verdict::Text() const {
  switch (outcome) {
    case Outcome::Cleared: {
      // Rounded before the unit is chosen: 59600 ms becomes 60 and reads as 1 min 0 s, never as 60
      // s.
      const long seconds = std::lround(playMs / 1000);
      if (seconds < 60) return Filled(Tr("effacé en {1} s de jeu"), {std::to_string(seconds)});
      return Filled(Tr("effacé en {1} min {2} s de jeu"),
                    {std::to_string(seconds / 60), std::to_string(seconds % 60)});
    }
    case Outcome::NotCleared: {
      const std::size_t n = bricksLeft.size();
      std::string text =
          Filled(Tr("pas effacé en {1} min de jeu"), {std::to_string(std::lround(limitMinutes))});
      if (n > 0)
        text += Filled(n == 1 ? Tr(" : {1} brique reste") : Tr(" : {1} briques restent"),
                       {std::to_string(n)});
      return text;
    }
    case Outcome::Cancelled:
      return Tr("partie arrêtée");
    case Outcome::Failed:
      break;
  }
  return Tr("le jeu ne peut pas jouer ce niveau") + (failure.empty() ? "" : " : " + failure);
}

Verdict JudgeLevel(const LevelDocument& doc, const fs::path& gameFolder,
                   const std::optional<fs::path>& setFolder, const VerdictOptions& options,
                   const std::function<bool(double)>& progress) {
  // The outcome starts as Failed, so the early returns below need only fill `failure`.
  Verdict v;
  v.limitMinutes = options.limitMinutes;
  // A level the game refuses is not played: the first fault says why.
  const std::vector<std::string> message = doc.MessageLines();
  const ReadResult read = ReadLevelLines(doc.LevelLines(), doc.HasLetters() ? &message : nullptr,
                                         "niv00001.bri", "mes00001.niv");
  if (!read.faults.empty()) {
    v.failure = read.faults.front().text;
    return v;
  }
  std::string why;
  const auto folder = MakeTempFolder("verdict", why);
  if (!folder) {
    v.failure = why;
    return v;
  }
  why = WritePlayProgramFolder(doc, gameFolder, setFolder, *folder);
  // The folder exists by now and may be partly written, so it is removed on this path too.
  if (!why.empty()) {
    RemoveTempFolder(*folder);
    v.failure = why;
    return v;
  }
  DrawlessDisplay display;
  const HeadlessPlayEnd end =
      PlayLevelHeadless(display, *folder, 1, options.limitMinutes, options.seed, progress);
  // The game lived inside PlayLevelHeadless and is gone, and `end` holds its own values, so
  // nothing needs the folder any more.
  RemoveTempFolder(*folder);
  v.playMs = end.playMs;
  v.bricksLeft = end.bricksLeft;
  if (end.cleared)
    v.outcome = Verdict::Outcome::Cleared;
  else if (end.cancelled)
    v.outcome = Verdict::Outcome::Cancelled;
  else if (end.failed)
    v.failure = Tr("le jeu s'est arrêté");
  else
    v.outcome = Verdict::Outcome::NotCleared;
  return v;
}

VerdictJob::VerdictJob(LevelDocument doc, fs::path gameFolder, std::optional<fs::path> setFolder,
                       VerdictOptions options) {
  // The document and paths are moved into the thread's closure, so the caller's objects may go
  // away while it runs. `this` is captured as well, which is why the destructor has to join.
  thread_ = std::thread([this, doc = std::move(doc), gameFolder = std::move(gameFolder),
                         setFolder = std::move(setFolder), options] {
    result_ = JudgeLevel(doc, gameFolder, setFolder, options, [this](double p) {
      progress_.store(p);
      return !cancel_.load();
    });
    // A cancel may arrive after the last progress call, when the game can no longer notice it. It
    // still counts as cancelled, unless the level was cleared.
    if (cancel_.load() && result_.outcome != Verdict::Outcome::Cleared)
      result_.outcome = Verdict::Outcome::Cancelled;
    progress_.store(1);
    // Set last: whoever sees `done_` true also sees `result_` complete.
    done_.store(true);
  });
}

VerdictJob::~VerdictJob() {
  // Cancelling first shortens the join to the next progress call instead of the rest of the play.
  Cancel();
  if (thread_.joinable()) thread_.join();
}

}  // namespace korvalin
