#pragma once
// The player's language. French is the game's own: its texts are the keys of every catalogue,
// and a text a catalogue lacks is shown in French. The rules never read a translated text back,
// so nothing a game writes (tables, settings, levels, replays) depends on the language.

#include <initializer_list>
#include <string>
#include <unordered_map>

namespace korvalin {

// One language's texts, French text to its translation (read from a gettext .mo catalogue).
struct Translations {
  std::string language;  // "en"; empty for French
  std::unordered_map<std::string, std::string> texts;

  // The translation of `french`, or `french` itself.
  const char* Find(const char* french) const;
  std::string Find(const std::string& french) const;
};

// The language the program speaks from now on (nullptr: French). Chosen once at start, before
// any thread is made; the catalogue must outlive its use.
void SetLanguage(const Translations* language);
const Translations* CurrentLanguage();

// A text in the program's language.
const char* Tr(const char* french);
std::string Tr(const std::string& french);

// Sentences with numbers or names inside keep numbered blanks, so English may order them its own
// way: `text` (already in the player's language) with {1}, {2}... replaced by `values` in order of
// their numbers: Filled(Tr("Niveau {1} sur {2}"), {"3", "12"}). A blank with no value stays.
inline std::string Filled(const std::string& text, std::initializer_list<std::string> values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + n);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace korvalin

// Marks a text for the catalogue where it is only stored; it is translated with Tr where drawn.
#define N_(text) text
