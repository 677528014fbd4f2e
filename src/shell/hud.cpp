// What the frame loop draws around the play: title, head-up row, loading, options, game-over
// and end screens.
#include "display/options_screen.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr const char* kTitle = "Korvalin v1.0 Préview";
}

void Game::DrawLoadingScreen() {
  Display& d = sys.display;
  d.DrawSprite(0, 0, {Sheet::SurfLoading}, {});
  d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  d.DrawString(330, 270, "Chargement Niveau...");
  std::string digits = NumberText(LevelNumber);
  // The score format with its blanks stripped on both sides.
  while (!digits.empty() && digits.front() == ' ') digits.erase(digits.begin());
  std::int32_t x = 300;
  for (char c : digits) {
    if (c >= '0' && c <= '9') d.DrawSprite(x, 310, {Sheet::SurfDigit, c - '0'}, {});
    x += 41;
  }
}

void Game::DrawOptionsScreen() {
  DrawOptionsPage(sys.display);
}

void Game::DrawHud() {
  Display& d = sys.display;
  const std::int32_t y = ScreenHeight - 17;
  d.DrawString(320, 3, kTitle);
  if (ShowFps == kTrue && GameOver == kFalse)
    d.DrawString(ScreenWidth - 95, y, "FPS : " + std::to_string(static_cast<long long>(Fps)));
  if (GameOver == kFalse) d.DrawString(35, y, "Balles : " + std::to_string(Lives));
  Score = Add32(LevelPoints, BankedPoints, "Score");
  if (GameOver == kFalse) {
    d.DrawString(200, y, "Score : " + NumberText(Score));
    d.DrawString(370, y, "Niveau : " + NumberText(LevelNumber));
    d.DrawString(530, y, "Options(F6)");
  }
}

void Game::DrawGameOverScreen() {
  Display& d = sys.display;
  Paused = true;
  d.DrawSprite(250, 210, {Sheet::SurfGameOver}, {});
  d.DrawSprite(210, 280, {Sheet::SurfHighScores}, {});
  if (!HighScoreSaved) {
    SetTimer(TimerId::Timer_Midi, false);
    CloseMusic();
    PlayWav("fin.wav");
    SaveHighScore();
  }
  d.SetTextFont("Courier New");
  if (HighScoreCount > 0) {
    for (std::int32_t i = 1; i <= HighScoreCount && i <= 10; ++i)
      if (!HighScoreLines[i].empty()) d.DrawString(170, 300 + 20 * i, HighScoreLines[i]);
    d.DrawString(320, 3, kTitle);
    d.DrawString(390, 290, "Top 10");
    d.DrawString(335, 542, "(Esc) pour continuer");
    if (!onlineLine.empty()) d.DrawString(170, 521, onlineLine);
    if (DemoMode && !TimerOn(TimerId::Timer1)) {
      Paddle.X = RoundHalfEven(ScreenWidth / 2.0 - Paddle.Width / 2.0);
      Ball.Y = Paddle.Y - Ball.Height;
      SetTimer(TimerId::Timer1, true);
    }
  }
}

void Game::DrawEndScreen() {
  Display& d = sys.display;
  d.DrawSprite(0, 0, {Sheet::SurfPause}, {});
  d.DrawSprite(0, 0, {Sheet::SurfStart}, {});
  d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  d.DrawString(320, 3, kTitle);
  d.DrawSprite(250, 250, {Sheet::SurfGameOver}, {});
}

}  // namespace korvalin
