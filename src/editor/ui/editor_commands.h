// The editor's commands as one table: the menu bar shows them (label, shortcut, greyed when
// they cannot run) and the keyboard runs them, so a menu entry and its keys never disagree.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvalin {

// A key with its modifiers. Ctrl must be as given; Alt is looked at only with Ctrl (without
// Ctrl, the editor's plain keys take Alt or not alike).
struct KeyChord {
  enum class Shift : std::uint8_t { Any, Without, With };
  SDL_Keycode key = SDLK_UNKNOWN;
  bool ctrl = false;
  bool alt = false;
  Shift shift = Shift::Any;

  bool Matches(SDL_Keycode pressed, std::uint16_t mod) const;
};

struct EditorCommand {
  const char* menu = nullptr;      // the menu it is in; nullptr: the keyboard's only
  const char* label = nullptr;     // French, shown with Tr
  const char* shortcut = nullptr;  // the keys as shown (French, Tr); nullptr: none shown
  std::vector<KeyChord> keys;      // what runs it from the keyboard
  bool separatorBefore = false;
  std::function<bool()> enabled;  // nullptr: always
  std::function<bool()> checked;  // nullptr: not a ticked entry
  std::function<void()> run;

  bool Enabled() const { return !enabled || enabled(); }
};

// A key as the help shows it, in French: "Ctrl+Maj+Z", "Gauche", "Suppr".
std::string KeyChordText(const KeyChord& chord);
// The keys of a command, "Suppr ou Retour arrière".
std::string KeysText(const std::vector<KeyChord>& keys);

// The command a key runs: the first whose keys match; nullptr when none does.
const EditorCommand* CommandForKey(const std::vector<EditorCommand>& commands, SDL_Keycode key,
                                   std::uint16_t mod);

}  // namespace korvalin
