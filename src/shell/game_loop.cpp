// The frame loop: set-up once per run, the catalogue, then one pass per presented frame.
#include <cstdlib>
#include <iostream>

#include "core/tr.h"
#include "shell/game.h"

namespace korvalin {

namespace {
constexpr std::uint32_t kWhite = 0x00FFFFFF;
}  // namespace

void Game::Present() {
  sys.display.Present();
  sys.clock.FramePresented();
}

void Game::Sleep(std::uint32_t ms) {
  sys.clock.Sleep(ms);
}

// Prepares a run from the menu's choices and then hands over to RunGame. The timer goes off first,
// so the time spent in the menu doesn't count against the new game. RunGame can end in
// EndSequence, which throws ProgramEnd; nothing here catches it, so the caller must.
void Game::StartStep() {
  SetTimer(TimerId::MenuTimer1, false);
  HazardMinLives = 2;
  ControlMode = startSwitches.keyboard ? "Clavier" : "Souris";
  Lives = 5;
  LevelCount = 10;
  // strtol yields 0 when the text doesn't start with a number. With RandomLevels on, this value is
  // replaced by a drawn one, and a draw above LevelCount (10) falls back to level 1.
  LevelNumber = static_cast<std::int32_t>(std::strtol(menuStartLevel.c_str(), nullptr, 10));
  if (RandomLevels) {
    LevelNumber = rng.Pick(LevelCount, 1);
    if (LevelNumber > LevelCount) LevelNumber = 1;
  }
  ScreenWidth = 800;
  ScreenHeight = 600;
  ShowFps = startSwitches.fps ? kTrue : kFalse;
  BallStartDx = 3;
  BallStartDy = 6;
  NewGameSetup();
  // Set before RunGame because the idle timer's handler only puts itself off until both this flag
  // and DisplayReady are true.
  gameStarted = true;
  ++gamesStarted;
  RunGame();
}

// Runs from StartStep and again from RunPass after each restart request. The device, sound and
// title picture are set up once, guarded by DisplayReady; the surfaces and colour keys are loaded
// on every call. A failure is printed and goes through EndSequence, so this method then leaves by
// ProgramEnd instead of returning.
void Game::RunGame() {
  EnsureGameWindow();
  try {
    // The hazard and the visitor fall straight down until their first restart at the top.
    HazardDriftSpeed = HazardDrift = VisitorDriftSpeed = VisitorDrift = 0;
    if (!DisplayReady) {
      DisplayReady = true;
      sys.sound.Open();
      sys.display.SetUpDevice();
      sys.display.SetTextFont("Verdana");
      sys.display.LoadBitmapSurface({Sheet::SurfStart}, StartPicture());
      sys.display.LoadBitmapSurface({Sheet::SurfFrame},
                                    ResolveGamePathOrThrow("\\Textures\\cadre3.bmp"));
      sys.display.SetSourceColorKey({Sheet::SurfStart});
      sys.display.SetSourceColorKey({Sheet::SurfFrame});
      sys.display.ClearBackBuffer();
      sys.display.SetTextColor(kWhite);
      sys.display.DrawSprite(0, 0, {Sheet::SurfStart}, {});
      sys.display.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
      sys.display.DrawString(355, 305, Tr("Initialisation..."));
      Present();
      Sleep(2000);
    }
    LoadSurfaces();
    SetColorKeys();
  } catch (const std::exception& e) {
    std::cerr << "korvalin: " << e.what() << '\n';
    exitStatus = 1;
    EndSequence();
  }
}

// One frame; false tells the caller to stop. The two try levels have separate work: the inner one
// turns an ordinary failure into the end sequence, and the outer one receives the ProgramEnd that
// EndSequence throws from inside that handler. Once programEnded is set, further calls do nothing.
bool Game::RunPass() {
  if (programEnded) return false;
  sys.input.BeginPass();
  try {
    try {
      if (restartRequested) {
        // Cleared before RunGame and PassBody, since RunEvents, RunTimers and PassBody all stop
        // early while the flag is up.
        restartRequested = false;
        RunGame();
      }
      PassBody();
    } catch (const std::exception& e) {
      std::cerr << "korvalin: " << e.what() << '\n';
      exitStatus = 1;
      EndSequence();
    }
  } catch (const ProgramEnd& end) {
    programEnded = true;
    exitStatus = end.status;
  }
  return !programEnded;
}

void Game::PassBody() {
  Display& d = sys.display;
  d.ClearBackBuffer();
  d.SetTextColor(kWhite);
  // Only sizes 0 and 1 set a width here; any other value leaves the paddle as wide as it was.
  if (PaddleSize == 1) Paddle.Width = 45;
  if (PaddleSize == 0) Paddle.Width = 75;
  // Input and timers are served here and again just before Present, so a key that arrives while
  // the frame is being drawn acts without waiting for the next pass. After each call the restart
  // flag is tested before the quit flag.
  RunEvents();
  if (restartRequested) return;  // a new game started: this pass is never completed
  if (QuitRequested == kTrue) return EndSequence();
  if (!LevelLoaded && !Paused) {
    DrawLoadingScreen();
    LoadLevel();
  }
  if (!Paused && ShowFps == kTrue) UpdateFps();
  d.DrawSprite(0, 0, {Sheet::SurfBackground}, {});
  if (!Paused) {
    if (GameOver == kFalse) StepStars();
    StepPaddle();
    if (WinBanner) d.DrawSprite(270, ScreenHeight - 100, {Sheet::SurfWin}, {});
    StepBall();
  }
  StepHazard();
  StepVisitor();
  // The game-over screen sets Paused itself, so Paused alone can't tell the two apart; without the
  // GameOver test the options would be drawn under the final table.
  if (Paused && GameOver == kFalse) DrawOptionsScreen();
  if (!Paused) DrawBricks();
  if (!Paused) StepCapsules();
  // Drawn after the play so that the border covers whatever reaches past the edge; the texts that
  // follow lie on top of it.
  d.DrawSprite(0, 0, {Sheet::SurfFrame}, {});
  if (GameOver == kTrue) DrawGameOverScreen();
  DrawHud();
  DrawBlasts();
  if (!Paused) NextLevelCheck();
  RunEvents();
  if (restartRequested) return;
  if (QuitRequested == kTrue) return EndSequence();
  Present();
}

// Averages over ten frames. Ten frames in 160 ms give 10000 / 160 = 62.5, which half-even rounding
// shows as 62.
void Game::UpdateFps() {
  const std::uint32_t now = sys.clock.NowMs();
  // The first measurement counts from the moment counting started.
  if (!fpsCounting) {
    fpsCounting = true;
    FpsLastTime = static_cast<std::int32_t>(now);
    return;
  }
  ++FpsFrameCount;
  if (FpsFrameCount == 10) {
    const std::int64_t interval = std::int64_t{now} - FpsLastTime;
    FpsLastTime = static_cast<std::int32_t>(now);
    // Ten frames within the same millisecond would divide by zero; the previous figure stays
    // instead.
    if (interval > 0)
      Fps = static_cast<double>(RoundHalfEven(10000.0 / static_cast<double>(interval)));
    FpsFrameCount = 0;
  }
}

void Game::RunEvents() {
  sys.input.Poll(pendingInput);
  // A restart stops the loop at once, and the events still queued wait for a later pass, where
  // they act on the new game.
  while (!pendingInput.empty() && !restartRequested) {
    const InputEvent ev = pendingInput.front();
    pendingInput.pop_front();
    switch (ev.kind) {
      case InputKind::KeyDown:
        OnKeyDown(ev.code);
        break;
      case InputKind::KeyPress:
        OnKeyPress(ev.code);
        break;
      case InputKind::KeyUp:
        OnKeyUp(ev.code);
        break;
      case InputKind::Click:
        OnClick();
        break;
      case InputKind::CloseRequested:
        OnCloseRequested();
        CloseGameWindow(exitStatus);
      case InputKind::FocusLost:
        OnFocusLost();
        break;
    }
  }
  if (!restartRequested) RunTimers();
}

void Game::RunTimers() {
  // Each due timer fires once; a handler may switch any timer on or off.
  for (int guard = 0; guard < 4 * kTimerCount && !restartRequested; ++guard) {
    // The clock is read again for each timer because a handler can take time, as the idle timer's
    // does when it presents a frame. The loop's bound keeps a handler that makes itself due again
    // at once from holding the frame forever.
    const std::uint32_t now = sys.clock.NowMs();
    const TimerId id = timers.NextDue(now);
    if (id == TimerId::None) break;
    // Recorded before the handler runs, so that a handler that stops or re-arms its own timer has
    // the last word.
    timers.Fired(id, now);
    RunTimer(id);
  }
}

namespace {

// Relies on the four Brique_Bouge values standing next to each other in TimerId.
bool IsGearTick(TimerId id) {
  return id >= TimerId::Brique_Bouge1 && id <= TimerId::Brique_Bouge4;
}

}  // namespace

// Passes ms of virtual time in slices that end at each gear tick, so every tick runs at its own
// due time. With ms = 100 and the nearest gear due in 30, the clock moves 30, the timers run and
// 70 remain. The given clock must be the one sys.clock reads, or the distances would never shrink.
void Game::RunTimersOver(VirtualClock& clock, std::uint32_t ms) {
  for (;;) {
    std::int32_t gear = -1;
    for (int i = 0; i < kTimerCount; ++i) {
      const auto id = static_cast<TimerId>(i);
      if (!IsGearTick(id) || !timers.IsOn(id)) continue;
      const auto in = std::max<std::int32_t>(
          0, static_cast<std::int32_t>(timers.DueMs(id) - sys.clock.NowMs()));
      if (gear < 0 || in < gear) gear = in;
    }
    // A gear due exactly at the end, or none at all (-1), is left to the last advance and the
    // RunTimers call after it.
    if (gear < 0 || static_cast<std::uint32_t>(gear) >= ms) break;
    clock.Advance(static_cast<std::uint32_t>(gear));
    ms -= static_cast<std::uint32_t>(gear);
    RunTimers();
  }
  clock.Advance(ms);
  RunTimers();
}

std::int32_t Game::MsUntilNextTimer() const {
  return timers.MsUntilNextDue(sys.clock.NowMs());
}

// The wait until a timer that matters before the game starts, or -1 when there is none. Timer1 is
// left out because its handler then only re-arms itself 1 ms ahead; counting it would wake the
// caller every millisecond for nothing.
std::int32_t Game::MsUntilNextTimerBeforeStart() const {
  const std::uint32_t now = sys.clock.NowMs();
  std::int32_t best = -1;
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    const bool unheard =
        IsGearTick(id) || (id == TimerId::Timer1 && (!DisplayReady || !gameStarted));
    if (!timers.IsOn(id) || unheard) continue;
    const auto in = std::max<std::int32_t>(0, static_cast<std::int32_t>(timers.DueMs(id) - now));
    if (best < 0 || in < best) best = in;
  }
  return best;
}

