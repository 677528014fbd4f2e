/*
 * Stands between the game and its real input, passing everything on and noting it down. BeginPass
 * drives it: it closes the pass before, ends or begins a recording when the game's state calls for
 * it, and opens a new pass for Poll and CursorX to fill. A recording is running exactly while
 * `writer_` holds a value; End hands its bytes to onFinished. Finish serves a game stopped from
 * outside, whose last pass no further BeginPass would close.
 */
#include "replay/recorder.h"

#include <algorithm>

#include "data/high_scores.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "replay/snapshot.h"
#include "shell/game.h"

namespace korvalin::replay {

void Recorder::Attach(Game& game, std::string gameVersion) {
  game_ = &game;
  version_ = std::move(gameVersion);
  // Games started before this point do not count: recording begins with the next one.
  seenStarts_ = game.gamesStarted;
}

void Recorder::Poll(std::deque<InputEvent>& queue) {
  // The queue may still hold older events, already noted at their own point; those from index
  // `before` on are new.
  const std::size_t before = queue.size();
  real_.Poll(queue);
  if (writer_ && inPass_)
    for (std::size_t i = before; i < queue.size(); ++i)
      pass_.events.push_back({point_, static_cast<std::uint8_t>(queue[i].kind), queue[i].code});
  if (point_ < 255) ++point_;
}

std::int32_t Recorder::CursorX() {
  // Read once a pass and then repeated, since the format stores a single column per pass.
  if (!cursorRead_) {
    latched_ = real_.CursorX();
    cursorRead_ = true;
  }
  return latched_;
}

void Recorder::ClosePass() {
  if (writer_ && inPass_) {
    // A pass that did not read the cursor keeps the previous column. With no recording running,
    // lastCursor_ is still followed, because Begin puts it in the header.
    pass_.cursor = cursorRead_ ? latched_ : lastCursor_;
    lastCursor_ = pass_.cursor;
    writer_->Pass(pass_);
  } else if (cursorRead_) {
    lastCursor_ = latched_;
  }
  pass_ = {};
  inPass_ = false;
  cursorRead_ = false;
  point_ = 0;
}

void Recorder::BeginPass() {
  real_.BeginPass();
  // Must come before End, so that the pass in which the game ended or was replaced is in its file.
  // A new recording starts with the pass opening now.
  ClosePass();
  if (game_ == nullptr) return;
  // The pass before drew the game-over screen and entered the table: the game is complete.
  if (writer_ && game_->HighScoreSaved) End(EndKind::GameOver);
  if (game_->gamesStarted != seenStarts_) {
    if (writer_) End(EndKind::NewGame);
    seenStarts_ = game_->gamesStarted;
    Begin();
  }
  if (!writer_) return;
  if (game_->BallHeld == kFalse) served_ = true;
  passStartScore_ = game_->Score;
  passStartLevel_ = game_->LevelNumber;
  // The passes closed so far, hence the index of the one opening: at 60 the checksum goes in front
  // of pass 60. At 0 the header's start state serves instead.
  const std::uint32_t n = writer_->PassCount();
  if (n > 0 && n % kCheckEvery == 0) writer_->CheckNow(StateChecksum(*game_));
  inPass_ = true;
}

void Recorder::Begin() {
  Game& g = *game_;
  Header h;
  h.gameVersion = version_;
  // A level set is named by its folder; the game's own levels by their folder's game name.
  h.levelsFolder = g.LevelSetPath.empty() ? kLevelsFolder : g.LevelSetPath.string();
  h.levelsDigest = LevelsDigest(LevelsFolder(g));
  // BeginPass has already updated seenStarts_, so the first game of the program sees 1 here and
  // the second 2. A demo counts as Computer whichever it is.
  h.start = g.DemoMode         ? StartKind::Computer
            : seenStarts_ <= 1 ? StartKind::Menu
                               : StartKind::NewGame;
  h.name = g.PlayerName;
  h.state = SaveState(g);
  if (auto file = g.ScoresFileToRead("\\Hscore.kvx"))
    if (auto lines = ReadTextLines(*file)) h.table = std::move(*lines);
  h.cursor = lastCursor_;
  writer_.emplace(h);
  served_ = false;
}

void Recorder::End(EndKind kind) {
  Game& g = *game_;
  // A new game has already reset the score: the old game's is the one its last pass began with.
  const bool cut = kind == EndKind::NewGame;
  const Ending e{kind, writer_->PassCount(), cut ? passStartScore_ : g.Score,
                 cut ? passStartLevel_ : g.LevelNumber};
  writer_->End(e);
  Finished f;
  f.bytes = writer_->Bytes();
  f.ending = e;
  f.served = served_;
  if (kind == EndKind::GameOver) {
    // Whether the game entered the table is judged by text: its line is rebuilt and looked for
    // among the top ten.
    f.tableLine = HighScoreLine(g.Score, g.PlayerName, g.LevelNumber);
    for (std::int32_t i = 1; i <= g.HighScoreCount && i <= 10; ++i)
      if (g.HighScoreLines[i] == f.tableLine) f.inTable = true;
  }
  // Closed before the callback, which therefore finds no recording running.
  writer_.reset();
  if (onFinished) onFinished(f);
}

void Recorder::Finish(EndKind kind) {
  if (!writer_) return;
  // Adds the pass still in progress; the End that follows counts it.
  ClosePass();
  End(kind);
}

std::filesystem::path LevelsFolder(const Game& game) {
  return LevelsFolder(game.LevelFolder());
}

std::filesystem::path LevelsFolder(const std::filesystem::path& programFolder) {
  if (auto found = ResolveGamePath(programFolder, kLevelsFolder)) return *found;
  return programFolder / "niveaux";
}

namespace {
// The game reads no level file larger (see ReadTextLines).
constexpr std::size_t kMaxLevelFileBytes = 16u << 20;
}  // namespace

std::uint64_t LevelsDigest(const std::filesystem::path& folder) {
  // The files the game reads there: niv*.bri and mes*.niv, in any letter case.
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool level = lower.starts_with("niv") && lower.ends_with(".bri");
    const bool message = lower.starts_with("mes") && lower.ends_with(".niv");
    if (level || message) files.emplace_back(lower, it->path());
  }
  // Directory order is unspecified, so sorting by lower-case name makes equal folders give equal
  // digests. An unreadable or empty folder gives the starting value.
  std::sort(files.begin(), files.end());
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](std::string_view bytes) {
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
  };
  for (const auto& [lower, path] : files) {
    std::string why;
    const auto content = ReadWholeFile(path, kMaxLevelFileBytes, why);
    mix(lower);
    mix(std::string_view("\0", 1));
    // What cannot be read (a folder of that name) counts by its name alone.
    if (!content) {
      mix("-");
      continue;
    }
    // The size marks where the content ends: "abc" in niv1.bri is mixed as the name, a zero byte,
    // "3", a zero byte, "abc". Bytes moved from one file to the next thus change the stream.
    mix(std::to_string(content->size()));
    mix(std::string_view("\0", 1));
    mix(*content);
  }
  return h;
}

}  // namespace korvalin::replay
