/*
 * Builds a throwaway program folder whose level 1 is a full grid of bricks, starts a game from it
 * on a virtual clock, and lays out the same crowded screen again on request. The level text and
 * Arm take places and codes from the same two functions, so a reset scene matches the loaded
 * level. Start comes first; then Arm goes before a Pass, which may change what Arm has set.
 */
#include "busy_scene.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "display/soft_display.h"

namespace korvalin::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 17;
// Every code that has a picture, and 13, the gear brick, every ninth brick.
constexpr std::array<int, 27> kCodes = {1,  2,  3,  4,  5,  6,  7,  8,  13, 9,  10, 11, 12, 14,
                                        15, 16, 17, 13, 18, 19, 20, 21, 22, 23, 24, 32, 36};

struct Place {
  std::int32_t x, y;
};

Place BrickPlace(int i) {  // i from 0
  // The last of 300 bricks, i = 299, falls in column 10 of row 17, at x 464 and y 380, still above
  // the capsules that Arm starts at y 420.
  return {24 + 44 * (i % kColumns), 40 + 20 * (i / kColumns)};
}

int BrickCode(int i) {
  return kCodes[static_cast<std::size_t>(i) % kCodes.size()];
}

}  // namespace

fs::path ContentDir() {
  if (const char* dir = std::getenv("KORVALIN_PROGRAM_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  return KORVALIN_PROGRAM_DIR;
}

std::string BusyLevelText(int bricks) {
  std::string text = "alveoles.bmp\r\nmusiques\\piste1.ogg\r\n";
  for (int i = 0; i < bricks && i < kMaxBricks; ++i) {
    const Place p = BrickPlace(i);
    text += std::to_string(p.x) + "\r\n" + std::to_string(p.y) + "\r\n" +
            std::to_string(BrickCode(i)) + "\r\n";
  }
  return text;
}

BusyPack::BusyPack(const fs::path& content) {
  if (!fs::exists(content / "Textures") && !fs::exists(content / "textures"))
    throw std::runtime_error("no content in " + content.string() + ": build it first");
  dir_ = fs::temp_directory_path() / ("korvalin-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "niveaux");
  // The levels folder is left out because the pack has its own: through a link, the busy level
  // would be written into the content itself.
  for (const auto& entry : fs::directory_iterator(content))
    if (entry.is_directory() && entry.path().filename() != "niveaux")
      fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
  std::ofstream(dir_ / "niveaux" / "niv00001.bri", std::ios::binary) << BusyLevelText(kMaxBricks);
  std::ofstream(dir_ / "config.txt", std::ios::binary) << "Banc\r\n";
}

BusyPack::~BusyPack() {
  // The error code keeps a failed removal from throwing out of the destructor; the links go, not
  // the folders they point to.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// The headless game takes a plain pointer to the display, so the display member has to be
// declared, and so built, before it.
BenchGame::BenchGame(const fs::path& programDir, bool draw)
    : display(draw ? std::unique_ptr<Display>(new SoftDisplay)
                   : std::unique_ptr<Display>(new NullDisplay)),
      headless_(1, {.display = display.get(), .clockMusic = true}) {
  // The window keeps no record of what was drawn; neither do these.
  display->RecordDraws(false);
  game.AppPath = programDir;
}

void BenchGame::Start() {
  game.MenuLoad();
  game.MenuJouer();
  // Gives the start at most 1000 steps of the virtual clock, running the timers after each, so a
  // failed start ends in the error below instead of a hang.
  for (int i = 0; i < 1000 && !game.gameStarted; ++i) {
    clock.Sleep(1);
    game.RunTimers();
  }
  if (!game.gameStarted || game.programEnded)
    throw std::runtime_error("the game did not start in " + game.AppPath.string());
  game.SoundOn = game.MusicOn = true;
  input.cursorX = 30;
  Pass();  // loads level 1
  if (!game.LevelLoaded || game.BrickCount != kMaxBricks)
    throw std::runtime_error("the busy level did not load");
}

void BenchGame::Arm(int bricks, std::uint64_t pass) {
  Game& g = game;
  g.BrickCount = bricks;
  for (int i = 0; i < bricks; ++i) {
    const Place p = BrickPlace(i);
    // The coordinate and code arrays count from 1, the Bricks records from 0.
    g.BrickX[i + 1] = p.x;
    g.BrickY[i + 1] = p.y;
    g.BrickCode[i + 1] = BrickCode(i);
    g.Bricks[static_cast<std::size_t>(i)].Alive = kTrue;
  }
  // Points never reach the level's total, so the level never ends; penalties can be taken.
  g.LevelTotal = 1e9;
  g.LevelPoints = 0;
  g.BankedPoints = 123450;
  g.Lives = 5;
  g.GameOver = kFalse;
  g.Paused = false;
  g.BallHeld = kFalse;
  g.PaddleSize = 0;
  g.BallStartDx = 3;
  g.BallStartDy = 6;
  g.Ball.X = 400;
  g.Ball.Y = 460;
  g.Ball.Dx = 3;
  g.Ball.Dy = -6;
  g.WinBanner = true;
  // Capsules spread over the lower half, clear of the paddle at the left edge.
  for (int k = 0; k < kCapsuleKinds; ++k) {
    CapsuleSlot& c = g.Capsules[static_cast<std::size_t>(k)];
    c.Active = true;
    c.X = 120 + 50 * k;
    c.Y = 420 + 4 * k;
  }
  g.VisitorActive = true;
  g.VisitorHit = false;
  g.VisitorX = 600;
  g.VisitorY = 300;
  bool visitorShown = false;
  for (int n = 36; n <= 41; ++n) visitorShown = visitorShown || g.TimerOn(NumberedTimer(n));
  // Started only when none of timers 36 to 41 is on, so that a chain under way goes on across
  // passes.
  if (!visitorShown) g.SetTimer(TimerId::Timer36, true);
  // Each explosion starts again when its chain has run out.
  auto keepRunning = [&g](bool& flag, int first, int last) {
    bool running = false;
    for (int n = first; n <= last; ++n) running = running || g.TimerOn(NumberedTimer(n));
    if (!running) g.SetTimer(NumberedTimer(first), true);
    flag = true;
  };
  keepRunning(g.HazardBlast, 3, 11);
  keepRunning(g.BrickBlast, 12, 20);
  keepRunning(g.VisitorBlast, 21, 35);
  // Must follow keepRunning, which has just set this flag to true: even passes keep it, odd ones
  // clear it.
  g.HazardBlast = pass % 2 == 0;
  g.HazardX = 200;
  g.HazardY = 330;
  g.BrickBlastX = 300;
  g.BrickBlastY = 200;
  g.VisitorBlastX = 500;
  g.VisitorBlastY = 120;
}

void BenchGame::Pass() {
  if (!game.RunPass()) throw std::runtime_error("the game ended");
  // Emptied after each pass, so the logs do not pile up over a long run.
  game.soundLog.clear();
  game.musicLog.clear();
}

}  // namespace korvalin::bench
