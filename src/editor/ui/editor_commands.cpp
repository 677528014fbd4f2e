/*
 * Finds the command a key press runs and writes key chords as text to show. CommandForKey goes
 * through the table in order and leaves each comparison to KeyChord::Matches; KeysText joins what
 * KeyChordText writes for each chord. Whether a command may run now is not looked at here: the
 * caller asks Enabled.
 */
#include "editor_commands.h"

#include "core/tr.h"

namespace korvalin {

bool KeyChord::Matches(SDL_Keycode pressed, std::uint16_t mod) const {
  // Each mask covers the left and right key alike; other bits, such as Caps Lock and Num Lock, are
  // ignored.
  const bool hasCtrl = (mod & KMOD_CTRL) != 0, hasAlt = (mod & KMOD_ALT) != 0,
             hasShift = (mod & KMOD_SHIFT) != 0;
  if (pressed != key || hasCtrl != ctrl) return false;
  if (ctrl && hasAlt != alt) return false;
  return shift == Shift::Any || hasShift == (shift == Shift::With);
}

std::string KeyChordText(const KeyChord& chord) {
  static const std::pair<SDL_Keycode, const char*> kNames[] = {
      {SDLK_LEFT, N_("Gauche")},
      {SDLK_RIGHT, N_("Droite")},
      {SDLK_UP, N_("Haut")},
      {SDLK_DOWN, N_("Bas")},
      {SDLK_ESCAPE, N_("Échap")},
      {SDLK_DELETE, N_("Suppr")},
      {SDLK_BACKSPACE, N_("Retour arrière")},
      {SDLK_RETURN, N_("Entrée")},
      {SDLK_SPACE, N_("Espace")},
      {SDLK_TAB, "Tab"},
  };
  std::string text;
  if (chord.ctrl) text += "Ctrl+";
  if (chord.alt) text += "Alt+";
  if (chord.shift == KeyChord::Shift::With) text += Tr("Maj+");
  for (const auto& [key, name] : kNames)
    if (key == chord.key) return text + Tr(name);
  // Letters, digits and function keys are written the same in French.
  return text + SDL_GetKeyName(chord.key);
}

std::string KeysText(const std::vector<KeyChord>& keys) {
  std::string text;
  // The separator goes before every chord but the first, so no keys give an empty text.
  for (const KeyChord& k : keys) text += (text.empty() ? "" : Tr(" ou ")) + KeyChordText(k);
  return text;
}

const EditorCommand* CommandForKey(const std::vector<EditorCommand>& commands, SDL_Keycode key,
                                   std::uint16_t mod) {
  for (const EditorCommand& c : commands)
    for (const KeyChord& k : c.keys)
      if (k.Matches(key, mod)) return &c;
  return nullptr;
}

}  // namespace korvalin
