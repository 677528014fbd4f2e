/*
 * Sorts a command text by comparing it with fixed wordings; the opening command alone carries data
 * out, its path, and a text that fits no wording comes back as Unknown.
 */
#include "audio/music_command.h"

#include <algorithm>

namespace korvalin {

namespace {

// Folds ASCII alone, so the result does not hang on the locale and the bytes of UTF-8 letters pass
// unchanged.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` is `word` (lower case) in any letter case.
bool SameWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(),
                    [](char a, char b) { return LowerAscii(a) == b; });
}

bool StartsWith(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && SameWord(text.substr(0, word.size()), word);
}

bool EndsWith(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && SameWord(text.substr(text.size() - word.size()), word);
}

}  // namespace

MusicCommand ParseMusicCommand(std::string_view text) {
  using Kind = MusicCommand::Kind;
  static constexpr std::string_view kOpen = "open ", kAlias = " alias sequence";
  // The strict size test keeps the two keywords from overlapping and the path from being empty:
  // "open a.mid alias sequence" is 5 + 5 + 15 characters and gives "a.mid".
  if (text.size() > kOpen.size() + kAlias.size() && StartsWith(text, kOpen) &&
      EndsWith(text, kAlias))
    return {Kind::Open,
            std::string(text.substr(kOpen.size(), text.size() - kOpen.size() - kAlias.size()))};
  // The handle after the prefix is dropped unread.
  if (StartsWith(text, "window sequence handle ")) return {Kind::Window, {}};
  static constexpr struct {
    std::string_view text;
    Kind kind;
  } kWhole[] = {{"play sequence", Kind::Play},
                {"seek sequence to start", Kind::SeekToStart},
                {"status sequence position", Kind::Position},
                {"close sequence", Kind::Close}};
  for (const auto& w : kWhole)
    if (SameWord(text, w.text)) return {w.kind, {}};
  return {};
}

}  // namespace korvalin
