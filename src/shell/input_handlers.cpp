// The game window's key, click and close handlers.
#include "data/paths.h"
#include "shell/game.h"

namespace korvalin {

namespace {

// Remembers whether an arrow key is down; any other key leaves the record as it is.
void NoteArrow(ArrowKeys& arrows, int key, bool down) {
  if (key != vk::Left && key != vk::Right) return;
  (key == vk::Left ? arrows.left : arrows.right) = down;
  if (down) arrows.last = key;
}

}  // namespace

int Game::ArrowSteer() const {
  if (arrowsDown.left && arrowsDown.right) return arrowsDown.last == vk::Left ? -1 : 1;
  if (arrowsDown.left) return -1;
  if (arrowsDown.right) return 1;
  return 0;
}

void Game::OnKeyDown(int key) {
  // Which keys are down is known whatever the rules then do with the key.
  NoteArrow(arrowsDown, key, true);
  if (GameOver != kFalse) return;
  // The first rule that matches acts; the order matters (demo mode takes every other key).
  if (key == vk::F6) {
    Paused = !Paused;
  } else if (key == vk::F4) {
    SoundOn = !SoundOn;
  } else if (key == vk::F5 && !MusicOn) {
    MusicOn = true;
    // The music a level names stays inside the program folder; any other name is silent.
    if (IsSafeGameName(MusicFile)) PlayMusic(MusicFile);
  } else if (key == vk::F5) {
    MusicOn = false;
    CloseMusic();
  } else if (!Paused && (key == vk::F7 || DemoMode)) {
    StartNewGame();
  } else if (key == vk::F10) {
    ShowFps = ShowFps == kTrue ? kFalse : kTrue;
  } else if (key == vk::F2 && !DemoMode) {
    SetTimer(TimerId::Timer1, false);
    DemoMode = true;
    BallHeld = kFalse;
  } else if (key == vk::F2) {
    DemoMode = false;
    BallHeld = kTrue;
  } else if (key == vk::F3) {
    if (ControlMode == "Souris") {
      ControlMode = "Clavier";
    } else if (ControlMode == "Clavier") {
      ControlMode = "Souris";
    }
  } else if (key == vk::Left) {
    KeyLeftHeld = kTrue;
    KeyRightHeld = kFalse;
  } else if (key == vk::Right) {
    KeyLeftHeld = kFalse;
    KeyRightHeld = kTrue;
  }
}

void Game::OnKeyPress(int ch) {
  if (ch == vk::Escape && HighScoreSaved) {
    StartNewGame();
    return;  // the old game is over: nothing of this key acts on the new one
  }
  if (GameOver != kFalse) return;
  if (ch == vk::Escape) {
    LevelLoaded = true;
    Paused = true;
    QuitRequested = kTrue;
  } else if (ch == vk::Space) {
    SetTimer(TimerId::Timer1, false);
    BallHeld = kFalse;
  }
}

void Game::OnKeyUp(int key) {
  NoteArrow(arrowsDown, key, false);
  KeyLeftHeld = kFalse;
  KeyRightHeld = kFalse;
}

void Game::OnClick() {
  if (BallHeld == kTrue) BallHeld = kFalse;
  SetTimer(TimerId::Timer1, false);
}

void Game::OnCloseRequested() {
  CloseMusic();
}

void Game::OnFocusLost() {
  // The keys now go to another window: none of ours is down any more.
  arrowsDown = {};
  // Only a person's game stops: the computer plays on, and a game over stays as it is.
  if (DemoMode || GameOver != kFalse || Paused) return;
  Paused = true;  // the options and pause screen, until the player resumes with F6
}

void Game::StartNewGame() {
  ++gamesStarted;
  ResetGameFields(/*demo=*/false);
  NewGameSetup();
  DrawBricks();
  StepBall();
  // The frame loop starts afresh at its next pass: catalogue reloaded, level 1 loaded.
  restartRequested = true;
}

}  // namespace korvalin
