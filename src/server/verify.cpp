// The server's own playing of a replay: the game's rules on stand-ins that draw and sound
// nothing, in a scratch folder of its own, on the calling thread.
#include "server/verify.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include "data/user_files.h"
#include "platform/headless/drawless_display.h"
#include "platform/headless/headless_game.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "replay/snapshot.h"
#include "server/start_check.h"
#include "shell/game.h"

namespace korvalin::server {

namespace {

// How often the time budget is looked at: a few milliseconds of play.
constexpr std::size_t kBudgetEvery = 512;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Outcome Rejected(std::string reason) {
  Outcome o;
  o.verdict.status = GameStatus::Rejected;
  o.verdict.reason = std::move(reason);
  return o;
}

Outcome TryAgain(std::string reason) {
  Outcome o = Rejected(std::move(reason));
  o.retry = true;
  return o;
}

// The recorded input, and whether the computer held the paddle at any event point: the rules
// between two event points see the DemoMode the first one left.
class WatchedInput final : public InputSource {
 public:
  explicit WatchedInput(replay::ReplayInput& recorded) : recorded_(recorded) {}
  void Poll(std::deque<InputEvent>& queue) override {
    if (game != nullptr && game->DemoMode) computerPlayed = true;
    recorded_.Poll(queue);
  }
  std::int32_t CursorX() override { return recorded_.CursorX(); }
  void BeginPass() override { recorded_.BeginPass(); }

  const Game* game = nullptr;
  bool computerPlayed = false;

