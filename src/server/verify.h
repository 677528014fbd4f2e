// Verification: the server plays a submitted replay again with the game's own rules, drawing
// nothing, and keeps its own score, level and passes. The replay's start record is the
// player's word too: only a start a real game can have is accepted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "online/set_archive.h"
#include "server/store.h"

namespace korvalin::server {

// What can be said of a replay at once, when it arrives (a few microseconds, no playing).
struct Intake {
  enum class Problem { None, NotAReplay, OtherVersion } problem = Problem::None;
  std::string reason;
  std::string name;  // the player's name, UTF-8
  std::uint64_t levelsDigest = 0;
  // Recorded on the game's own levels, as the file names them ("\niveaux"); a set is named by
  // its folder. The content is not read here: VerifyReplay compares the digest with the levels
  // it plays on, so a file that claims the game's levels with another digest is refused there.
  bool ownLevels = false;
};
Intake ReadIntake(std::string_view bytes, const std::string& gameVersion);

// The set id a digest is known by: 16 lowercase hex digits.
using online::SetId;

struct VerifyOptions {
  std::filesystem::path content;    // the game's own content (the program folder)
  std::filesystem::path setFolder;  // a published set's folder, unpacked; empty for "default"
  std::string gameVersion;
  std::uint64_t maxPasses = 60ull * 60 * 60 * 4;  // four hours of play
  double maxSeconds = 30;  // beyond this the attempt is given up (tried again later)
};

struct Outcome {
  Verdict verdict;
  bool retry = false;  // out of budget or an unexpected failure: try again later
};

// Plays the replay and gives the verdict: Verified with the server's figures, or Rejected with
// the reason (a forged start, a drift with its pass, a cut file, other levels...).
Outcome VerifyReplay(std::string_view bytes, const VerifyOptions& options);

// The start record's checks alone: empty when a real game can begin so, else the reason.
std::string CheckStart(std::string_view startState, const std::string& gameVersion);

}  // namespace korvalin::server
