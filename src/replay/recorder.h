// Records every game: a wrapper around the window's (or a script's) input that keeps, pass by
// pass, the pointer's column and the events at the event point that handled them.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "replay/format.h"
#include "core/input.h"

namespace korvalin {
class Game;
}

namespace korvalin::replay {

// A game whose recording is complete.
struct Finished {
  std::string bytes;
  Ending ending;
  bool served = false;    // the ball left the paddle at least once
  bool inTable = false;   // a game over whose line is in the top-10 table
  std::string tableLine;  // that line
};

class Recorder final : public InputSource {
 public:
  explicit Recorder(InputSource& real) : real_(real) {}
  // Starts watching `game` for its games; nothing is recorded before.
  void Attach(Game& game, std::string gameVersion);

  void Poll(std::deque<InputEvent>& queue) override;
  // Read once per pass from the real source: every later read in the pass gets the same column.
  std::int32_t CursorX() override;
  void BeginPass() override;

  // The recording ends here (the program or the script ends): the game in progress with it.
  void Finish(EndKind kind);
  bool Recording() const { return writer_.has_value(); }

  std::function<void(const Finished&)> onFinished;

 private:
  void Begin();
  void End(EndKind kind);
  void ClosePass();

  InputSource& real_;
  Game* game_ = nullptr;
  std::string version_;
  std::optional<Writer> writer_;
  PassInput pass_;
  bool inPass_ = false, cursorRead_ = false, served_ = false;
  std::int32_t latched_ = 0, lastCursor_ = 0;
  std::int32_t passStartScore_ = 0, passStartLevel_ = 0;
  std::uint8_t point_ = 0;
  std::uint32_t seenStarts_ = 0;
};

// The digest of the level and message files of a levels folder (names and contents).
std::uint64_t LevelsDigest(const std::filesystem::path& folder);
// The levels folder a game reads.
std::filesystem::path LevelsFolder(const Game& game);
std::filesystem::path LevelsFolder(const std::filesystem::path& programFolder);
inline constexpr const char* kLevelsFolder = "\\niveaux";

}  // namespace korvalin::replay
