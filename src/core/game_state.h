// The one record of the game's state: every value the routines of `Game` share, and nothing
// else. `Game` adds the routines and the platform services.
//
// Every field is listed once more in StateFields() (game_fields.h), which says what it is to a
// game: recorded in a replay's start record and carried over from the game before, recorded and
// reset by every new game, or the session's own (menu, settings, window) and not recorded. The
// start record, the new-game reset, the simulator's dump and set, and the tests read that list; a
// field missing from it fails to compile.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/capsule_kind.h"
#include "core/input.h"
#include "core/rng.h"
#include "core/timers.h"
#include "core/types.h"

namespace korvalin {

class Settings;

inline constexpr int kMaxBricks = 300;

struct CapsuleSlot {
  bool Active = false;
  std::int32_t X = 0, Y = 0;
  std::int16_t FrameCounter = 0;
};

// The switches a player finds as they left them (kept by the window between runs). The
// defaults are the switches every game starts with when nothing was kept.
struct PlayerSwitches {
  bool sound = true, music = true, keyboard = false, fps = true, fullscreen = true;
  bool operator==(const PlayerSwitches&) const = default;
};

// Which arrow keys are down right now, kept from every key-down and key-up that reaches the
// handlers (the KeyLeftHeld and KeyRightHeld flags are cleared by any key's release). Keyboard
// steering follows these: the arrow pressed last while both are down.
struct ArrowKeys {
  bool left = false, right = false;
  std::int32_t last = 0;  // vk::Left or vk::Right
};

// An effect that sounded, for the simulator's dump.
struct SoundEvent {
  bool bufferChannel;
  std::string file;
};

struct GameState {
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
  ArrowKeys arrowsDown;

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

  // ---- High-score table (slot 0 unused)
  std::array<std::string, 11> HighScoreLines{};
  std::int32_t HighScoreCount = 0;

  // ---- Music watchdog
  std::string MusicPosition, PreviousMusicPosition;

  // ---- Main loop
  bool DisplayReady = false;

  // ---- Timers of the game window and the menu, and the one generator
  TimerSet timers;
  Rng rng{};

  // ---- The frame loop's own
  int exitStatus = 0;
  bool programEnded = false;
  bool restartRequested = false;
  bool fpsCounting = false;
  // Input the game window has received but not yet handled.
  std::deque<InputEvent> pendingInput;
  bool gameWindowCreated = false;

  // ---- Menu window
  std::string menuName = "Joueur 1";
  bool menuPlayEnabled = false;
  bool menuGreets = false;  // "Bon jeu" in place of "Entrez votre nom"
  std::string menuStartLevel = "1";
  bool menuRandomLevel = false;
  // Set by the start step: the frame loop has been entered and RunPass may run.
  bool gameStarted = false;
  // Counts the games begun: the start step, a new game from the keyboard, the computer's.
  std::uint32_t gamesStarted = 0;

  // ---- The menu's choice of level set
  // The player's own playable sets; with none the menu offers no choice and looks as always.
  std::vector<LevelSetInfo> menuSets;
  std::size_t menuSetChoice = 0;  // 0: the game's own levels; n: menuSets[n - 1]
  // The set named by --levels, shown alone: the menu's choice stays as it was remembered.
  std::string menuSetFixed;
  // Where the choice is remembered (key level_set, the set's name, empty for the game's own
  // levels); none: it is not remembered.
  Settings* settings = nullptr;
  // The kept switches: the intro step takes sound and music from them, the start step the
  // control mode and the frame-rate display.
  PlayerSwitches startSwitches;

  // ---- High scores
  // While a replay plays: the table as it stood when the recorded game began. The game's line
  // is sorted into it and nothing is read from or written to the player's files.
  std::optional<std::vector<std::string>> replayHighScores;
  // The table file the last save wrote (the kept replays live beside it); empty when unsaved.
  std::filesystem::path highScoreFile;
  // With online play on, what became of the game just ended, shown under the top-10 table
  // ("Partie vérifiée : 3e du classement mondial"). Always empty offline and in replays.
  std::string onlineLine;

  // ---- Sound effects and music
  std::vector<SoundEvent> soundLog;   // effects that sounded, for the simulator's dump
  std::vector<std::string> musicLog;  // media commands sent, for the simulator's dump
  bool bufferLoaded = false;          // the last LoadSoundBuffer found its file
  std::string bufferFile;             // what it loaded, as the sound log names it

  // ---- Paths
  // The level set being played: its niveaux folder gives the levels and their messages, its
  // fonds and musiques folders the pictures and pieces it carries itself. Empty: the default
  // set, the program folder's own levels.
  std::filesystem::path LevelSetPath;
  // The player's data folder (config.txt, Hscore.kvx) and cache folder (fonds\temp.bmp) of an
  // installed game; empty: the program folder, as in a self-contained program folder.
  std::filesystem::path UserPath, CachePath;
};

}  // namespace korvalin
