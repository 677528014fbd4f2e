// korvalin-sim [--data DIR] [--levels NAME|DIR] [--seed N] [--lang fr|en] [SCRIPT]: the real
// game, headless, driven by a script. It speaks French unless --lang says otherwise, whatever
// the locale, so that its frames are the same on every machine. It never writes into the program
// folder: the player's files and the colour background of a run go to a temporary folder, gone when
// it ends.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "data/language.h"
#include "data/level_sets.h"
#include "sim_runner.h"

int main(int argc, char** argv) {
  std::filesystem::path data = KORVALIN_PROGRAM_DIR;
  std::uint64_t seed = 1;
  const char* scriptFile = nullptr;
  const char* levels = nullptr;
  const char* replayFile = nullptr;
  std::string language = "fr";
  std::optional<long> verify;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data = argv[++i];
    } else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) {
      levels = argv[++i];
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      language = argv[++i];
      const auto& known = korvalin::KnownLanguages();
      if (std::find(known.begin(), known.end(), language) == known.end()) {
        std::cerr << "korvalin-sim: --lang needs fr or en\n";
        return 2;
      }
    } else if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc) {
      replayFile = argv[++i];
    } else if (std::strcmp(argv[i], "--verify") == 0 && i + 1 < argc) {
      char* end = nullptr;
      verify = std::strtol(argv[++i], &end, 10);
      if (end == nullptr || *end != 0) {
        std::cerr << "korvalin-sim: --verify needs a score\n";
        return 2;
      }
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "Usage: korvalin-sim [--data DIR] [--levels NAME|DIR] [--seed N] [--lang fr|en]"
                   " [SCRIPT]\n"
                   "       korvalin-sim [--data DIR] [--levels NAME|DIR] --replay FILE"
                   " [--verify SCORE]\n";
      return 0;
    } else if (scriptFile == nullptr && argv[i][0] != '-') {
      scriptFile = argv[i];
    } else {
      std::cerr << "korvalin-sim: unknown argument " << argv[i] << '\n';
      return 2;
    }
  }
  if (const std::string warning = korvalin::ChooseLanguage(language, data); !warning.empty())
    std::cerr << "korvalin-sim: " << warning << '\n';
  if (verify && replayFile == nullptr) {
    std::cerr << "korvalin-sim: --verify goes with --replay\n";
    return 2;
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
  if (replayFile != nullptr) {
    const int status =
        korvalin::ReplayHeadless(data, levelSet, replayFile, verify, std::cout, std::cerr);
    SDL_Quit();
    return status;
  }
  std::ifstream file;
  if (scriptFile != nullptr) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(scriptFile, ec)) file.open(scriptFile);
    if (!file.is_open()) {
      std::cerr << "korvalin-sim: cannot read " << scriptFile << '\n';
      return 2;
    }
  }
  const int status = korvalin::RunScript(
      data, levelSet, seed, scriptFile != nullptr ? static_cast<std::istream&>(file) : std::cin,
      std::cout, std::cerr);
  SDL_Quit();
  return status;
}
