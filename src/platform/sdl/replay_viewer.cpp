/*
 * Finds a replay, loads it and steps a real Game through it, with the recorded input standing
 * where the player's would. Window events go to ViewerControls instead, which the loop consults
 * before each step for pause, single step, speed and quitting. The player's final status then
 * decides the message, the digest and the exit code.
 */
#include "platform/sdl/replay_viewer.h"

#include <SDL.h>

#include <deque>
#include <iostream>
#include <optional>

#include "core/filled.h"
#include "core/tr.h"
#include "display/soft_display.h"
#include "platform/sdl/frame_digest.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/kept.h"
#include "replay/player.h"

namespace korvalin::replay {

int WatchReplay(const ViewerSetup& setup, Services services, SdlWindow& window, RealPacer& pacer,
                FrameDigest& digest) {
  std::string why;
  std::optional<std::filesystem::path> file;
  {
    // This game only lends its folders to FindReplay; the block ends it before the watched game is
    // built on the same services.
    Game finder(services);
    finder.AppPath = setup.programFolder;
    finder.UserPath = setup.user.data;
    finder.LevelSetPath = setup.levelSet;
    file = FindReplay(finder, setup.what, why);
  }
  if (!file) {
    std::cerr << "korvalin: " << Filled(Tr("--replay {1} : {2}"), {setup.what, why}) << '\n';
    return 1;
  }
  std::filesystem::path levelSet = setup.levelSet;
  const auto loaded = LoadForGame(*file, setup.gameVersion, setup.programFolder, levelSet, why);
  if (!loaded) {
    std::cerr << "korvalin: " << Filled(Tr("{1} : {2}"), {file->string(), why}) << '\n';
    return 1;
  }
  // Declared before the game so that it is destroyed after it: CachePath may lie inside.
  const TemporaryFolder scratch;
  ReplayInput input(*loaded);
  Game game({services.display, services.sound, services.media, services.clock, input});
  game.AppPath = setup.programFolder;
  game.UserPath = setup.user.data;
  // A watched game writes nothing beside the game, even where the player's files are kept.
  game.CachePath = CacheFolderOutsideProgram(setup.programFolder, scratch);
  game.LevelSetPath = levelSet;
  // Unchecked cast: the caller has to pass services whose display really is a SoftDisplay.
  auto& display = static_cast<SoftDisplay&>(services.display);
  ViewerControls controls;
  display.overlayX = 35;
  display.overlayY = 3;
  display.overlay = controls.Note();
  Player player(game, *loaded, input);
  try {
    if (const std::string error = player.Start(); !error.empty()) {
      std::cerr << "korvalin: " << Filled(Tr("{1} : {2}"), {file->string(), error}) << '\n';
      // Released here because this return bypasses the normal ending below.
      game.sys.display.ReleaseDirectX();
      return 1;
    }
    auto status = Player::Status::Playing;
    std::deque<InputEvent> keys;
    while (status == Player::Status::Playing && !controls.quit) {
      keys.clear();
      window.Poll(keys);
      // Cleared each turn before the keys are applied, so one request to step while paused
      // advances the replay by a single Step.
      controls.step = false;
      for (const InputEvent& k : keys) controls.Apply(k);
      pacer.SetSpeed(controls.speed);
      if (const std::string note = controls.Note(); note != display.overlay) {
        display.overlay = note;
        // While paused no pass presents a frame: the same one again, with the new note.
        if (controls.paused) {
          // The callback is set aside during Present, so the repeated picture does not count as a
          // new frame, then put back.
          auto seen = std::move(display.onFrame);
          display.Present();
          display.onFrame = std::move(seen);
        }
      }
      if (controls.paused && !controls.step) {
        // Keeps a paused viewer from spinning: about a hundred polls a second.
        SDL_Delay(10);
        continue;
      }
      status = player.Step();
    }
    // Quitting early leaves the status at Playing: no digest, no message, and a result of 0.
    if (status != Player::Status::Playing) digest.Write();
    int result = 0;
    if (status == Player::Status::Finished) {
      std::cout << "korvalin: "
                << Filled(Tr("replay de {1} : {2}"), {file->string(), player.Message()}) << '\n';
    } else if (status != Player::Status::Playing) {
      std::cerr << "korvalin: " << Filled(Tr("{1} : {2}"), {file->string(), player.Message()})
                << '\n';
      // Of the early ends, only a drift gives 1; the others are reported on standard error but
      // still return 0.
      result = status == Player::Status::Drifted ? 1 : 0;
    }
    // The last frame stays a moment, unless the viewer ends it.
    bool quit = controls.quit;
    // 200 turns of 10 ms, about two seconds; skipped when the viewer has already quit or the
    // program has ended.
    for (int i = 0; i < 200 && !quit && !game.programEnded; ++i) {
      keys.clear();
      window.Poll(keys);
      for (const InputEvent& k : keys)
        if (k.kind == InputKind::CloseRequested || k.kind == InputKind::KeyDown) quit = true;
      SDL_Delay(10);
    }
    game.sys.media.Send("close sequence");
    game.sys.display.ReleaseDirectX();
    return result;
  } catch (const ProgramEnd& end) {
    // ProgramEnd thrown during the replay brings its own exit status, which takes the place of
    // `result`.
    return end.status;
  }
}

}  // namespace korvalin::replay
