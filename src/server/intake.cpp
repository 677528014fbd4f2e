// What a replay says of itself at once: its header alone, no pass read.
#include <cstdio>

#include "data/text_file.h"
#include "replay/format.h"
#include "replay/recorder.h"
#include "server/verify.h"
#include "shell/game.h"

namespace korvalin::server {

namespace {

// The name as the menu would have kept it: characters of the game's code page only (others
// become '?', as the name box turns them), no control characters, at most twelve.
std::string GameName(const std::string& recorded) {
  std::string cp = Utf8ToCp1252(recorded);
  for (char& c : cp)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return Utf8Prefix(Cp1252ToUtf8(cp), Game::kNameMaxChars);
}

}  // namespace

Intake ReadIntake(std::string_view bytes, const std::string& gameVersion) {
  Intake intake;
  const bool replay = bytes.size() >= 6 && bytes.substr(0, 4) == "KVRP";
  const unsigned format =
      replay ? static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 : 0;
  std::string error;
  const auto header = replay::ReadHeader(bytes, error);
  if (!header) {
    intake.problem = replay && format != replay::kFormatVersion ? Intake::Problem::OtherVersion
                                                                : Intake::Problem::NotAReplay;
    intake.reason = error;
    return intake;
  }
  if (header->gameVersion != gameVersion) {
    intake.problem = Intake::Problem::OtherVersion;
    intake.reason = "recorded with Korvalin " + GameName(header->gameVersion) +
                    ", this is Korvalin " + gameVersion;
    return intake;
  }
  intake.name = GameName(header->name);
  intake.levelsDigest = header->levelsDigest;
  intake.ownLevels = header->levelsFolder == replay::kLevelsFolder;
  return intake;
}

}  // namespace korvalin::server
