// The one Game object: the shared game state and every routine that acts on it.
//
// Routines keep the names players' and maintainers' notes use (StepBall, Collide, HitBrick,
// LoadLevel...), take no arguments unless they need a value, and talk to the platform only
// through the small interfaces below, so the same code runs in the window, the simulator and
// the tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/capsule_kind.h"
#include "core/clock.h"
#include "core/input.h"
#include "core/rng.h"
#include "core/timers.h"
#include "core/types.h"
#include "data/level_sets.h"
#include "display/display.h"

namespace korvalin {

class Settings;

inline constexpr int kMaxBricks = 300;

struct CapsuleSlot {
  bool Active = false;
  std::int32_t X = 0, Y = 0;
  std::int16_t FrameCounter = 0;
};

// The platform services one game talks to.
struct Services {
  Display& display;
  SoundOut& sound;
  MediaService& media;
  Clock& clock;
  InputSource& input;
};

// The switches a player finds as they left them (kept by the window between runs). The
// defaults are the switches every game starts with when nothing was kept.
struct PlayerSwitches {
  bool sound = true, music = true, keyboard = false, fps = true, fullscreen = true;
  bool operator==(const PlayerSwitches&) const = default;
};

class Game {
 public:
  explicit Game(Services services, std::uint64_t seed = 1);

  // ---- Screen, folder and player
  std::int16_t ScreenWidth = 0, ScreenHeight = 0;
  std::filesystem::path AppPath;
  std::string EnteredName, PlayerName, ControlMode;

  // ---- Level and score
  std::int32_t LevelNumber = 0, LevelCount = 0, PrevLevel = 0;
  bool RandomLevels = false;
  std::int16_t Lives = 0;
  std::int32_t LevelPoints = 0, BankedPoints = 0, Score = 0;

  // ---- Flow flags
  Flag GameOver = kFalse, BallHeld = kFalse, QuitRequested = kFalse;
  bool Paused = false, DemoMode = false, HighScoreSaved = false;

  // ---- Sound and display switches
  bool SoundOn = false, MusicOn = false;
  Flag ShowFps = kFalse;
  double Fps = 0;
  std::uint8_t FpsFrameCount = 0;
  std::int32_t FpsLastTime = 0;

  // ---- Animated extras
  bool WinBanner = false;
  std::int32_t HazardMinLives = 0, HazardX = 0, HazardY = 0;
  bool HazardBlast = false, BrickBlast = false;
  std::int32_t BrickBlastX = 0, BrickBlastY = 0;
  bool VisitorActive = false;
  std::int32_t VisitorX = 0, VisitorY = 0;
  bool VisitorHit = false, VisitorBlast = false;
  std::int32_t VisitorBlastX = 0, VisitorBlastY = 0;
  // Star field (lives for the whole process) and the drift of the hazard and the visitor
  // (reset each time the frame loop is entered).
  std::array<std::int32_t, 9> StarX{}, StarY{};
  std::int32_t HazardDriftSpeed = 0, HazardDrift = 0, VisitorDriftSpeed = 0, VisitorDrift = 0;

  // ---- Ball and paddle
  BallRecord Ball;
  std::int16_t BallStartDx = 0, BallStartDy = 0;
  PaddleRecord Paddle;
  std::int16_t PaddleSize = 0;
  Flag KeyLeftHeld = kFalse, KeyRightHeld = kFalse;
  // Which arrow keys are down right now, kept from every key-down and key-up that reaches the
  // handlers (the flags above are cleared by any key's release). Keyboard steering follows
  // these: the arrow pressed last while both are down.
  struct ArrowKeys {
    bool left = false, right = false;
    int last = 0;  // vk::Left or vk::Right
  } arrowsDown;
  // -1 to steer left, +1 right, 0 when no arrow is down.
  int ArrowSteer() const;

  // ---- Level tables (slot 0 unused in the 1-based tables)
  std::int32_t BrickCount = 0;
  std::array<double, kMaxBricks + 1> BrickX{}, BrickY{}, BrickCode{};
  std::array<double, kMaxBricks + 1> LetterX{}, LetterY{};
  std::array<std::string, kMaxBricks + 1> LetterText{};
  std::array<BrickBox, kMaxBricks> Bricks{};
  bool HasLetters = false;
  double LevelTotal = 0;
  bool LevelLoaded = false;
  std::string MusicFile;

