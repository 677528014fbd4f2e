// What every fuzz target shares: a scratch program folder of its own and a headless game.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin::fuzz {

// A folder below /dev/shm when there is one (the targets write a file per input), removed
// when the process ends normally.
class Scratch {
 public:
  explicit Scratch(const std::string& name) {
    std::error_code ec;
    std::filesystem::path root = "/dev/shm";
    if (!std::filesystem::is_directory(root, ec)) root = std::filesystem::temp_directory_path();
    dir_ = root / ("korvalin-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::ofstream out(dir_ / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Die("cannot write " + (dir_ / relative).string());
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Remove(const std::string& relative) const {
    std::error_code ec;
    std::filesystem::remove(dir_ / relative, ec);
  }

  // A broken promise of the code under test: libFuzzer keeps the input that did it.
  [[noreturn]] static void Die(const std::string& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::abort();
  }

 private:
  std::filesystem::path dir_;
};

// A game on a virtual clock with no window, no sound and no player, set up as a new game.
struct StartedGame : HeadlessGame {
  explicit StartedGame(const std::filesystem::path& folder) : HeadlessGame(7) {
    game.AppPath = folder;
    game.HazardMinLives = 2;
    game.ControlMode = "Souris";
    game.Lives = 5;
    game.LevelCount = 10;
    game.LevelNumber = 1;
    game.ScreenWidth = 800;
    game.ScreenHeight = 600;
    game.BallStartDx = 3;
    game.BallStartDy = 6;
    game.SoundOn = game.MusicOn = true;
    game.NewGameSetup();
  }
};

}  // namespace korvalin::fuzz
