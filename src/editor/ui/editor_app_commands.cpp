// The editor's commands: the one table the menu bar and the keyboard both read.
#include <imgui.h>

#include <string_view>

#include "core/tr.h"
#include "editor_app.h"

namespace korvalin {

namespace {

using Shift = KeyChord::Shift;

// The two flags are ctrl, then alt. Ctrl(SDLK_z, Shift::Without) gives {SDLK_z, true, false,
// Without}; as alt is compared whenever ctrl is set, Ctrl+Alt+Z doesn't match it and stays free
// for the level history.
KeyChord Ctrl(SDL_Keycode key, Shift shift = Shift::Any) {
  return {key, true, false, shift};
}
KeyChord CtrlAlt(SDL_Keycode key, Shift shift = Shift::Any) {
  return {key, true, true, shift};
}
// With ctrl false the chord's alt is not compared, so Alt+M runs the same command as M.
KeyChord Plain(SDL_Keycode key, Shift shift = Shift::Any) {
  return {key, false, false, shift};
}

// Left to right on the bar. BuildCommands picks its menus from here by index, so a name put in the
// middle would shift the entries after it to the wrong menu. The names stay French here and go
// through Tr only when drawn.
constexpr const char* kMenus[] = {N_("Fichier"), N_("Édition"), N_("Niveaux"), N_("Affichage"),
                                  N_("Aide")};

}  // namespace

// The order of the add calls matters twice: it is the order of the entries within a menu, and
// CommandForKey takes the first chord that matches. The functions kept in the table capture this,
// so the table must not outlive the EditorApp that built it.
std::vector<EditorCommand> EditorApp::BuildCommands() {
  std::vector<EditorCommand> t;
  // The reference returned points into t and is good only until the next add, which may move the
  // elements. Callers therefore set separatorBefore or checked in the same statement.
  auto add = [&](const char* menu, const char* label, const char* shortcut,
                 std::vector<KeyChord> keys, std::function<void()> run,
                 std::function<bool()> enabled = nullptr) -> EditorCommand& {
    EditorCommand& c = t.emplace_back();
    c.menu = menu, c.label = label, c.shortcut = shortcut, c.keys = std::move(keys);
    c.run = std::move(run), c.enabled = std::move(enabled);
    return c;
  };
  // Asked anew at each test, as Ed() is called inside: the answer follows the editor in use at
  // that moment, not the one in use when the table was built.
  auto sel = [this] { return !Ed().selection().empty(); };
  auto rw = [this] { return !start_.readOnly; };

  const char* file = kMenus[0];
  // Dialog entries only raise a flag. PublishDialog and OnlineSetsDialog lower theirs and open the
  // popup themselves, because ImGui ties a popup to the ID stack where it is opened, and inside a
  // menu that would be the menu's.
  add(file, N_("Ouvrir un ensemble…"), nullptr, {}, [this] { askOpen_ = true; });
  add(file, N_("Nouvel ensemble…"), nullptr, {}, [this] { askNew_ = true; });
  add(file, N_("Ouvrir un ensemble en ligne…"), nullptr, {}, [this] { askOnline_ = true; });
  add(file, N_("Enregistrer"), "Ctrl+S", {Ctrl(SDLK_s)}, [this] { SaveAll(); }).separatorBefore =
      true;
  add(file, N_("Enregistrer dans un nouvel ensemble…"), nullptr, {}, [this] { AskSaveCopy(); });
  add(file, N_("Publier…"), nullptr, {}, [this] { askPublish_ = true; });
  add(file, N_("Tester"), "F9", {Plain(SDLK_F9)}, [this] { StartTestPlay(); }).separatorBefore =
      true;
  add(file, N_("Quitter"), "Ctrl+Q", {Ctrl(SDLK_q)}, [this] { RequestClose(); }).separatorBefore =
      true;

  const char* edit = kMenus[1];
  // Shift::Without leaves Ctrl+Shift+Z to the redo entry below; with Any, this one comes first and
  // would take both.
  add(
      edit, N_("Annuler"), "Ctrl+Z", {Ctrl(SDLK_z, Shift::Without)}, [this] { Ed().Undo(); },
      [this] { return Ed().CanUndo(); });
  add(
      edit, N_("Rétablir"), "Ctrl+Y", {Ctrl(SDLK_y), Ctrl(SDLK_z, Shift::With)},
      [this] { Ed().Redo(); }, [this] { return Ed().CanRedo(); });
  add(
      edit, N_("Copier"), "Ctrl+C", {Ctrl(SDLK_c)}, [this] { Ed().Copy(); }, sel)
      .separatorBefore = true;
  add(
      edit, N_("Coller"), "Ctrl+V", {Ctrl(SDLK_v)},
      [this] {
        // Under the pointer when it is over the playfield, else beside where they were copied.
        if (pointer_)
          Ed().PasteAt(pointer_->first, pointer_->second, ImGui::GetIO().KeyAlt);
        else
          Ed().Paste(Ed().grid.on ? Ed().grid.pitchX : 10, 0);
      },
      [this] { return Ed().HasClipboard(); });
  add(
      edit, N_("Dupliquer"), "Ctrl+D", {Ctrl(SDLK_d)}, [this] { Ed().Duplicate(); }, sel);
  add(
      edit, N_("Supprimer"), N_("Suppr"), {Plain(SDLK_DELETE), Plain(SDLK_BACKSPACE)},
      [this] { Ed().DeleteSelection(); }, sel);
  add(edit, N_("Tout sélectionner"), "Ctrl+A", {Ctrl(SDLK_a)}, [this] { Ed().SelectAll(); });
  add(
      edit, N_("Miroir gauche-droite"), "M", {Plain(SDLK_m, Shift::Without)},
      [this] { Ed().MirrorSelection(); }, sel)
      .separatorBefore = true;
  add(
      edit, N_("Copie en miroir"), N_("Maj+M"), {Plain(SDLK_m, Shift::With)},
      [this] { Ed().MirrorSelection(true); }, sel);
  add(
      edit, N_("Premier plan"), nullptr, {}, [this] { Ed().SendSelectionToFront(); }, sel);
  add(
      edit, N_("Arrière-plan"), nullptr, {}, [this] { Ed().SendSelectionToBack(); }, sel);

  const char* levels = kMenus[2];
  add(
      levels, N_("Nouveau niveau"), nullptr, {},
      [this] {
        // The count before the change tells whether a level was really added: if the set has not
        // grown, no other level is opened.
        const std::size_t count = set_->LevelCount();
        AfterSetChange(set_->NewLevel(current_ + 1));
        if (set_->LevelCount() > count) OpenLevel(current_ + 1);
      },
      rw);
  add(
      levels, N_("Dupliquer le niveau"), nullptr, {},
      [this] {
        // Same test as for a new level; the copy is looked for right after its original, at
        // current_ + 1.
        const std::size_t count = set_->LevelCount();
        AfterSetChange(set_->DuplicateLevel(current_));
        if (set_->LevelCount() > count) OpenLevel(current_ + 1);
      },
      rw);
  // The last level can't be deleted, so a set never drops to zero levels from here. Ctrl+Delete
  // doesn't reach the selection's Delete entry, whose chord wants ctrl up.
  add(
      levels, N_("Supprimer le niveau"), N_("Ctrl+Suppr"), {Ctrl(SDLK_DELETE)},
      [this] { DeleteCurrentLevel(); },
      [this] { return !start_.readOnly && set_->LevelCount() > 1; });
  // Levels are counted from 0, so the first one has no smaller number to move to and current_ - 1
  // is never asked for it.
  add(
      levels, N_("Avancer (numéro plus petit)"), nullptr, {},
      [this] { AfterSetChange(set_->MoveLevel(current_, current_ - 1)); },
      [this] { return !start_.readOnly && current_ > 0; });
  // In a set of five levels the last is index 4: 4 + 1 < 5 is false and the entry is greyed.
  add(
      levels, N_("Reculer (numéro plus grand)"), nullptr, {},
      [this] { AfterSetChange(set_->MoveLevel(current_, current_ + 1)); },
      [this] { return !start_.readOnly && current_ + 1 < set_->LevelCount(); });
  // The set's own history: new, duplicated, deleted and moved levels.
  add(
      levels, N_("Annuler sur les niveaux"), "Ctrl+Alt+Z", {CtrlAlt(SDLK_z, Shift::Without)},
      [this] { AfterSetChange(set_->Undo()); }, [this] { return set_->CanUndo(); })
      .separatorBefore = true;
  add(
      levels, N_("Rétablir sur les niveaux"), "Ctrl+Alt+Y",
      {CtrlAlt(SDLK_y), CtrlAlt(SDLK_z, Shift::With)}, [this] { AfterSetChange(set_->Redo()); },
      [this] { return set_->CanRedo(); });

  const char* view = kMenus[3];
  add(view, N_("Grille"), nullptr, {}, [this] { Ed().grid.on = !Ed().grid.on; }).checked = [this] {
    return Ed().grid.on;
  };
  add(view, N_("Lettres visibles"), nullptr, {}, [this] {
    revealLetters_ = !revealLetters_;
  }).checked = [this] { return revealLetters_; };
  add(view, N_("Taille réelle"), nullptr, {}, [this] { zoom_ = 1; }).checked = [this] {
    return zoom_ == 1;
  };
  add(view, N_("Taille double"), nullptr, {}, [this] { zoom_ = 2; }).checked = [this] {
    return zoom_ == 2;
  };

  add(kMenus[4], N_("Raccourcis et souris"), "F1", {Plain(SDLK_F1)}, [this] { askHelp_ = true; });

  // The keyboard's own: cutting, moving the selection (Shift: by ten), letting it go.
  add(
      nullptr, N_("Couper"), "Ctrl+X", {Ctrl(SDLK_x)},
      [this] {
        // The copy must come first, while the selection still holds what is to be cut.
        Ed().Copy();
        Ed().DeleteSelection();
      },
      sel);
  struct Nudge {
    SDL_Keycode key;
    int dx, dy;
  };
  for (const Nudge& n : {Nudge{SDLK_LEFT, -1, 0}, Nudge{SDLK_RIGHT, 1, 0}, Nudge{SDLK_UP, 0, -1},
                         Nudge{SDLK_DOWN, 0, 1}}) {
    // n is captured by value, since the list it refers to is gone once the loop ends. The right
    // arrow gives Nudge(1, 0), and with Shift Nudge(10, 0).
    add(nullptr, N_("Déplacer"), nullptr, {Plain(n.key, Shift::Without)},
        [this, n] { Ed().Nudge(n.dx, n.dy); });
    add(nullptr, N_("Déplacer de dix"), nullptr, {Plain(n.key, Shift::With)},
        [this, n] { Ed().Nudge(10 * n.dx, 10 * n.dy); });
  }
  add(nullptr, N_("Désélectionner"), N_("Échap"), {Plain(SDLK_ESCAPE)},
      [this] { Ed().ClearSelection(); });
  return t;
}

void EditorApp::MenuBar() {
  if (!ImGui::BeginMenuBar()) return;
  for (const char* menu : kMenus) {
    if (!ImGui::BeginMenu(Tr(menu))) continue;
    for (const EditorCommand& c : commands_) {
      // The null test has to come first, because a string_view can't be made from a null pointer.
      // The names are then compared as text, not as addresses.
      if (c.menu == nullptr || std::string_view(c.menu) != menu) continue;
      if (c.separatorBefore) ImGui::Separator();
      const bool ticked = c.checked && c.checked();
      // ImGui only draws the shortcut text and does not listen for the keys; those arrive through
      // Shortcut. A greyed item never returns true, so run needs no second test here.
      if (ImGui::MenuItem(Tr(c.label), c.shortcut != nullptr ? Tr(c.shortcut) : nullptr, ticked,
                          c.Enabled())) {
        c.run();
        Tell();
      }
    }
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}

void EditorApp::Shortcut(const SDL_KeyboardEvent& key) {
  const EditorCommand* c =
      CommandForKey(commands_, key.keysym.sym, static_cast<std::uint16_t>(key.keysym.mod));
  // Keys bypass the menu's greying, so Enabled is asked here. When the matching command is
  // disabled the key does nothing: no later command is tried.
  if (c != nullptr && c->Enabled()) {
    c->run();
    Tell();
  }
  UpdateTitle();
}

}  // namespace korvalin