bool Game::PassWouldRepeat() const {
  // Paused, the pass moves nothing: only input and the timers (explosion frames, the music
  // watchdog) change what it draws.
  return gameStarted && !programEnded && Paused && GameOver == kFalse && QuitRequested == kFalse &&
         !restartRequested && pendingInput.empty();
}

bool Game::NextPassWouldRepeat() const {
  if (!PassWouldRepeat()) return false;
  // One pass and a little more: a timer due by then fires at one of its event points.
  const std::uint32_t passEnd = sys.clock.NowMs() + 20;
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    // With the clock at 1000 the limit is 1020: a timer due at 1015 counts, one due at 1021
    // doesn't.
    if (!timers.IsOn(id) || timers.DueMs(id) > passEnd) continue;
    // The paused pass draws neither bricks nor the visitor, so the gear frames and the
    // visitor's own loop are not seen; the watchdog draws nothing at all.
    const bool unseen = (id >= TimerId::Brique_Bouge1 && id <= TimerId::Brique_Bouge4) ||
                        (id >= TimerId::Timer36 && id <= TimerId::Timer41) ||
                        id == TimerId::Timer_Midi;
    if (!unseen) return false;
  }
  return true;
}

void Game::RunTimer(TimerId id) {
  const TimerDef& def = TimerDefOf(id);
  if (def.tick != nullptr) {
    (this->*def.tick)();
  } else {
    OnChainTimer(id);
  }
}

