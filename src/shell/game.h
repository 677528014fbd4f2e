// The one Game object: the game state (core/game_state.h) with every routine that acts on it
// and the platform services it talks to.
//
// Routines keep the names players' and maintainers' notes use (StepBall, Collide, HitBrick,
// LoadLevel...), take no arguments unless they need a value, and talk to the platform only
// through the small interfaces below, so the same code runs in the window, the simulator and
// the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "audio/audio.h"
#include "core/capsule_kind.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/timers.h"
#include "core/types.h"
#include "data/level_sets.h"
#include "display/display.h"

namespace korvalin {

// The platform services one game talks to.
struct Services {
  Display& display;
  SoundOut& sound;
  MediaService& media;
  Clock& clock;
  InputSource& input;
};

class Game : public GameState {
 public:
  explicit Game(Services services, std::uint64_t seed = 1);

  // -1 to steer left, +1 right, 0 when no arrow is down.
  int ArrowSteer() const;
  CapsuleSlot& Capsule(CapsuleKind k) { return Capsules[static_cast<int>(k)]; }

  // ---- Timers of the game window and the menu
  bool TimerOn(TimerId id) const { return timers.IsOn(id); }
  void SetTimer(TimerId id, bool on);

  // ---- Platform: the one member of its own; every other value is in GameState.
  Services sys;

  // =========================================================================================
  // Main loop and screen flow (shell/game_loop.cpp)
  // Starts a run of the frame loop: display set-up once, then the catalogue. RunPass then
  // runs one frame pass; it returns false once the program has ended (`exitStatus` says how).
  void RunGame();
  bool RunPass();
  void UpdateFps();
  // Lets queued window events run: input first, then every timer that is due.
  void RunEvents();
  void RunTimers();
  // Moves `clock` on by `ms` and runs the timers, the gear cycle's on the way at each of its
  // ticks' due times, as a window that had woken for every one of them would have.
  void RunTimersOver(VirtualClock& clock, std::uint32_t ms);
  // How long the window may wait for input before a timer of the game is due (-1: no timer
  // is on).
  std::int32_t MsUntilNextTimer() const;
  // The same for a window waiting before the game has started, leaving out the ticks nobody
  // sees or hears then: the gear cycle turns only in the game window (RunTimersOver runs
  // its ticks late, each at its own time) and the idle timer only waits for the game.
  std::int32_t MsUntilNextTimerBeforeStart() const;
  // While the pause screen is up and nothing on it moves, a pass draws what the pass before
  // drew, but for input and the timers that come due.
  bool PassWouldRepeat() const;
  // The same for the next pass: nothing is pending and no timer that changes the paused screen
  // comes due before that pass is over (the gear cycle, the visitor's own loop and the music
  // watchdog change nothing it shows). Such a pass may run without drawing.
  bool NextPassWouldRepeat() const;
  void Present();
  void Sleep(std::uint32_t ms);
  // The end sequence after the loop is left; the failure path adds a line on standard error.
  void EndSequence();
  [[noreturn]] void CloseGameWindow(int status);
  // Releases the display and closes the window directly (catalogue and capsule failures).
  [[noreturn]] void AbortRun(const std::string& why);
  // The start step of the menu: start values, NewGameSetup, RunGame.
  void StartStep();
  // The game window exists from the first music or the first run; its timers count from then.
  void EnsureGameWindow();

  // ---- Menu window (shell/menu.cpp)
  void MenuLoad();
  void MenuNameChanged(const std::string& text);
  void MenuJouer();
  void MenuQuitter();
  void OnMenuStartTimer();
  void OnMenuMusicTimer();
  // "Entrez votre nom", or "Bon jeu" once a saved name was found.
  const char* MenuPrompt() const;
  static constexpr std::size_t kNameMaxChars = 12;

  // ---- The menu's choice of level set, and test-play (shell/menu_sets.cpp)
  // The sets of `sets` that hold a first level, and the remembered choice among them.
  void MenuLoadSets(const std::vector<LevelSetInfo>& sets);
  bool MenuOffersSets() const { return !menuSets.empty(); }
  bool MenuSetsChangeable() const { return MenuOffersSets() && menuSetFixed.empty(); }
  // "Niveaux : Korvalin", "Niveaux : " + the set's name.
  std::string MenuSetLabel() const;
  void MenuCycleSet(int step);
  // "Jouer": the chosen set becomes LevelSetPath and is remembered.
  void MenuApplySet();
  // The level editor's test-play: the start step at once, as if "Jouer" had been pressed
  // with the saved name (or "Testeur"), without writing config.txt.
  void TestPlayStart();

