/*
 * Checks what the game draws around play: the status row, the loading screen, the game-over screen
 * and the end screen. A test sets fields of the game, calls one drawing method and lets Frame
 * present the result and turn its draw records into a plain list. Comparing whole lists checks the
 * order of the layers as well as texts and positions. The game-over tests also follow the side
 * effects: the score file, the saved flag and the idle timer.
 */
#include <gtest/gtest.h>

#include "data/high_scores.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

using testing::TestGame;

// Texts and pictures share this one form, so a single vector comparison covers a whole frame in
// drawing order.
struct Drawn {
  std::string what;  // the text, or the sprite's name and slot
  std::int32_t x, y;
  bool operator==(const Drawn&) const = default;
};

// Lets a failed comparison print readable draws, such as {Balles : 0 35,583}.
std::ostream& operator<<(std::ostream& o, const Drawn& d) {
  return o << '{' << d.what << ' ' << d.x << ',' << d.y << '}';
}

// Presents first, because the display reports the draws of the frame last presented. Each call
// therefore gives just what was drawn since the call before. A picture is named by sheet and slot,
// as in "SurfDigit#1".
std::vector<Drawn> Frame(TestGame& tg) {
  tg.game.Present();
  std::vector<Drawn> out;
  for (const DrawRecord& r : tg.display.LastFrameDraws()) {
    out.push_back(
        {r.isText ? r.text
                  : std::string(SheetName(r.sprite.sheet)) + "#" + std::to_string(r.sprite.slot),
         r.x, r.y});
  }
  return out;
}

struct Hud : ::testing::Test {
  TestGame tg;
  Game& g = tg.game;
  Hud() {
    tg.AssumeCatalogue();
    tg.StartValues();
  }
};

TEST_F(Hud, RowTextsAndPositions) {
  g.Fps = 60;
  g.Lives = 0;
  g.LevelPoints = 1000;
  g.BankedPoints = 200;
  g.LevelNumber = 12;
  g.DrawHud();
  // The test leaves Score unset: DrawHud adds it up from both counts, 1000 + 200.
  EXPECT_EQ(g.Score, 1200);
  EXPECT_EQ(Frame(tg), (std::vector<Drawn>{{"Korvalin v1.0 Préview", 320, 3},
                                           {"FPS : 60", 705, 583},
                                           {"Balles : 0", 35, 583},
                                           {"Score :  1200", 200, 583},
                                           {"Niveau :  12", 370, 583},
                                           {"Options(F6)", 530, 583}}));

  g.ShowFps = kFalse;  // the rest of the row stays where it is
  g.DrawHud();
  EXPECT_EQ(Frame(tg), (std::vector<Drawn>{{"Korvalin v1.0 Préview", 320, 3},
                                           {"Balles : 0", 35, 583},
                                           {"Score :  1200", 200, 583},
                                           {"Niveau :  12", 370, 583},
                                           {"Options(F6)", 530, 583}}));

  g.GameOver = kTrue;  // only the title, but the score is still recomputed
  g.BankedPoints = 300;
  g.DrawHud();
  EXPECT_EQ(Frame(tg), (std::vector<Drawn>{{"Korvalin v1.0 Préview", 320, 3}}));
  // LevelPoints still holds 1000, so the sum is now 1000 + 300.
  EXPECT_EQ(g.Score, 1300);
}

