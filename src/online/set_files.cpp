/*
 * Sorts the flat file names of a level set into kinds, then checks that its levels form a run the
 * game can play. ClassifySetFile takes one name at a time and refuses anything that is not a plain
 * file name before it looks at prefixes and extensions. CountLevels works on the collected
 * results, since a gap or a message without its level shows only on the whole list. Both return
 * nothing on a refusal and leave one line in `why`.
 */
#include "online/set_files.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "data/level_sets.h"

namespace korvalin::online {

namespace {

// ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97), while the bytes of accented
// UTF-8 letters pass unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The number of "PREFIX<digits>SUFFIX" when it is exactly the name the game asks for (five
// digits at least, zeros in front, as LevelFileName writes them).
std::optional<std::int32_t> GameNumber(const std::string& lower, std::string_view prefix,
                                       std::string_view suffix) {
  if (!lower.starts_with(prefix) || !lower.ends_with(suffix)) return std::nullopt;
  // At least one character must stand between the two parts: "niv.bri" has 7 bytes, 3 + 4, and
  // stops here.
  if (lower.size() <= prefix.size() + suffix.size()) return std::nullopt;
  const std::string digits =
      lower.substr(prefix.size(), lower.size() - prefix.size() - suffix.size());
  // Nine digits give at most 999999999, which fits an int32, so from_chars below cannot overflow
  // and its result needs no check.
  if (digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int32_t n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Writes the number back and compares, which enforces the padding: "00001" and "1" both parse to
  // 1, but only the first matches niv00001.bri. Message names are held to the same digits through
  // the level's name.
  if (n < 1 || Lower(LevelFileName(n)) != "\\niveaux\\niv" + digits + ".bri") return std::nullopt;
  return n;
}

constexpr const char* kNumbered = "the game reads only names with the level number on five digits";

}  // namespace

std::string Printable(const std::string& name) {
  if (name.empty()) return "(an entry with no name)";
  std::string out;
  for (const char c : name.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    // Tested as unsigned: where char is signed, bytes from 0x80 up would be negative and every
    // accented letter would turn into '?'.
    out += u < 0x20 || u == 0x7f ? '?' : c;
  }
  return name.size() > 80 ? out + "..." : out;
}

std::optional<SetFile> ClassifySetFile(const std::string& name, std::string& why) {
  if (name.empty()) {
    why = "an empty name";
    return std::nullopt;
  }
  // Both separators are refused on every system, even where a backslash is an ordinary character
  // in a name.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    why = Printable(name) + ": a name with a folder part (the set's files are flat)";
    return std::nullopt;
  }
  // Covers "." and ".." and also a bare ".bmp", which the extension test below would take for a
  // picture.
  if (name.front() == '.') {
    why = Printable(name) + ": a name beginning with a dot";
    return std::nullopt;
  }
  if (name.size() > 255 || std::any_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
      })) {
    why = Printable(name) + ": a name too long or with control characters";
    return std::nullopt;
  }
  const std::string lower = Lower(name);
  // A name of this shape with a bad number ends here, so its reason speaks of the digits and not
  // of an unknown kind.
  if (lower.starts_with("niv") && lower.ends_with(".bri")) {
    if (const auto n = GameNumber(lower, "niv", ".bri"))
      return SetFile{SetFileKind::Level, "niveaux", *n};
    why = Printable(name) + ": " + kNumbered + " (niv00001.bri)";
    return std::nullopt;
  }
  if (lower.starts_with("mes") && lower.ends_with(".niv")) {
    if (const auto n = GameNumber(lower, "mes", ".niv"))
      return SetFile{SetFileKind::Message, "niveaux", *n};
    why = Printable(name) + ": " + kNumbered + " (mes00001.niv)";
    return std::nullopt;
  }
  if (lower.ends_with(".bmp")) return SetFile{SetFileKind::Picture, "fonds"};
  for (const char* music : {".ogg", ".mp3", ".wav", ".mid", ".midi"})
    if (lower.ends_with(music)) return SetFile{SetFileKind::Music, "musiques"};
  why = Printable(name) +
        ": not a level (niv*.bri), message (mes*.niv), picture (.bmp) or music (.ogg .mp3 .wav "
        ".mid .midi) file";
  return std::nullopt;
}

std::optional<int> CountLevels(const std::vector<std::pair<std::string, SetFile>>& files,
                               std::string& why) {
  // Sorted and without repeats, so the last element is the highest level and the size is the
  // number of distinct levels.
  std::set<std::int32_t> levels;
  for (const auto& [name, file] : files)
    if (file.kind == SetFileKind::Level) levels.insert(file.level);
  if (!levels.contains(1)) {
    why = "no niv00001.bri: the game starts there";
    return std::nullopt;
  }
  // Numbers are unique (names are), so 1..N without a gap is N numbers ending at N.
  const int count = static_cast<int>(levels.size());
  // Levels 1, 2 and 4 give a count of 3 but end at 4; the search below then stops at 3 and names
  // niv00003.bri.
  if (*levels.rbegin() != count) {
    std::int32_t missing = 1;
    while (levels.contains(missing)) ++missing;
    // Skips the 9 characters of "\niveaux\" to leave the bare file name.
    why = Lower(LevelFileName(missing)).substr(9) +
          " is missing: the game stops there and never plays the levels after it";
    return std::nullopt;
  }
  // Runs once all levels are collected, so a message may come before its level in the list.
  for (const auto& [name, file] : files)
    if (file.kind == SetFileKind::Message && !levels.contains(file.level)) {
      why = Printable(name) + ": a message file with no level " +
            Lower(LevelFileName(file.level)).substr(9);
      return std::nullopt;
    }
  return count;
}

}  // namespace korvalin::online
