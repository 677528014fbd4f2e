#include "editor_commands.h"

namespace korvalin {

bool KeyChord::Matches(SDL_Keycode pressed, std::uint16_t mod) const {
  const bool hasCtrl = (mod & KMOD_CTRL) != 0, hasAlt = (mod & KMOD_ALT) != 0,
             hasShift = (mod & KMOD_SHIFT) != 0;
  if (pressed != key || hasCtrl != ctrl) return false;
  if (ctrl && hasAlt != alt) return false;
  return shift == Shift::Any || hasShift == (shift == Shift::With);
}

const EditorCommand* CommandForKey(const std::vector<EditorCommand>& commands, SDL_Keycode key,
                                   std::uint16_t mod) {
  for (const EditorCommand& c : commands)
    for (const KeyChord& k : c.keys)
      if (k.Matches(key, mod)) return &c;
  return nullptr;
}

}  // namespace korvalin
