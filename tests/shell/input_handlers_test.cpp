/*
 * Checks how keys, clicks, the loss of focus and the closing of the window change a game. Some
 * tests call a handler directly; others queue events and let RunEvents deliver them, which matters
 * where one event decides what happens to the next. Key down, key press and key up are separate
 * events with rules of their own. MidGame gives most tests a state far from that of a new game,
 * and NewGameStarted recognises a complete reset.
 */
#include <gtest/gtest.h>

#include <functional>

#include "play/play_fixture.h"

namespace korvalin {
namespace {

using InputTest = testing::PlayTest;

// A game well into play: level 4, points, a narrow paddle, a served ball.
void MidGame(Game& g) {
  // The values from here to BallHeld all differ from those NewGameStarted asks for, so a reset
  // that leaves one of them out is noticed.
  g.LevelNumber = 4;
  g.LevelLoaded = true;
  g.Lives = 2;
  g.LevelPoints = 30;
  g.BankedPoints = 500;
  g.Score = 530;
  g.PaddleSize = 1;
  g.RandomLevels = true;
  g.BallHeld = kFalse;
  // Running, so that the tests can see a serve or F2 switch it off.
  g.SetTimer(TimerId::Timer1, true);
}

// True when the reset is complete and the loop has been asked to begin again. The handler resets
// the values at once, while the flag stays up until the new loop starts. The level counts as not
// loaded, and the ball waits on the paddle to be served.
bool NewGameStarted(const Game& g) {
  return g.restartRequested && g.LevelNumber == 1 && g.Lives == 5 && g.Score == 0 &&
         g.BankedPoints == 0 && g.LevelPoints == 0 && g.PaddleSize == 0 && !g.LevelLoaded &&
         !g.DemoMode && !g.Paused && g.GameOver == kFalse && !g.HighScoreSaved && !g.RandomLevels &&
         g.BallHeld == kTrue;
}

// The order of the rules shows where two of them could apply to one key. A game over comes before
// everything, even F6 and F7. In demo mode F2 and F4 keep their own meaning, while an arrow or a
// letter starts a game for the player.
TEST(InputKeys, KeyDownRulesInTheirOrder) {
  struct Case {
    const char* what;
    // Runs after MidGame, so a case states just how it differs from that state.
    std::function<void(Game&)> before;
    int key;
    std::function<void(const Game&)> check;
  } cases[] = {
      {"F6 pauses", [](Game&) {}, vk::F6, [](const Game& g) { EXPECT_TRUE(g.Paused); }},
      {"F6 resumes", [](Game& g) { g.Paused = true; }, vk::F6,
       [](const Game& g) { EXPECT_FALSE(g.Paused); }},
      {"F4 silences", [](Game&) {}, vk::F4, [](const Game& g) { EXPECT_FALSE(g.SoundOn); }},
      {"F4 in demo mode keeps its meaning", [](Game& g) { g.DemoMode = true; }, vk::F4,
       [](const Game& g) {
         // F4 is dealt with before the demo rule that turns other keys into a new game, so the
         // computer plays on.
         EXPECT_FALSE(g.SoundOn);
         EXPECT_TRUE(g.DemoMode);
         EXPECT_FALSE(g.restartRequested);
       }},
      {"F5 stops the music", [](Game&) {}, vk::F5,
       [](const Game& g) {
         EXPECT_FALSE(g.MusicOn);
         EXPECT_EQ(g.musicLog, std::vector<std::string>{"close sequence"});
       }},
      {"F5 switches it back on", [](Game& g) { g.MusicOn = false; }, vk::F5,
       [](const Game& g) { EXPECT_TRUE(g.MusicOn); }},
      {"F7 starts a new game", [](Game&) {}, vk::F7,
       [](const Game& g) { EXPECT_TRUE(NewGameStarted(g)); }},
      {"F7 while paused does nothing", [](Game& g) { g.Paused = true; }, vk::F7,
       [](const Game& g) {
         EXPECT_FALSE(g.restartRequested);
         EXPECT_EQ(g.LevelNumber, 4);
       }},
      {"any other key in demo mode starts a game for the player",
       [](Game& g) { g.DemoMode = true; }, vk::Left,
       [](const Game& g) {
         EXPECT_TRUE(NewGameStarted(g));
         // The key that starts the game is used up by that and doesn't steer as well.
         EXPECT_EQ(g.KeyLeftHeld, kFalse);
       }},
      {"a letter in demo mode too", [](Game& g) { g.DemoMode = true; }, 'A',
       [](const Game& g) { EXPECT_TRUE(NewGameStarted(g)); }},
      {"F10 switches the frame rate", [](Game&) {}, vk::F10,
       [](const Game& g) { EXPECT_EQ(g.ShowFps, kFalse); }},
      {"F10 acts while paused", [](Game& g) { g.Paused = true, g.ShowFps = kFalse; }, vk::F10,
       [](const Game& g) { EXPECT_EQ(g.ShowFps, kTrue); }},
      {"F2 hands over to the computer", [](Game&) {}, vk::F2,
       [](const Game& g) {
         EXPECT_TRUE(g.DemoMode);
         EXPECT_EQ(g.BallHeld, kFalse);
         // Timer1 hands an idle game to the computer, which F2 has just done.
         EXPECT_FALSE(g.TimerOn(TimerId::Timer1));
       }},
      {"F2 while paused in demo mode gives the ball back",
       [](Game& g) { g.Paused = true, g.DemoMode = true; }, vk::F2,
       [](const Game& g) {
         EXPECT_FALSE(g.DemoMode);
         EXPECT_EQ(g.BallHeld, kTrue);
         // The player takes over the game in progress, without a reset, and serves the ball again.
         EXPECT_FALSE(g.restartRequested);
       }},
      {"F3 switches to the keyboard, also paused", [](Game& g) { g.Paused = true; }, vk::F3,
       [](const Game& g) { EXPECT_EQ(g.ControlMode, "Clavier"); }},
      {"F3 switches back", [](Game& g) { g.ControlMode = "Clavier"; }, vk::F3,
       [](const Game& g) { EXPECT_EQ(g.ControlMode, "Souris"); }},
      {"left arrow", [](Game& g) { g.KeyRightHeld = kTrue; }, vk::Left,
       [](const Game& g) {
         // Pressing one arrow clears the flag of the other, so the two are not set together.
         EXPECT_EQ(g.KeyLeftHeld, kTrue);
         EXPECT_EQ(g.KeyRightHeld, kFalse);
       }},
      {"right arrow", [](Game& g) { g.KeyLeftHeld = kTrue; }, vk::Right,
       [](const Game& g) {
         EXPECT_EQ(g.KeyLeftHeld, kFalse);
         EXPECT_EQ(g.KeyRightHeld, kTrue);
       }},
      {"during a game over every key is ignored", [](Game& g) { g.GameOver = kTrue; }, vk::F7,
       [](const Game& g) {
         EXPECT_FALSE(g.restartRequested);
         EXPECT_EQ(g.GameOver, kTrue);
       }},
      {"F6 too", [](Game& g) { g.GameOver = kTrue; }, vk::F6,
       [](const Game& g) { EXPECT_FALSE(g.Paused); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so that no switch flipped by one key reaches the next case.
    testing::TestGame fresh;
    Game& game = fresh.game;
    fresh.AssumeCatalogue();
    fresh.StartValues();
    MidGame(game);
    c.before(game);
    // Setting up may log music commands too; the F5 case expects just those of its own key.
    game.musicLog.clear();
    game.OnKeyDown(c.key);
    c.check(game);
  }
}

TEST_F(InputTest, EscapeQuitsAndSpaceServes) {
  MidGame(g);
  g.BallHeld = kTrue;
  g.Paused = true;
  g.OnKeyPress(vk::Space);  // serves even while paused
  EXPECT_EQ(g.BallHeld, kFalse);
  EXPECT_FALSE(g.TimerOn(TimerId::Timer1));

  // Cleared first, so that the check below shows Escape setting LevelLoaded itself.
  g.LevelLoaded = false;
  g.Paused = false;
  g.OnKeyPress(vk::Escape);
  EXPECT_EQ(g.QuitRequested, kTrue);
  EXPECT_TRUE(g.Paused);
  EXPECT_TRUE(g.LevelLoaded);
}

TEST_F(InputTest, OnTheGameOverScreenOnlyEscapeActsAndItStartsANewGame) {
  MidGame(g);
  g.GameOver = kTrue;
  g.BallHeld = kTrue;
  g.OnKeyPress(vk::Space);
  EXPECT_EQ(g.BallHeld, kTrue);
  g.OnKeyPress(vk::Escape);  // before the high score is saved: nothing
  EXPECT_EQ(g.QuitRequested, kFalse);
  EXPECT_FALSE(g.restartRequested);

  // DrawGameOverScreen sets this once the score is in the table; here it is set by hand. Until
  // then Escape can't leave the screen, so the score isn't lost.
  g.HighScoreSaved = true;
  g.OnKeyPress(vk::Escape);
  EXPECT_TRUE(NewGameStarted(g));
  EXPECT_EQ(g.QuitRequested, kFalse);
}

TEST_F(InputTest, AClickServesAndStopsTheIdleTimer) {
  MidGame(g);
  g.BallHeld = kTrue;
  g.OnClick();
  EXPECT_EQ(g.BallHeld, kFalse);
  EXPECT_FALSE(g.TimerOn(TimerId::Timer1));
  g.OnClick();  // a served ball stays served
  EXPECT_EQ(g.BallHeld, kFalse);
}

TEST_F(InputTest, ReleasingAnyKeyClearsBothArrows) {
  g.OnKeyDown(vk::Left);
  g.OnKeyUp('A');
  EXPECT_EQ(g.KeyLeftHeld, kFalse);
  EXPECT_EQ(g.KeyRightHeld, kFalse);
}

TEST_F(InputTest, EscapeInDemoModeStartsANewGameThenQuitsIt) {
  // Key down and key press of one Escape, queued for the same event point.
  MidGame(g);
  g.DemoMode = true;
  tg.input.Queue(InputKind::KeyDown, vk::Escape);
  tg.input.Queue(InputKind::KeyPress, vk::Escape);
  // The key down starts a new game and raises restartRequested. RunEvents then stops and leaves
  // the key press in pendingInput, so it can't act on a game whose loop hasn't begun.
  g.RunEvents();
  EXPECT_TRUE(NewGameStarted(g));
  EXPECT_EQ(g.QuitRequested, kFalse);
  ASSERT_EQ(g.pendingInput.size(), 1u);  // waits for the new loop

  g.restartRequested = false;  // the new loop has started
  // With the flag down, the press left over is delivered. Demo mode is over by now, so Escape has
  // its ordinary meaning and quits.
  g.RunEvents();
  EXPECT_EQ(g.QuitRequested, kTrue);
}

TEST_F(InputTest, AnArrowHeldKeepsSteeringWhateverOtherKeysComeAndGo) {
  // The two flags keep their meaning: any release clears both. Steering follows the keys that
  // are really down.
  struct Step {
    const char* what;
    InputKind kind;
    int code;
    // The expected direction after the step: -1 for left, 1 for right, 0 for neither.
    int steer;
  } steps[] = {
      {"left goes down", InputKind::KeyDown, vk::Left, -1},
      {"space serves", InputKind::KeyDown, vk::Space, -1},
      {"", InputKind::KeyPress, vk::Space, -1},
      {"space comes up", InputKind::KeyUp, vk::Space, -1},
      {"F4", InputKind::KeyDown, vk::F4, -1},
      {"F4 comes up", InputKind::KeyUp, vk::F4, -1},
      {"right goes down too: the last pressed leads", InputKind::KeyDown, vk::Right, 1},
      {"right comes up: left still held", InputKind::KeyUp, vk::Right, -1},
      {"left comes up", InputKind::KeyUp, vk::Left, 0},
  };
  MidGame(g);
  g.BallHeld = kTrue;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    tg.input.Queue(s.kind, s.code);
    // One event at a time, so that each step is checked before the next. When right comes up, both
    // flags are cleared, yet the steering returns to -1 because left is still down.
    g.RunEvents();
    EXPECT_EQ(g.ArrowSteer(), s.steer);
    if (s.kind == InputKind::KeyUp) {
      EXPECT_EQ(g.KeyLeftHeld, kFalse);
      EXPECT_EQ(g.KeyRightHeld, kFalse);
    }
  }
  // The other keys did their own work in between: Space served and F4 silenced the game.
  EXPECT_EQ(g.BallHeld, kFalse);
  EXPECT_FALSE(g.SoundOn);
  // Keys go down and up during a game over too, though the rules ignore them.
  g.GameOver = kTrue;
  g.OnKeyDown(vk::Right);
  // Left came up in the last step, so the steering was 0 before this key. The record of held keys
  // is kept even where the game-over rule ignores the key.
  EXPECT_EQ(g.ArrowSteer(), 1);
}

TEST(InputFocus, LosingTheFocusPausesAPersonsGameAsF6Does) {
  struct Case {
    const char* what;
    std::function<void(Game&)> before;
    // Whether the game is paused afterwards. A demo game plays on, and a game over is left as it
    // is.
    bool paused;
  } cases[] = {
      {"a person plays", [](Game&) {}, true},
      {"serving", [](Game& g) { g.BallHeld = kTrue; }, true},
      {"already paused: stays paused", [](Game& g) { g.Paused = true; }, true},
      {"the computer plays (F2 or the idle timer)", [](Game& g) { g.DemoMode = true; }, false},
      {"game over", [](Game& g) { g.GameOver = kTrue; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestGame fresh;
    Game& game = fresh.game;
    fresh.AssumeCatalogue();
    fresh.StartValues();
    MidGame(game);
    c.before(game);
    // As if Left were held down when the focus goes. Its key up would reach another window, so
    // without clearing this record the paddle would go on steering left.
    game.arrowsDown = {.left = true, .right = false, .last = vk::Left};
    // Through the input stream, at the event point, as every input.
    fresh.input.Queue(InputKind::FocusLost);
    game.RunEvents();
    EXPECT_EQ(game.Paused, c.paused);
    EXPECT_EQ(game.ArrowSteer(), 0);  // the keys now go elsewhere
    EXPECT_FALSE(game.restartRequested);
    EXPECT_EQ(game.QuitRequested, kFalse);
  }
  // The player resumes with F6, as from any pause.
  testing::TestGame fresh;
  fresh.StartValues();
  MidGame(fresh.game);
  fresh.game.OnFocusLost();
  fresh.game.OnKeyDown(vk::F6);
  EXPECT_FALSE(fresh.game.Paused);
}

// The music is closed by the handler itself, with the same command that F5 sends.
TEST_F(InputTest, ClosingTheWindowStopsTheMusic) {
  g.musicLog.clear();
  g.OnCloseRequested();
  EXPECT_EQ(g.musicLog, std::vector<std::string>{"close sequence"});
}

}  // namespace
}  // namespace korvalin
