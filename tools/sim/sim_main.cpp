// korvalin-sim [--data DIR] [--levels NAME|DIR] [--seed N] [SCRIPT]: the real game, headless,
// driven by a script.
#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iostream>

#include "data/level_sets.h"
#include "sim_runner.h"

int main(int argc, char** argv) {
  std::filesystem::path data = KORVALIN_PROGRAM_DIR;
  std::uint64_t seed = 1;
  const char* scriptFile = nullptr;
  const char* levels = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data = argv[++i];
    } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
      levels = argv[++i];
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "Usage: korvalin-sim [--data DIR] [--levels NAME|DIR] [--seed N] [SCRIPT]\n";
      return 0;
    } else if (scriptFile == nullptr && argv[i][0] != '-') {
      scriptFile = argv[i];
    } else {
      std::cerr << "korvalin-sim: unknown argument " << argv[i] << '\n';
      return 2;
    }
  }
  std::ifstream file;
  if (scriptFile != nullptr) {
    file.open(scriptFile);
    if (!file) {
      std::cerr << "korvalin-sim: cannot read " << scriptFile << '\n';
      return 2;
    }
  }
  // A level set, found as the game finds it; the program folder itself is the game's own.
  std::filesystem::path levelSet;
  if (levels != nullptr) {
    std::string why;
    const auto found = korvalin::ResolveLevelSet(levels, korvalin::PlayerSetsFolder(), why);
    if (!found) {
      std::cerr << "korvalin-sim: --levels " << why << '\n';
      return 2;
    }
    std::error_code ec;
    if (!std::filesystem::equivalent(*found, data, ec)) levelSet = *found;
  }
  int status = 0;
  {
    korvalin::SimRunner sim(data, seed);
    sim.game.LevelSetPath = levelSet;
    status = sim.Run(scriptFile != nullptr ? static_cast<std::istream&>(file) : std::cin, std::cout,
                     std::cerr);
  }
  SDL_Quit();
  return status;
}
