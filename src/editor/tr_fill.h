#pragma once
// The editor's texts: sentences with blanks (Filled, from core/filled.h) and window titles.

#include <string>

#include "core/filled.h"
#include "core/tr.h"

namespace korvalin {

// A window or dialog title in the player's language whose ImGui ID is the same in every
// language, so a dialog opened by one frame is found by the next whatever it says.
inline std::string Titled(const char* french, const char* id) {
  return std::string(Tr(french)) + "###" + id;
}

}  // namespace korvalin
