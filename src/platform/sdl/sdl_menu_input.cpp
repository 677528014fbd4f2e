/*
 * Turns SDL events into edits of the name box, focus changes and calls to the game. Handle deals
 * with quitting and window events first, then, while the menu is visible, offers each event to the
 * controllers before reading it as text, key or mouse. OnKey takes the keys that work whatever has
 * the focus and leaves the rest to OnBoxKey when the box has it. Text changes go through EditedBox
 * and button activations through Press. A mouse press and its release are linked by dragging_,
 * pressing_ and pressed_.
 */
#include "platform/sdl/sdl_menu.h"

#include <SDL.h>

#include <deque>

#include "platform/sdl/sdl_controller.h"
#include "platform/sdl/sdl_menu_layout.h"
#include "shell/game.h"

namespace korvalin {

using namespace menu_layout;

// ---- Events

void SdlMenu::Handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) return game_.MenuQuitter();
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.windowID != SDL_GetWindowID(window_)) return;
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) return game_.MenuQuitter();
    // Set before the visibility test, so a hidden menu also remembers that it must be redrawn.
    dirty_ = true;  // shown, exposed, focus gained or lost...
    return;
  }
  if (!visible_) return;
  // The translated keys are dropped with this block: the menu looks only at the raw event, for the
  // A button.
  if (std::deque<InputEvent> keys; pads_ != nullptr && pads_->Translate(e, keys)) {
    // A player on the sofa starts with the controller's A: it presses "Jouer" once enabled.
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
      Press(Focus::Jouer);
    return;
  }
  switch (e.type) {
    case SDL_TEXTINPUT:
      if (focus_ == Focus::Box) EditedBox(box_.Insert(e.text.text));
      break;
    case SDL_KEYDOWN:
      OnKey(e);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const int x = e.button.x, y = e.button.y;
      if (kNameBox.Holds(x, y)) {
        focus_ = Focus::Box;
        if (e.button.clicks >= 2) {
          box_.SelectAll();
        } else {
          // SDL's mouse events carry no modifiers, so Shift is asked for separately; held down, it
          // extends the selection.
          box_.MoveTo(CaretPosAt(x), (SDL_GetModState() & KMOD_SHIFT) != 0);
          dragging_ = true;
        }
        ScrollToCaret();
        Touch();
      } else if (kJouer.Holds(x, y) && game_.menuPlayEnabled) {
        focus_ = pressed_ = Focus::Jouer;
        // The press only arms the button; the action waits for the release.
        pressing_ = pressedInside_ = true;
        Touch();
      } else if (kQuitter.Holds(x, y)) {
        focus_ = pressed_ = Focus::Quitter;
        pressing_ = pressedInside_ = true;
        Touch();
      } else {
        ClickSetChoice(x, y);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (dragging_) {
        box_.MoveTo(CaretPosAt(e.motion.x), true);
        ScrollToCaret();
        Touch();
      } else if (pressing_) {
        const Box& b = pressed_ == Focus::Jouer ? kJouer : kQuitter;
        const bool inside = b.Holds(e.motion.x, e.motion.y);
        // Redraws only when the pointer crosses the button's edge, not at every motion.
        if (inside != pressedInside_) pressedInside_ = inside, dirty_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      dragging_ = false;
      if (pressing_) {
        // Disarmed before Press, which may hide the menu.
        pressing_ = false;
        dirty_ = true;
        const Box& b = pressed_ == Focus::Jouer ? kJouer : kQuitter;
        // A release outside the button cancels the press.
        if (b.Holds(e.button.x, e.button.y)) Press(pressed_);
      }
      break;
    default:
      break;
  }
}

void SdlMenu::OnKey(const SDL_Event& e) {
  const SDL_Keycode key = e.key.keysym.sym;
  const auto mod = static_cast<std::uint16_t>(e.key.keysym.mod);
  switch (key) {
    case SDLK_TAB:
      MoveFocus((mod & KMOD_SHIFT) == 0);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Enter presses the button that has the focus, otherwise "Jouer" when it may be pressed.
      if (focus_ == Focus::Quitter) return Press(Focus::Quitter);
      return Press(Focus::Jouer);
    case SDLK_SPACE:
      // In the box a space arrives as SDL_TEXTINPUT, so the key itself does nothing there.
      if (focus_ != Focus::Box) return Press(focus_);
      return;
    case SDLK_UP:
    case SDLK_DOWN:
      return CycleSet(key == SDLK_UP ? -1 : 1);
    default:
      break;
  }
  if (focus_ == Focus::Box) OnBoxKey(key, mod);
}

// Edits leave through EditedBox, caret moves and select-all break to the shared tail, and keys
// that change nothing return directly.
void SdlMenu::OnBoxKey(int key, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_BACKSPACE:
      return EditedBox(box_.Backspace());
    case SDLK_DELETE:
    case SDLK_KP_PERIOD:
      if (key == SDLK_KP_PERIOD && (mod & KMOD_NUM) != 0) return;  // a typed character
      if (shift) {
        // Shift+Delete cuts, as in every text box.
        if (!box_.HasSelection()) return;
        SDL_SetClipboardText(box_.Selected().c_str());
      }
      return EditedBox(box_.Delete());
    case SDLK_LEFT:
      box_.Left(shift, ctrl);
      break;
    case SDLK_RIGHT:
      box_.Right(shift, ctrl);
      break;
    case SDLK_HOME:
      box_.Home(shift);
      break;
    case SDLK_END:
      box_.End(shift);
      break;
    case SDLK_a:
      if (!ctrl) return;
      box_.SelectAll();
      break;
    case SDLK_c:
    case SDLK_INSERT:
      if (!ctrl) {
        if (key == SDLK_INSERT && shift) {
          if (char* clip = SDL_GetClipboardText()) {
            const bool changed = box_.Insert(clip);
            // SDL allocated the clipboard text, so SDL_free must release it, once Insert has read
            // it.
            SDL_free(clip);
            EditedBox(changed);
          }
        }
        return;
      }
      if (box_.HasSelection()) SDL_SetClipboardText(box_.Selected().c_str());
      return;
    case SDLK_x:
      if (!ctrl || !box_.HasSelection()) return;
      // Copied first, while the selection still exists.
      SDL_SetClipboardText(box_.Selected().c_str());
      return EditedBox(box_.EraseSelection());
    case SDLK_v:
      if (!ctrl) return;
      if (char* clip = SDL_GetClipboardText()) {
        const bool changed = box_.Insert(clip);
        SDL_free(clip);
        EditedBox(changed);
      }
      return;
    default:
      return;
  }
  ScrollToCaret();
  Touch();
}