  // ---- Capsules
  std::array<CapsuleSlot, kCapsuleKinds> Capsules{};
  CapsuleSlot& Capsule(CapsuleKind k) { return Capsules[static_cast<int>(k)]; }

  // ---- High-score table (slot 0 unused)
  std::array<std::string, 11> HighScoreLines{};
  std::int32_t HighScoreCount = 0;

  // ---- Music watchdog
  std::string MusicPosition, PreviousMusicPosition;

  // ---- Main loop
  bool DisplayReady = false;

  // ---- Timers of the game window and the menu
  TimerSet timers;
  bool TimerOn(TimerId id) const { return timers.IsOn(id); }
  void SetTimer(TimerId id, bool on);

  // ---- Platform
  Services sys;
  Rng rng;

  // =========================================================================================
  // Main loop and screen flow (shell/game_loop.cpp)
  // Starts a run of the frame loop: display set-up once, then the catalogue. RunPass then
  // runs one frame pass; it returns false once the program has ended (`exitStatus` says how).
  void RunGame();
  bool RunPass();
  int exitStatus = 0;
  bool programEnded = false;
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
  bool restartRequested = false;
  bool fpsCounting = false;
  std::deque<InputEvent> pendingInput;
  // The start step of the menu: start values, NewGameSetup, RunGame.
  void StartStep();
  // The game window exists from the first music or the first run; its timers count from then.
  void EnsureGameWindow();
  bool gameWindowCreated = false;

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
  std::string menuName = "Joueur 1";
  bool menuPlayEnabled = false;
  bool menuGreets = false;  // "Bon jeu" in place of "Entrez votre nom"
  std::string menuStartLevel = "1";
  bool menuRandomLevel = false;
  // Set by the start step: the frame loop has been entered and RunPass may run.
  bool gameStarted = false;
  // Counts the games begun: the start step, a new game from the keyboard, the computer's.
  std::uint32_t gamesStarted = 0;

  // ---- The menu's choice of level set, and test-play (shell/menu_sets.cpp)
  // The player's own playable sets; with none the menu offers no choice and looks as always.
  std::vector<LevelSetInfo> menuSets;
  std::size_t menuSetChoice = 0;  // 0: the game's own levels; n: menuSets[n - 1]
  // The set named by --levels, shown alone: the menu's choice stays as it was remembered.
  std::string menuSetFixed;
  // Where the choice is remembered (key level_set, the set's name, empty for the game's own
  // levels); none: it is not remembered.
  Settings* settings = nullptr;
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
  // The kept switches: the intro step takes sound and music from them, the start step the
  // control mode and the frame-rate display.
  PlayerSwitches startSwitches;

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
  // While a replay plays: the table as it stood when the recorded game began. The game's line
  // is sorted into it and nothing is read from or written to the player's files.
  std::optional<std::vector<std::string>> replayHighScores;
  // The table file the last save wrote (the kept replays live beside it); empty when unsaved.
  std::filesystem::path highScoreFile;

  // ---- Sound effects and music (shell/sound_effects.cpp, music.cpp)
  void PlayWav(const std::string& name);
  void LoadSoundBuffer(const std::filesystem::path& path);
  void PlaySoundBuffer();
  void PlayMusic(const std::string& path);
  void CloseMusic();
  void OnMusicTimer();
  struct SoundEvent {
    bool bufferChannel;
    std::string file;
  };
  std::vector<SoundEvent> soundLog;   // effects that sounded, for the simulator's dump
  std::vector<std::string> musicLog;  // media commands sent, for the simulator's dump
  bool bufferLoaded = false;          // the last LoadSoundBuffer found its file
  std::string bufferFile;             // what it loaded, as the sound log names it

  // ---- Paths
  // The level set being played: its niveaux folder gives the levels and their messages, its
  // fonds and musiques folders the pictures and pieces it carries itself. Empty: the default
  // set, the program folder's own levels.
  std::filesystem::path LevelSetPath;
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

  // ---- Per-user files (shell/user_files.cpp)
  // The player's data folder (config.txt, Hscore.kvx) and cache folder (fonds\temp.bmp) of an
  // installed game; empty: the program folder, as in a self-contained program folder.
  std::filesystem::path UserPath, CachePath;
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
