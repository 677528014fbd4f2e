// Games played and recorded in-process as the simulator records them: the menu's "Jouer",
// frames, keys and the pointer, every finished game kept as replay bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/user_files.h"
#include "platform/headless/drawless_display.h"
#include "platform/headless/headless_game.h"
#include "replay/recorder.h"

namespace korvalin::testing {

class RecordedGames {
 public:
  explicit RecordedGames(const std::filesystem::path& content, std::uint64_t seed = 1);

  // The menu: the name typed, the start level and random levels chosen, "Jouer" pressed.
  void Start(const std::string& name, const std::string& startLevel = "1", bool random = false);
  // Runs passes; false once the program has ended.
  bool Frames(long n);
  void Key(int key, int ch = 0);  // down, press (with a character), up
  void Click() { input.Queue(InputKind::Click); }
  void Mouse(std::int32_t x) { input.cursorX = x; }
  // Serves and lets the ball go, again and again, until the game is over (at most 30 balls).
  void LoseEveryBall();
  // Ends the recording of the game still going.
  void Stop() { recorder.Finish(replay::EndKind::Stopped); }

  // Every game whose ball was served, in order.
  std::vector<replay::Finished> games;

  TemporaryFolder scratch;
  DrawlessDisplay display;
  ScriptInput input;
  replay::Recorder recorder{input};
  HeadlessGame headless;
  Game& game = headless.game;
};

}  // namespace korvalin::testing
