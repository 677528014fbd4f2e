// The golden replays played on the rules alone, without a window or SDL: the display draws
// nothing, so the same check runs wherever the rules are built (the desktop and the browser's
// build under Node) and proves both end the recorded games alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/drawless_display.h"
#include "platform/headless/headless_game.h"
#include "replay/player.h"
#include "shell/game.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// Plays `file` to its end on the default content; the end as expected.txt writes it, or the
// reason the replay stopped short.
std::string PlayToEnd(const fs::path& file) {
  std::string why;
  fs::path levelSet;
  const auto loaded =
      replay::LoadForGame(file, KORVALIN_VERSION, KORVALIN_PROGRAM_DIR, levelSet, why);
  if (!loaded) return "refused: " + why;
  DrawlessDisplay display;
  replay::ReplayInput input(*loaded);
  HeadlessGame headless(1, {.display = &display, .input = &input, .clockMusic = true});
  Game& game = headless.game;
  game.AppPath = KORVALIN_PROGRAM_DIR;
  game.LevelSetPath = levelSet;
  replay::Player player(game, *loaded, input);
  if (const std::string error = player.Start(); !error.empty()) return "not started: " + error;
  auto status = replay::Player::Status::Playing;
  while (status == replay::Player::Status::Playing) {
    status = player.Step();
    game.soundLog.clear();
    game.musicLog.clear();
  }
  std::ostringstream end;
  end << "score " << game.Score << ", level " << game.LevelNumber << ", passes " << player.Passes();
  if (status != replay::Player::Status::Finished) end << " (" << player.Message() << ")";
  return end.str();
}

// Any change of the rules that alters one of these games fails here on purpose: see
// tests/replays/record.sh for recording them again.
TEST(GoldenReplays, EndWhereTheyWereRecordedToEndWithoutDrawing) {
  ASSERT_TRUE(fs::is_regular_file(fs::path(KORVALIN_PROGRAM_DIR) / "niveaux" / "niv00001.bri"))
      << "no content pack in " << KORVALIN_PROGRAM_DIR;
  std::ifstream expected(fs::path(KORVALIN_REPLAYS) / "expected.txt");
  ASSERT_TRUE(expected) << "no expected.txt in " << KORVALIN_REPLAYS;
  std::string name, end;
  int count = 0;
  while (expected >> name >> std::ws && std::getline(expected, end)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PlayToEnd(fs::path(KORVALIN_REPLAYS) / name), end);
    ++count;
  }
  EXPECT_GE(count, 4);
}

}  // namespace
}  // namespace korvalin