// Leaves by ProgramEnd, never by returning. CloseGameWindow stands outside the try so that it runs
// after a failed farewell as well as a complete one.
void Game::EndSequence() {
  try {
    SetTimer(TimerId::Timer_Midi, false);
    CloseMusic();
    PlayWav("abandon.wav");
    DrawEndScreen();
    Present();
    Sleep(1000);
    sys.display.ReleaseDirectX();
  } catch (const std::exception& e) {
    // A failure inside the end sequence is not handled again: the program ends.
    std::cerr << "korvalin: " << e.what() << '\n';
    exitStatus = 1;
  }
  CloseGameWindow(exitStatus);
}

void Game::CloseGameWindow(int status) {
  // Closing the game window stops the music once more and ends the program at once.
  try {
    CloseMusic();
  } catch (const std::exception&) {
  }
  // On the normal path EndSequence has already made this call, so ReleaseDirectX must bear being
  // called twice.
  sys.display.ReleaseDirectX();
  throw ProgramEnd{status};
}

// Ends the run with status 1, without the end screen or its sound. The display is released before
// the music is closed, and a music failure is swallowed so that ProgramEnd still gets out.
void Game::AbortRun(const std::string& why) {
  std::cerr << "korvalin: " << why << '\n';
  sys.display.ReleaseDirectX();
  try {
    CloseMusic();
  } catch (const std::exception&) {
  }
  throw ProgramEnd{1};
}

}  // namespace korvalin
