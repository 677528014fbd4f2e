/*
 * Plays a recording back by serving its input to the game and comparing the game with the record
 * as it goes. A loaded replay goes to a ReplayInput, which the game reads, and to a Player, which
 * shares that same object: Start restores the state, then each Step checks and runs one pass. The
 * count of passes begun, kept by the input, tells Step where it is, so BeginPass must come exactly
 * once per pass.
 */
#include "replay/player.h"

#include <cstdio>

#include "core/filled.h"
#include "core/tr.h"
#include "data/text_file.h"
#include "replay/recorder.h"
#include "replay/snapshot.h"
#include "shell/game.h"

namespace korvalin::replay {

// Looks back at the pass that just ended before opening the next. If it held three events and the
// polls handed out two, the game took another path than when recorded; Step reports it on its next
// call. The first problem found is the one kept.
void ReplayInput::BeginPass() {
  if (next_ > 0 && next_ <= replay_.passes.size() &&
      consumed_ < replay_.passes[next_ - 1].events.size() && problem.empty())
    problem = "pass " + std::to_string(next_ - 1) + " left recorded input unhandled";
  ++next_;
  point_ = 0;
  consumed_ = 0;
}

// Each call is one event point. With events at points 0 and 1, the first call queues the former
// and the second the latter, so each reaches the code that handled it when recorded.
void ReplayInput::Poll(std::deque<InputEvent>& queue) {
  if (next_ == 0 || next_ > replay_.passes.size()) return;
  for (const Event& e : replay_.passes[next_ - 1].events) {
    if (e.point != point_) continue;
    queue.push_back({static_cast<InputKind>(e.kind), e.code});
    ++consumed_;
  }
  // Stopping at 255 keeps the 8-bit counter from wrapping to 0, which would hand out the pass's
  // first events again.
  if (point_ < 255) ++point_;
}

std::int32_t ReplayInput::CursorX() {
  // Before the first pass, as during Player::Start, and past the last one, the header's column
  // stands in.
  if (next_ == 0 || next_ > replay_.passes.size()) return replay_.header.cursor;
  return replay_.passes[next_ - 1].cursor;
}

namespace {

// Ten hours of play and a start state fit in far less.
constexpr std::size_t kMaxReplayBytes = 64u << 20;

std::optional<Replay> ReadReplayFile(const std::filesystem::path& file, std::string& why) {
  const auto bytes = ReadWholeFile(file, kMaxReplayBytes, why);
  if (!bytes) {
    why = "cannot be read: " + why;
    return std::nullopt;
  }
  return Read(*bytes, why);
}

// Both must match exactly: other rules or other levels would turn the same input into a different
// game.
bool Playable(const Replay& replay, const std::string& gameVersion,
              const std::filesystem::path& levelsFolder, std::string& why) {
  if (replay.header.gameVersion != gameVersion) {
    why = Filled(Tr("enregistré avec Korvalin {1}, ce jeu est Korvalin {2}"),
                 {replay.header.gameVersion, gameVersion});
    return false;
  }
  if (replay.header.levelsDigest != LevelsDigest(levelsFolder)) {
    why = Filled(Tr("enregistré avec d'autres niveaux que ceux de {1}"), {levelsFolder.string()});
    return false;
  }
  return true;
}

}  // namespace

std::optional<Replay> Load(const std::filesystem::path& file, const std::string& gameVersion,
                           const std::filesystem::path& levelsFolder, std::string& why) {
  auto replay = ReadReplayFile(file, why);
  if (!replay || !Playable(*replay, gameVersion, levelsFolder, why)) return std::nullopt;
  return replay;
}

std::optional<Replay> LoadForGame(const std::filesystem::path& file, const std::string& gameVersion,
                                  const std::filesystem::path& programFolder,
                                  std::filesystem::path& levelSet, std::string& why) {
  auto replay = ReadReplayFile(file, why);
  if (!replay) return std::nullopt;
  // A set named by the caller wins over the recorded one. A recording made on the game's own
  // levels leaves `levelSet` empty, and the digest is then taken from `programFolder`.
  if (levelSet.empty() && replay->header.levelsFolder != kLevelsFolder)
    levelSet = replay->header.levelsFolder;
  const std::filesystem::path levels = LevelsFolder(levelSet.empty() ? programFolder : levelSet);
  if (!Playable(*replay, gameVersion, levels, why)) return std::nullopt;
  return replay;
}

std::string Player::Start() {
  Game& g = game_;
  // Loaded a first time so that the setup below knows, for one thing, whether a level was loaded.
  if (!LoadState(g, replay_.header.state)) return "its start state is damaged";
  g.replayHighScores = replay_.header.table;
  g.gameStarted = true;
  try {
    try {
      // What the game had on screen and in the speakers: the display, the pictures, and the
      // level's background and music when a level was loaded.
      g.DisplayReady = false;
      g.EnsureGameWindow();
      g.RunGame();
      if (g.programEnded) return "the display could not be set up";
      if (g.LevelLoaded) {
        g.LevelLoaded = false;
        g.LoadLevel();
      }
    } catch (const std::exception& e) {
      return e.what();
    }
  } catch (const ProgramEnd&) {
    return "the display could not be set up";
  }
  // The setup ran game code that may have altered the state, so it is loaded again for the first
  // pass to begin from the recorded values.
  if (!LoadState(g, replay_.header.state)) return "its start state is damaged";
  return {};
}

// Makes the result final: later Steps return the same status and run nothing.
Player::Status Player::Stop(Status s, std::string message) {
  over_ = true;
  status_ = s;
  message_ = std::move(message);
  return s;
}

Player::Status Player::Step() {
  if (over_) return status_;
  Game& g = game_;
  const std::size_t i = input_.Passes();
  if (!input_.problem.empty()) return Stop(Status::Drifted, "drifted: " + input_.problem);
  while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].pass < i) ++nextCheck_;
  // A check for pass 60 is compared once passes 0 to 59 have run. This comes before the test for
  // the end, so a check placed right after the last pass counts too.
  if (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].pass == i) {
    const std::uint32_t want = replay_.checks[nextCheck_].crc, got = StateChecksum(g);
    if (want != got) {
      char line[160];
      std::snprintf(line, sizeof line, "drifted at pass %zu: recorded checksum %08x, replayed %08x",
                    i, want, got);
      return Stop(Status::Drifted, std::string(line) + " (" + DescribeState(g) + ")");
    }
  }
  const bool ended = g.programEnded;
  if (i == replay_.passes.size() || ended) {
    // Without an ending there is no score to compare, so running out of passes is reported as a
    // cut, not a drift.
    if (!replay_.ending) {
      return Stop(Status::Cut, replay_.cutReason + " after pass " + std::to_string(i) +
                                   "; played as far as it goes");
    }
    if (i != replay_.passes.size())
      return Stop(Status::Drifted, "drifted: the game ended at pass " + std::to_string(i) + " of " +
                                       std::to_string(replay_.passes.size()));
    const Ending& e = *replay_.ending;
    // Here another game's start closed the recording, and the live score and level may already be
    // that game's. The values saved before the last pass are compared instead.
    const bool cut = e.kind == EndKind::NewGame;
    const std::int32_t score = cut ? passStartScore_ : g.Score;
    const std::int32_t level = cut ? passStartLevel_ : g.LevelNumber;
    if (score != e.score || level != e.level)
      return Stop(Status::Drifted, "drifted: ends with score " + std::to_string(score) +
                                       " on level " + std::to_string(level) + ", recorded " +
                                       std::to_string(e.score) + " on level " +
                                       std::to_string(e.level));
    return Stop(Status::Finished,
                Filled(Tr("score {1}, niveau {2}, passes {3}"),
                       {std::to_string(score), std::to_string(level), std::to_string(i)}));
  }
  // Saved before the pass runs, since the pass may change both.
  passStartScore_ = g.Score;
  passStartLevel_ = g.LevelNumber;
  g.RunPass();
  return Status::Playing;
}

}  // namespace korvalin::replay