 private:
  replay::ReplayInput& recorded_;
};

const char* EndName(replay::EndKind kind) {
  switch (kind) {
    case replay::EndKind::GameOver:
      return "a game over";
    case replay::EndKind::NewGame:
      return "a new game begun before it was over";
    case replay::EndKind::Quit:
      return "the player quitting";
    case replay::EndKind::Stopped:
      return "the recording stopping";
  }
  return "?";
}

// Why a verified game stays off the table; empty when it is fit for it.
std::string NotRanked(const replay::Replay& r, std::int32_t startLevel, bool randomLevels,
                      bool computerPlayed) {
  if (r.ending->kind != replay::EndKind::GameOver)
    return std::string("not ranked: it ended by ") + EndName(r.ending->kind);
  if (r.header.start == replay::StartKind::Computer || computerPlayed)
    return "not ranked: the computer played";
  if (randomLevels) return "not ranked: begun on random levels";
  if (startLevel != 1) return "not ranked: begun at level " + std::to_string(startLevel);
  return {};
}

// The computer's game has loaded its level in its first pass: the bricks are the level file's,
// those of the first pass's hits aside.
std::string CheckLoadedLevel(const Game& g, const VerifyOptions& options,
                             const std::filesystem::path& scratch) {
  if (!g.LevelLoaded) return {};
  DrawlessDisplay display;
  HeadlessGame headless(1, {.display = &display});
  Game& level = headless.game;
  level.AppPath = options.content;
  level.UserPath = level.CachePath = scratch;
  level.LevelSetPath = options.setFolder;
  level.LevelNumber = g.LevelNumber;
  level.LoadLevel();
  auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return std::string(text);
  };
  auto forged = [](const std::string& field, const std::string& value) {
    return "forged start: " + field + " is " + value + ", not as the level file has it";
  };
  if (level.LevelNumber != g.LevelNumber)
    return forged("LevelNumber", std::to_string(g.LevelNumber));
  if (level.BrickCount != g.BrickCount) return forged("BrickCount", std::to_string(g.BrickCount));
  if (level.LevelTotal != g.LevelTotal) return forged("LevelTotal", number(g.LevelTotal));
  if (level.MusicFile != g.MusicFile) return forged("MusicFile", g.MusicFile);
  for (std::int32_t i = 1; i <= g.BrickCount; ++i) {
    const std::string at = "[" + std::to_string(i) + "]";
    if (level.BrickX[i] != g.BrickX[i]) return forged("BrickX" + at, number(g.BrickX[i]));
    if (level.BrickY[i] != g.BrickY[i]) return forged("BrickY" + at, number(g.BrickY[i]));
    if (g.Bricks[i - 1].Alive != kFalse && level.BrickCode[i] != g.BrickCode[i])
      return forged("BrickCode" + at, number(g.BrickCode[i]));
    if (g.Bricks[i - 1].Alive != kFalse && level.LetterText[i] != g.LetterText[i])
      return forged("LetterText" + at, g.LetterText[i]);
  }
  return {};
}

Outcome Play(const replay::Replay& r, const VerifyOptions& options) {
  const TemporaryFolder scratch;
  if (scratch.path().empty()) return TryAgain("no scratch folder for the game's files");
  DrawlessDisplay display;
  replay::ReplayInput recorded(r);
  WatchedInput input(recorded);
  // Pieces "play" in the clock's time, as where the golden replays were recorded.
  HeadlessGame headless(1, {.display = &display, .input = &input, .clockMusic = true});
  Game& g = headless.game;
  input.game = &g;
  g.AppPath = options.content;
  g.UserPath = g.CachePath = scratch.path();
  g.LevelSetPath = options.setFolder;

  {
    // The start state as the header gives it, before the player sets the game up.
    HeadlessGame start;
    if (!replay::LoadState(start.game, r.header.state))
      return Rejected("forged start: its state is damaged");
    if (std::string why = CheckLoadedLevel(start.game, options, scratch.path()); !why.empty())
      return Rejected(why);
  }
  replay::Player player(g, r, recorded);
  if (const std::string error = player.Start(); !error.empty()) {
    // The start state was checked before: what fails here is the server's content.
    return TryAgain("the game could not start: " + error);
  }
  const std::int32_t startLevel = g.LevelNumber;
  const bool randomLevels = g.RandomLevels;

  const double began = ThreadCpuSeconds();
  // A game that begins a new one ends with the figures its last pass began with.
  std::int32_t lastScore = g.Score, lastLevel = g.LevelNumber;
  std::int32_t passScore = g.Score, passLevel = g.LevelNumber;
  auto status = replay::Player::Status::Playing;
  while (status == replay::Player::Status::Playing) {
    lastScore = passScore;
    lastLevel = passLevel;
    passScore = g.Score;
    passLevel = g.LevelNumber;
    status = player.Step();
    g.soundLog.clear();
    g.musicLog.clear();
    if (g.DemoMode) input.computerPlayed = true;
    if (player.Passes() % kBudgetEvery == 0 && ThreadCpuSeconds() - began > options.maxSeconds)
      return TryAgain("out of time after pass " + std::to_string(player.Passes()));
  }
  if (status == replay::Player::Status::Drifted) return Rejected(player.Message());
  if (status == replay::Player::Status::Cut)
    return Rejected("cut short after pass " + std::to_string(player.Passes()));
  if (r.ending->kind == replay::EndKind::GameOver && !g.HighScoreSaved)
    return Rejected("drifted: recorded as a game over, but the game is not over");

  Outcome o;
  Verdict& v = o.verdict;
  v.status = GameStatus::Verified;
  const bool cut = r.ending->kind == replay::EndKind::NewGame;
  v.score = cut ? lastScore : g.Score;
  v.level = cut ? lastLevel : g.LevelNumber;
  v.passes = static_cast<std::uint32_t>(r.passes.size());
  v.startLevel = startLevel;
  v.reason = NotRanked(r, startLevel, randomLevels, input.computerPlayed);
  v.ranked = v.reason.empty();
  return o;
}

}  // namespace

Outcome VerifyReplay(std::string_view bytes, const VerifyOptions& options) {
  try {
    std::string error;
    const auto r = replay::Read(bytes, error);
    if (!r) return Rejected(error);
    const replay::Header& h = r->header;
    if (h.gameVersion != options.gameVersion)
      return Rejected("recorded with another version of Korvalin than " + options.gameVersion);
    const auto levels =
        replay::LevelsFolder(options.setFolder.empty() ? options.content : options.setFolder);
    if (h.levelsDigest != replay::LevelsDigest(levels))
      return Rejected("recorded with other levels than those of its set");
    if (!r->ending) return Rejected("cut short after pass " + std::to_string(r->passes.size()));
    if (r->passes.size() > options.maxPasses)
      return Rejected("longer than " + std::to_string(options.maxPasses) + " passes");
    if (std::string why = CheckHeader(h); !why.empty()) return Rejected(why);
    return Play(*r, options);
  } catch (const std::exception& e) {
    return TryAgain(std::string("failed: ") + e.what());
  } catch (...) {
    return TryAgain("failed");
  }
}

}  // namespace korvalin::server
