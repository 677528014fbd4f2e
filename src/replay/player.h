// Plays a replay: the recorded game's start state, then its input pass by pass, in the window or
// headless. A replay that drifts from its record stops at the pass where it drifted.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "replay/format.h"
#include "core/input.h"

namespace korvalin {
class Game;
}

namespace korvalin::replay {

// The recorded input, handed to the game as the window would.
class ReplayInput final : public InputSource {
 public:
  explicit ReplayInput(const Replay& replay) : replay_(replay) {}
  void Poll(std::deque<InputEvent>& queue) override;
  std::int32_t CursorX() override;
  void BeginPass() override;
  // Passes begun so far.
  std::size_t Passes() const { return next_; }
  // Set when the game handled fewer event points than the recording has events for.
  std::string problem;

 private:
  const Replay& replay_;
  std::size_t next_ = 0;
  std::uint8_t point_ = 0;
  std::size_t consumed_ = 0;
};

// Reads a replay file and checks it can be played here: the game version and the levels. The
// reason goes to `why` (one line, without the file's name).
std::optional<Replay> Load(const std::filesystem::path& file, const std::string& gameVersion,
                           const std::filesystem::path& levelsFolder, std::string& why);

// The same for a game whose own content is `programFolder`: the replay is checked against the
// levels of the set it was recorded with, or of `levelSet` when the viewer names one (a set
// moved elsewhere). `levelSet` comes back as the set to play, empty for the game's own levels.
std::optional<Replay> LoadForGame(const std::filesystem::path& file, const std::string& gameVersion,
                                  const std::filesystem::path& programFolder,
                                  std::filesystem::path& levelSet, std::string& why);

class Player {
 public:
  Player(Game& game, const Replay& replay, ReplayInput& input)
      : game_(game), replay_(replay), input_(input) {}
  // Puts the game where the recording began, the display set up and the level's look loaded.
  // An error line, or empty.
  std::string Start();

  enum class Status { Playing, Finished, Drifted, Cut };
  // Runs one pass, or says why the replay is over.
  Status Step();
  // What Step's last result means, in one line.
  const std::string& Message() const { return message_; }
  std::size_t Passes() const { return input_.Passes(); }

 private:
  Status Stop(Status s, std::string message);
  Game& game_;
  const Replay& replay_;
  ReplayInput& input_;
  std::size_t nextCheck_ = 0;
  std::int32_t passStartScore_ = 0, passStartLevel_ = 0;
  bool over_ = false;
  Status status_ = Status::Playing;
  std::string message_;
};

}  // namespace korvalin::replay