TEST_F(Hud, LoadingScreenDrawsTheLevelInDigitPictures41PixelsApart) {
  // The slot of a digit picture is the digit itself. Level 12 gives slot 1 at x 300 and slot 2 at
  // 300 + 41 = 341.
  struct Case {
    std::int32_t level;
    std::vector<Drawn> digits;
  } cases[] = {{1, {{"SurfDigit#1", 300, 310}}},
               {12, {{"SurfDigit#1", 300, 310}, {"SurfDigit#2", 341, 310}}},
               {27, {{"SurfDigit#2", 300, 310}, {"SurfDigit#7", 341, 310}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g.LevelNumber = c.level;
    g.DrawLoadingScreen();
    std::vector<Drawn> want = {
        {"SurfLoading#0", 0, 0}, {"SurfFrame#0", 0, 0}, {"Chargement Niveau...", 330, 270}};
    want.insert(want.end(), c.digits.begin(), c.digits.end());
    EXPECT_EQ(Frame(tg), want);
  }
}

TEST_F(Hud, GameOverScreenSavesOnceAndShowsTheTableInTheFixedPitchFace) {
  testing::TempDir dir;
  g.AppPath = dir.path();
  dir.Write("Hscore.kvx",
            "          3000..........Joueur 1 ... Niveau  2\r\n"
            "          2000..........Joueur 1 ... Niveau  1\r\n");
  g.PlayerName = "Ann";
  g.GameOver = kTrue;
  g.LevelPoints = 50;
  g.DrawGameOverScreen();
  EXPECT_TRUE(g.Paused);
  EXPECT_TRUE(g.HighScoreSaved);
  EXPECT_EQ(tg.display.TextFont(), "Courier New");
  const auto frame = Frame(tg);
  ASSERT_EQ(frame.size(), 8u);
  EXPECT_EQ(frame[0], (Drawn{"SurfGameOver#0", 250, 210}));
  EXPECT_EQ(frame[1], (Drawn{"SurfHighScores#0", 210, 280}));
  EXPECT_EQ(frame[2].y, 320);
  EXPECT_EQ(frame[3].y, 340);
  // The new score of 50 ranks below 3000 and 2000, so it takes the third row: 320 + 2 * 20 = 360.
  EXPECT_EQ(frame[4], (Drawn{HighScoreLine(50, "Ann", 1), 170, 360}));
  EXPECT_EQ(frame[6], (Drawn{"Top 10", 390, 290}));
  EXPECT_EQ(frame[7], (Drawn{"(Esc) pour continuer", 335, 542}));

  // Later passes of the same game over leave the file alone.
  dir.Write("Hscore.kvx", "");
  g.DrawGameOverScreen();
  EXPECT_EQ(dir.Read("Hscore.kvx"), "");
  // The table in memory keeps its two rows from the file and the new one, although the file is now
  // empty.
  EXPECT_EQ(g.HighScoreCount, 3);
}

// Online, one more line under the table, centred in its frame; a long one cut to fit.
TEST_F(Hud, GameOverScreenShowsTheOnlineLineCentredAndCut) {
  testing::TempDir dir;
  g.AppPath = dir.path();
  g.GameOver = kTrue;
  // The line is centred on x 408 with 8 pixels a character, so half its width is 4 per character.
  // The first has 43 characters, accented letters counting once, and starts at 408 - 172 = 236.
  // The second is cut to 17 + 26 characters and three dots, 46 in all, and starts at 224.
  const struct {
    std::string line, shown;
    std::int32_t x;
  } cases[] = {
      {"Partie vérifiée : 1re du classement mondial", "Partie vérifiée : 1re du classement mondial",
       408 - 43 * 4},
      {"Partie refusée : " + std::string(60, 'x'),
       "Partie refusée : " + std::string(26, 'x') + "...", 408 - 46 * 4},
  };
  for (const auto& c : cases) {
    g.onlineLine = c.line;
    g.DrawGameOverScreen();
    const auto frame = Frame(tg);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.back(), (Drawn{c.shown, c.x, 521}));
  }
}

TEST_F(Hud, ComputerGameOverCentresThePaddleAndArmsTheIdleTimer) {
  testing::TempDir dir;
  g.AppPath = dir.path();
  g.DemoMode = true;
  g.GameOver = kTrue;
  // Switched off first, so that finding it on afterwards shows that the screen armed it.
  g.SetTimer(TimerId::Timer1, false);
  g.Paddle = {100, 566, 75, 17};
  g.Ball.Height = 13;
  g.DrawGameOverScreen();
  EXPECT_EQ(g.Paddle.X, 362);  // 400 − 37.5, halves to even
  // The ball rests on top of the paddle: 566 less its height of 13 is 553.
  EXPECT_EQ(g.Ball.Y, 566 - 13);
  EXPECT_TRUE(g.TimerOn(TimerId::Timer1));
}

// Later draws lie over earlier ones, so the order of this list matters. The game-over picture sits
// at y 250 here, against 210 on the game-over screen.
TEST_F(Hud, EndScreenLayers) {
  g.DrawEndScreen();
  EXPECT_EQ(Frame(tg), (std::vector<Drawn>{{"SurfPause#0", 0, 0},
                                           {"SurfStart#0", 0, 0},
                                           {"SurfFrame#0", 0, 0},
                                           {"Korvalin v1.0 Préview", 320, 3},
                                           {"SurfGameOver#0", 250, 250}}));
}

}  // namespace
}  // namespace korvalin