void SdlMenu::EditedBox(bool changed) {
  // The game hears only of real changes; the scroll and redraw happen either way.
  if (changed) game_.MenuNameChanged(box_.Text());
  ScrollToCaret();
  Touch();
}

void SdlMenu::MoveFocus(bool forward) {
  // The tab order: the name, "Jouer" (while it may be pressed), "Quitter".
  constexpr Focus kOrder[] = {Focus::Box, Focus::Jouer, Focus::Quitter};
  // The search has no bound: focus_ must be one of the three in kOrder.
  int i = 0;
  while (kOrder[i] != focus_) ++i;
  do {
    // Adding 2 modulo 3 steps back one place: from "Quitter" (2) to 1, and if "Jouer" is disabled,
    // on to 0, the box.
    i = (i + (forward ? 1 : 2)) % 3;
  } while (kOrder[i] == Focus::Jouer && !game_.menuPlayEnabled);
  focus_ = kOrder[i];
  if (focus_ == Focus::Box) box_.SelectAll();
  ScrollToCaret();
  Touch();
}

void SdlMenu::Press(Focus which) {
  if (which == Focus::Quitter) return game_.MenuQuitter();
  // Callers need not check first: with the box focused or "Jouer" disabled, nothing happens.
  if (which != Focus::Jouer || !game_.menuPlayEnabled) return;
  game_.MenuJouer();
  // The game takes the whole screen from the next tick on; the menu steps aside.
  Hide();
}

}  // namespace korvalin
