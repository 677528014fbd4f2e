// Which files a hosted level set may hold, and where the game looks for each: levels and their
// messages in niveaux/, background pictures in fonds/, music in musiques/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvalin::online {

enum class SetFileKind { Level, Message, Picture, Music };

struct SetFile {
  SetFileKind kind;
  const char* folder;      // "niveaux", "fonds" or "musiques"
  std::int32_t level = 0;  // a level's or a message's number
};

// The kind of a flat file name, any letter case: niv00001.bri, mes00001.niv, a .bmp picture
// (the only kind the loader reads), music the mixer plays (.ogg .mp3 .wav .mid .midi). Nothing,
// with the reason in `why`, for any other name or one that is not a plain file name.
std::optional<SetFile> ClassifySetFile(const std::string& name, std::string& why);

// The levels a set's files make, when they are niv00001.bri to nivN.bri without a gap and every
// message file goes with one of them (the game stops at the first number it cannot find, so
// files past a gap would never be played). Nothing, with the reason in `why`, otherwise.
std::optional<int> CountLevels(const std::vector<std::pair<std::string, SetFile>>& files,
                               std::string& why);

// A hostile name made fit for a one-line message: control bytes as '?', at most 80 bytes.
std::string Printable(const std::string& name);

}  // namespace korvalin::online
