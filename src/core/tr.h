#pragma once
// The player's language. French is the game's own: its texts are the keys of every catalogue,
// and a text a catalogue lacks is shown in French. The rules never read a translated text back,
// so nothing a game writes (tables, settings, levels, replays) depends on the language.

#include <string>
#include <unordered_map>

#include "core/filled.h"  // Filled: sentences with numbered blanks, as catalogues hold them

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

}  // namespace korvalin

// Marks a text for the catalogue where it is only stored; it is translated with Tr where drawn.
#define N_(text) text
