/*
 * Finds the command for a key press and writes chords as French text. CommandForKey asks
 * KeyChord::Matches about each chord in table order, and KeysText joins what KeyChordText writes.
 */
#include "editor_commands.h"

namespace korvalin {

// Alt counts only for chords with Ctrl: Alt+M still matches plain M, but Ctrl+Alt+S does not match
// Ctrl+S.
bool KeyChord::Matches(SDL_Keycode pressed, std::uint16_t mod) const {
  const bool hasCtrl = (mod & KMOD_CTRL) != 0, hasAlt = (mod & KMOD_ALT) != 0,
             hasShift = (mod & KMOD_SHIFT) != 0;
  if (pressed != key || hasCtrl != ctrl) return false;
  if (ctrl && hasAlt != alt) return false;
  return shift == Shift::Any || hasShift == (shift == Shift::With);
}

std::string KeyChordText(const KeyChord& chord) {
  static const std::pair<SDL_Keycode, const char*> kNames[] = {
      {SDLK_LEFT, "Gauche"},
      {SDLK_RIGHT, "Droite"},
      {SDLK_UP, "Haut"},
      {SDLK_DOWN, "Bas"},
      {SDLK_ESCAPE, "Échap"},
      {SDLK_DELETE, "Suppr"},
      {SDLK_BACKSPACE, "Retour arrière"},
      {SDLK_RETURN, "Entrée"},
      {SDLK_SPACE, "Espace"},
      {SDLK_TAB, "Tab"},
  };
  std::string text;
  if (chord.ctrl) text += "Ctrl+";
  if (chord.alt) text += "Alt+";
  if (chord.shift == KeyChord::Shift::With) text += "Maj+";
  for (const auto& [key, name] : kNames)
    if (key == chord.key) return text + name;
  // Letters, digits and function keys are written the same in French.
  return text + SDL_GetKeyName(chord.key);
}

std::string KeysText(const std::vector<KeyChord>& keys) {
  std::string text;
  for (const KeyChord& k : keys) text += (text.empty() ? "" : " ou ") + KeyChordText(k);
  return text;
}

// Ignores whether the command is enabled, which the caller must test. The result points into
// `commands`, so it lasts only while that vector is unchanged.
const EditorCommand* CommandForKey(const std::vector<EditorCommand>& commands, SDL_Keycode key,
                                   std::uint16_t mod) {
  for (const EditorCommand& c : commands)
    for (const KeyChord& k : c.keys)
      if (k.Matches(key, mod)) return &c;
  return nullptr;
}

}  // namespace korvalin