  // ---- Head-up display and overlays (shell/hud.cpp)
  void DrawLoadingScreen();
  void DrawGameOverScreen();
  void DrawHud();
  void DrawEndScreen();

  // ---- Keyboard and mouse input (shell/input_handlers.cpp)
  void OnKeyDown(int key);
  void OnKeyPress(int ch);
  void OnKeyUp(int key);
  void OnClick();
  void OnCloseRequested();
  // The game window lost the keyboard to another window: a person's game pauses as with F6.
  void OnFocusLost();
  void StartNewGame();
  // What both restarts reset, the keyboard's new game and the computer's: the switches, the
  // names and the screen size stay.
  void ResetGameFields(bool demo);

  // ---- Idle and visitor timers (shell/idle_timers.cpp)
  void OnIdleTimer();
  void OnVisitorTimer();

  // ---- Star field, hazard, visitor and explosions (shell/extras.cpp)
  void StepStars();
  void StepHazard();
  void StepVisitor();
  void DrawBlasts();
  void SendBackToTop(std::int32_t& x, std::int32_t& y, std::int32_t& driftSpeed,
                     std::int32_t& drift);

  // ---- Picture catalogue (shell/surfaces.cpp) and options screen (shell/hud.cpp)
  void LoadSurfaces();
  void SetColorKeys();
  void DrawOptionsScreen();

  // ---- Ball and collisions, paddle, game flow, brick hits, effect chains (play/)
  void StepBall();
  void Collide();
  void StepPaddle();
  std::int32_t CursorX();
  void NewGameSetup();
  void LoseLife();
  void NextLevelCheck();
  enum class Face : std::uint8_t { Bottom, Top, Left, Right };
  // Returns false when the collision pass ends at once.
  bool HitBrick(int i, Face face);
  void OnChainTimer(TimerId id);
  void StopEffectTimers();

  // ---- Bonus capsules (bonus/capsules.cpp)
  void ReleaseCapsule(double code, std::int32_t x, std::int32_t y);
  void StepCapsules();
  void OnBannerTimer();
  void OnPauseMatTimer();

  // ---- Level files (shell/level_load.cpp, level_draw.cpp), high scores (high_score_save.cpp)
  void LoadLevel();
  void DrawBricks();
  void DrawLetters();
  void SaveHighScore();

  // ---- Sound effects and music (shell/sound_effects.cpp, music.cpp)
  void PlayWav(const std::string& name);
  void LoadSoundBuffer(const std::filesystem::path& path);
  void PlaySoundBuffer();
  void PlayMusic(const std::string& path);
  void CloseMusic();
  void OnMusicTimer();

  // ---- Paths
  const std::filesystem::path& LevelFolder() const {
    return LevelSetPath.empty() ? AppPath : LevelSetPath;
  }
  // A file of the level set when the set holds it, else the program folder's.
  std::optional<std::filesystem::path> SetOrGameFile(const std::string& relative) const;
  // AppPath + a game path with backslashes, matched without regard to letter case.
  std::filesystem::path GamePath(const std::string& relative) const;
  bool GameFileExists(const std::string& relative) const;
  // The same, for a file that must exist: a GameError names it when it does not.
  std::filesystem::path ResolveGamePathOrThrow(const std::string& relative) const;
  // The start and end screens' picture in the player's language, the French one where it has none.
  std::filesystem::path StartPicture() const;

  // ---- Per-user files (shell/user_files.cpp)
  // The player's own copy of a game file when there is one, else the program folder's.
  std::optional<std::filesystem::path> UserFileToRead(const std::string& relative) const;
  // Where to write a per-user or a cache file, its folders created; nothing, with the reason in
  // `why`, when there is no such place.
  std::optional<std::filesystem::path> UserFileToWrite(const std::string& relative,
                                                       std::string& why) const;
  std::optional<std::filesystem::path> CacheFileToWrite(const std::string& relative,
                                                        std::string& why) const;
  // The top-10 table: the player's own (as above) for the default set; a level set keeps its
  // own in its folder, beside its niveaux folder.
  std::optional<std::filesystem::path> ScoresFileToRead(const std::string& relative) const;
  std::optional<std::filesystem::path> ScoresFileToWrite(const std::string& relative,
                                                         std::string& why) const;

 private:
  void RunTimer(TimerId id);
  void PassBody();
};

}  // namespace korvalin
