// What the frame loop draws around the play: title, head-up row, loading, options, game-over
// and end screens.
#include <string>
#include <string_view>
#include <vector>

#include "core/tr.h"
#include "display/options_screen.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr const char* kTitle = N_("Korvalin v1.0 Préview");

// Centred in the table's frame under its last line, in the table's fixed-width letters (8
// pixels each); a longer line is cut to what the frame holds.
void DrawOnlineLine(Display& d, const std::string& line) {
  constexpr std::size_t kFits = 46;
  constexpr std::int32_t kCentre = 408, kLetter = 8;
  std::vector<std::string> letters;
  for (const char c : line) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || letters.empty()) letters.emplace_back();
    letters.back() += c;
  }
  if (letters.size() > kFits) {
    letters.resize(kFits - 3);
    letters.insert(letters.end(), 3, ".");
  }
  std::string shown;
  for (const std::string& l : letters) shown += l;
  const auto width = static_cast<std::int32_t>(letters.size()) * kLetter;
  d.DrawString(kCentre - width / 2, 521, shown);
}
// Hscore.kvx keeps its lines in French, as every language writes them; only their drawing
// says "Niveau" in the player's language, in as many letters so the columns stay.
std::string ShownTableLine(const std::string& line) {
  constexpr std::string_view kLevel = N_(" ... Niveau ");
  const auto at = line.rfind(kLevel);
  if (at == std::string::npos) return line;
  return line.substr(0, at) + Tr(std::string(kLevel)) + line.substr(at + kLevel.size());
}
}  // namespace

void Game::DrawLoadingScreen() {
  Display& d = sys.display;
  d.DrawSprite(0, 0, {Sheet::SurfLoading}, {});
  d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  d.DrawString(330, 270, Tr("Chargement Niveau..."));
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
  d.DrawString(320, 3, Tr(kTitle));
  if (ShowFps == kTrue && GameOver == kFalse)
    d.DrawString(ScreenWidth - 95, y, Tr("FPS : ") + std::to_string(static_cast<long long>(Fps)));
  if (GameOver == kFalse) d.DrawString(35, y, Tr("Balles : ") + std::to_string(Lives));
  Score = Add32(LevelPoints, BankedPoints, "Score");
  if (GameOver == kFalse) {
    d.DrawString(200, y, Tr("Score : ") + NumberText(Score));
    d.DrawString(370, y, Tr("Niveau : ") + NumberText(LevelNumber));
    d.DrawString(530, y, Tr("Options(F6)"));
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
      if (!HighScoreLines[i].empty())
        d.DrawString(170, 300 + 20 * i, ShownTableLine(HighScoreLines[i]));
    d.DrawString(320, 3, Tr(kTitle));
    d.DrawString(390, 290, Tr("Top 10"));
    d.DrawString(335, 542, Tr("(Esc) pour continuer"));
    if (!onlineLine.empty()) DrawOnlineLine(d, onlineLine);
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
  d.DrawString(320, 3, Tr(kTitle));
  d.DrawSprite(250, 250, {Sheet::SurfGameOver}, {});
}

}  // namespace korvalin
