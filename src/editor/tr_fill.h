#pragma once
// The editor's texts are French sentences with numbers and names inside; English may want
// them in another order, so the catalogue holds the sentence with numbered blanks.

#include <initializer_list>
#include <string>

#include "core/tr.h"

namespace korvalin {

// `text` (already in the player's language) with {1}, {2}... replaced by `values` in order of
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

// A window or dialog title in the player's language whose ImGui ID is the same in every
// language, so a dialog opened by one frame is found by the next whatever it says.
inline std::string Titled(const char* french, const char* id) {
  return std::string(Tr(french)) + "###" + id;
}

}  // namespace korvalin
