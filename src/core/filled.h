#pragma once
// Texts are French sentences with numbers and names inside; another language may want them in
// another order, so a catalogue holds the sentence with numbered blanks.

#include <initializer_list>
#include <string>
#include <vector>

namespace korvalin {

// `text` (already in its language) with {1}, {2}... replaced by `values` in order of their
// numbers: Filled(Tr("Niveau {1} sur {2}"), {"3", "12"}). A blank with no value stays; a value
// is put in as it is, never read for blanks of its own.
template <typename Values>
std::string FilledFrom(const std::string& text, const Values& values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + static_cast<std::ptrdiff_t>(n));
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

inline std::string Filled(const std::string& text, std::initializer_list<std::string> values) {
  return FilledFrom(text, values);
}
inline std::string Filled(const std::string& text, const std::vector<std::string>& values) {
  return FilledFrom(text, values);
}

}  // namespace korvalin
