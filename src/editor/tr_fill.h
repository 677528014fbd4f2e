#pragma once
// The editor's own helpers for its texts; Filled, for sentences with blanks, is in core/tr.h.

#include <string>

#include "core/tr.h"

namespace korvalin {

// A window or dialog title in the player's language whose ImGui ID is the same in every
// language, so a dialog opened by one frame is found by the next whatever it says.
inline std::string Titled(const char* french, const char* id) {
  return std::string(Tr(french)) + "###" + id;
}

}  // namespace korvalin
