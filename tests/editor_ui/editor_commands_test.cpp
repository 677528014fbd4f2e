/*
 * Checks how a key press finds its editor command, and how the same keys are written for the help.
 * A command holds one or more chords: a key, a flag for Ctrl, a flag for Alt and a rule for Shift.
 * CommandForKey searches the table with SDL's key and modifier mask and gives the command to run,
 * or null when none fits.
 */
#include "editor_commands.h"

#include <gtest/gtest.h>

namespace korvalin {
namespace {

using Shift = KeyChord::Shift;

TEST(EditorCommands, AKeyRunsTheCommandWhoseModifiersItHas) {
  // Undo and redo share Z and part by Shift; the set's own history adds Alt; the plain keys
  // take Alt or not alike.
  int ran = 0;
  auto command = [&](int id, std::vector<KeyChord> keys) {
    EditorCommand c;
    c.keys = std::move(keys);
    // The id is copied, since it is gone by the time run is called; ran is shared, so the test
    // sees which command ran.
    c.run = [&ran, id] { ran = id; };
    return c;
  };
  const std::vector<EditorCommand> table = {
      command(1, {{SDLK_z, true, false, Shift::Without}}),
      command(2, {{SDLK_y, true, false, Shift::Any}, {SDLK_z, true, false, Shift::With}}),
      command(3, {{SDLK_z, true, true, Shift::Without}}),
      command(4, {{SDLK_LEFT, false, false, Shift::Without}}),
      command(5, {{SDLK_LEFT, false, false, Shift::With}}),
  };
  struct Case {
    SDL_Keycode key;
    // The mask can also carry locks: Shift+Left with Num Lock on still runs 5. With Ctrl held Alt
    // has to match, so Ctrl+Alt+Y runs nothing.
    std::uint16_t mod;
    int want;  // 0: nothing runs
  } cases[] = {
      {SDLK_z, KMOD_LCTRL, 1},
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, 2},
      {SDLK_y, KMOD_LCTRL | KMOD_RSHIFT, 2},
      {SDLK_z, KMOD_LCTRL | KMOD_LALT, 3},
      {SDLK_z, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT, 0},
      {SDLK_y, KMOD_LCTRL | KMOD_LALT, 0},
      {SDLK_z, KMOD_NONE, 0},
      {SDLK_LEFT, KMOD_NONE, 4},
      {SDLK_LEFT, KMOD_LALT, 4},
      {SDLK_LEFT, KMOD_LSHIFT | KMOD_NUM, 5},
      {SDLK_LEFT, KMOD_LCTRL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " mod " + std::to_string(c.mod));
    // Reset, so a key that finds no command does not show the previous row's.
    ran = 0;
    if (const EditorCommand* found = CommandForKey(table, c.key, c.mod)) found->run();
    EXPECT_EQ(ran, c.want);
  }
}

TEST(EditorCommands, TheHelpWritesEveryKeyInFrench) {
  const struct {
    std::vector<KeyChord> keys;
    const char* want;
  } cases[] = {
      {{{SDLK_z, true, false, Shift::With}}, "Ctrl+Maj+Z"},
      {{{SDLK_z, true, true, Shift::Without}}, "Ctrl+Alt+Z"},
      {{{SDLK_LEFT, false, false, Shift::With}}, "Maj+Gauche"},
      {{{SDLK_F1, false, false, Shift::Any}}, "F1"},
      {{{SDLK_DELETE, false, false, Shift::Any}, {SDLK_BACKSPACE, false, false, Shift::Any}},
       "Suppr ou Retour arrière"},
      {{{SDLK_ESCAPE, false, false, Shift::Any}}, "Échap"},
  };
  // Several chords are joined by "ou", and only Shift::With adds "Maj".
  for (const auto& c : cases) EXPECT_EQ(KeysText(c.keys), c.want);
}

}  // namespace
}  // namespace korvalin
