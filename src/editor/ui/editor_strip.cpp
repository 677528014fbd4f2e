// The level strip and the set's commands, the status line and the dialogs.
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/tr.h"
#include "data/level_sets.h"
#include "editor/tr_fill.h"
#include "editor_app.h"
#include "editor_online.h"
#include "set_choice.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {
// The 4:3 proportions of the 800 by 600 playfield, reduced 6.25 times.
constexpr int kThumbW = 128, kThumbH = 96;

// Every dialog: Escape closes it, and an error it caused stands in it.
void DialogCommon(std::string& error) {
  // The dialogs share one error text, so it is emptied on a dialog's first frame; otherwise a
  // refusal from another dialog would show here. It must be called inside the popup, where
  // "appearing" refers to that window.
  if (ImGui::IsWindowAppearing()) error.clear();
  if (!error.empty()) {
    // These windows size themselves to their content, so a long error needs a wrap width of its
    // own or it would stretch the dialog.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);
    ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", error.c_str());
    ImGui::PopTextWrapPos();
  }
}
// What the mouse does, beside the keys of the commands' table.
constexpr std::pair<const char*, const char*> kMouseHelp[] = {
    {N_("Poser la brique choisie"), N_("Clic sur une place libre")},
    {N_("Choisir une brique"), N_("Clic sur elle")},
    {N_("Ajouter ou ôter de la sélection"), N_("Maj+clic")},
    {N_("Encadrer des briques"), N_("Glisser depuis une place libre")},
    {N_("Déplacer la sélection"), N_("Glisser une de ses briques")},
    {N_("Poser ou glisser sans la grille"), "Alt"},
    {N_("Placer la lettre de la brique"), N_("Ctrl+clic")},
    {N_("Changer le code de la sélection"), N_("Ctrl+clic dans la palette")},
};

// A dialog's "Annuler" is Cancel where the menu's and the strip's is Undo: the dialogs' own
// text tells them apart in the catalogue, and ImGui shows nothing after "###".
bool EscapePressed() {
  // Key repeat is off: holding Escape counts as one press and does not go on to close the next
  // dialog.
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}
}  // namespace

// Cached by the level's id rather than its place, so moving levels does not redraw the pictures.
// The first request goes through Doc(id) to get the level's content. A picture stays as drawn
// until ForgetThumb drops it.
SDL_Texture* EditorApp::LevelThumb(std::size_t index) {
  const std::uint64_t id = set_->LevelId(index);
  if (auto it = levelThumbs_.find(id); it != levelThumbs_.end()) return it->second;
  PlayfieldScene scene;
  scene.levelNumber = static_cast<std::int32_t>(index + 1);
  scene.revealLetters = false;
  const LevelDocument& doc = Doc(id).ed.doc();
  scene.background = doc.background;
  // Letters are left out: each brick gets a zero position and an empty letter, and the reveal is
  // off.
  for (const DocBrick& b : doc.bricks)
    scene.bricks.push_back({b.x.value(), b.y.value(), b.code.value(), 0, 0, {}});
  SDL_Texture* t = picture_->Thumbnail(scene, Folders(), kThumbW, kThumbH);
  levelThumbs_[id] = t;
  return t;
}

// Frees the texture and removes the entry, so the next LevelThumb draws the level anew. An id
// without a thumbnail is ignored, and a null entry is simply erased.
void EditorApp::ForgetThumb(std::uint64_t id) {
  if (auto it = levelThumbs_.find(id); it != levelThumbs_.end()) {
    if (it->second != nullptr) SDL_DestroyTexture(it->second);
    levelThumbs_.erase(it);
  }
}

void EditorApp::StripButtons() {
  // Taken before any button acts: comparing it with LevelCount() afterwards tells whether a level
  // was really added.
  const std::size_t count = set_->LevelCount();
  ImGui::TextDisabled(
      "%s", Filled(Tr("NIVEAU {1} SUR {2}"), {std::to_string(current_ + 1), std::to_string(count)})
                .c_str());
  const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  // Covers every button below for a read-only set. The inner BeginDisabled calls add their own
  // condition and cannot lift this one, and each needs its EndDisabled.
  ImGui::BeginDisabled(start_.readOnly);
  if (ImGui::Button(Tr("+ Nouveau"), ImVec2(half, 0))) {
    AfterSetChange(set_->NewLevel(count));
    // Levels count from 0, so the old count is the index of one added at the end: with 5 levels,
    // the new one is index 5, shown as 6. If nothing was added, the current level stays open.
    if (set_->LevelCount() > count) OpenLevel(count);  // the new level, to fill
  }
  ImGui::SameLine();
  if (ImGui::Button(Tr("Dupliquer"), ImVec2(half, 0))) {
    AfterSetChange(set_->DuplicateLevel(current_));
    if (set_->LevelCount() > count) OpenLevel(current_ + 1);  // the copy
  }
  // The last level cannot be deleted, so the strip does not leave a set empty.
  ImGui::BeginDisabled(count <= 1);
  if (ImGui::Button(Tr("Supprimer"), ImVec2(half, 0))) DeleteCurrentLevel();
  ImGui::EndDisabled();
  ImGui::SameLine();
  // This also protects the subtraction below: current_ is unsigned, and 0 - 1 would wrap to a huge
  // index.
  ImGui::BeginDisabled(current_ == 0);
  if (ImGui::ArrowButton("##avant", ImGuiDir_Left))
    AfterSetChange(set_->MoveLevel(current_, current_ - 1));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", Tr("Avancer le niveau (numéro plus petit)"));
  ImGui::EndDisabled();
  ImGui::SameLine();
  // Written as current_ + 1 >= count so that nothing is subtracted from an unsigned count.
  ImGui::BeginDisabled(current_ + 1 >= count);
  if (ImGui::ArrowButton("##apres", ImGuiDir_Right))
    AfterSetChange(set_->MoveLevel(current_, current_ + 1));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", Tr("Reculer le niveau (numéro plus grand)"));
  ImGui::EndDisabled();
  // Undo and redo here go through set_, whose history is separate from the brick edits held by
  // each level's editor.
  ImGui::BeginDisabled(!set_->CanUndo());
  if (ImGui::Button(Tr("Annuler"), ImVec2(half, 0))) AfterSetChange(set_->Undo());
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!set_->CanRedo());
  if (ImGui::Button(Tr("Rétablir"), ImVec2(half, 0))) AfterSetChange(set_->Redo());
  ImGui::EndDisabled();
  ImGui::EndDisabled();
}

void EditorApp::LevelStrip() {
  const std::size_t count = set_->LevelCount();
  // A drop is only noted during the loop and carried out after it, since moving a level at once
  // would shift the indices still to be drawn.
  std::optional<std::pair<std::size_t, std::size_t>> move;
  for (std::size_t i = 0; i < count; ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (i > 0) ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The scroll target is the cursor's place, so this has to run at the current level's turn,
    // before its button. The flag is cleared so that the author can then scroll freely.
    if (i == current_ && scrollStrip_) {
      ImGui::SetScrollHereX(0.5f);
      scrollStrip_ = false;
    }
    SDL_Texture* t = LevelThumb(i);
    const bool chosen = i == current_;
    // The button must stand on the left of &&: it has to be submitted for the chosen level too, or
    // that thumbnail would take no room and could not be dragged.
    if (ImGui::InvisibleButton("##t", ImVec2(kThumbW + 4, kThumbH + 4)) && !chosen) OpenLevel(i);
    // Dragged onto another level, a level takes its place.
    if (!start_.readOnly && ImGui::BeginDragDropSource()) {
      // ImGui copies the payload's bytes, so passing the address of the loop variable is enough.
      ImGui::SetDragDropPayload("niveau", &i, sizeof i);
      ImGui::TextUnformatted(Filled(Tr("Niveau {1}"), {std::to_string(i + 1)}).c_str());
      ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
      // Accepted only when the mouse is released. Source and target carry the same "niveau" type,
      // which must match for the drop to be taken.
      if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("niveau"))
        move = {*static_cast<const std::size_t*>(p->Data), i};
      ImGui::EndDragDropTarget();
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (t != nullptr)
      dl->AddImage(t, ImVec2(at.x + 2, at.y + 2), ImVec2(at.x + 2 + kThumbW, at.y + 2 + kThumbH));
    dl->AddRect(at, ImVec2(at.x + kThumbW + 4, at.y + kThumbH + 4),
                chosen ? IM_COL32(255, 200, 60, 255) : IM_COL32(90, 100, 120, 255), 0, 0,
                chosen ? 3.f : 1.f);
    // Looked up with find so that drawing the label does not create an entry; a level absent from
    // docs_ has no unsaved changes to mark.
    auto it = docs_.find(set_->LevelId(i));
    const bool modified = it != docs_.end() && it->second->ed.Modified();
    char label[32];
    std::snprintf(label, sizeof label, "%s%zu", modified ? "* " : "", i + 1);
    const float w = ImGui::CalcTextSize(label).x;
    dl->AddRectFilled(ImVec2(at.x + 3, at.y + 3), ImVec2(at.x + 10 + w, at.y + 20),
                      IM_COL32(0, 0, 0, 190));
    dl->AddText(ImVec2(at.x + 6, at.y + 3), IM_COL32(255, 255, 255, 255), label);
    ImGui::PopID();
  }
  // Indices start at 0: level 2 dropped on level 5 calls MoveLevel(1, 4). A level dropped on
  // itself changes nothing and is left out.
  if (move && move->first != move->second)
    AfterSetChange(set_->MoveLevel(move->first, move->second));
}

void EditorApp::StatusLine() {
  // The playfield sets pointer_ while the mouse is over the field and empties it otherwise. The
  // padded numbers and the fixed column keep the text beside them from shifting as the digits
  // change.
  if (pointer_) {
    ImGui::Text("x %3d  y %3d", pointer_->first, pointer_->second);
    ImGui::SameLine(110);
  }
  if (message_.empty()) {
    // Short enough for the narrowest window; F1 tells the rest.
    ImGui::TextDisabled(
        "%s",
        Tr("Clic : poser · Glisser : déplacer · Maj : sélection · Alt : sans grille · F1 : aide"));
  } else {
    ImGui::TextColored(messageIsError_ ? ImVec4(1, 0.45f, 0.4f, 1) : ImVec4(0.6f, 0.9f, 0.6f, 1),
                       "%s", message_.c_str());
  }
}

void EditorApp::SetDialogs() {
  // Whoever wants the dialog only raises the flag; OpenPopup is called here because ImGui ties a
  // popup to the id stack, which must be the same for BeginPopupModal. Both calls must also build
  // the same title.
  if (askOpen_) {
    ImGui::OpenPopup(Titled(N_("Ouvrir un ensemble"), "open").c_str());
    askOpen_ = false;
  }
  if (ImGui::BeginPopupModal(Titled(N_("Ouvrir un ensemble"), "open").c_str(), nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize)) {
    // Made afresh on each frame and filled by a click on a row; chosen tells whether one happened.
    EditorStart where;
    bool chosen = false;
    const std::vector<RecentSet> recent = prefs_.Recent();
    if (!recent.empty()) {
      ImGui::TextDisabled("%s", Tr("RÉCENTS"));
      for (const RecentSet& r : recent) {
        // Two recent sets may bear the same name, so the folder is the id.
        ImGui::PushID(r.folder.c_str());
        // The game's own set is kept by its French name; a player's set keeps the name it was
        // given.
        const std::string label = r.readOnly ? Tr(r.name) + Tr(" (lecture seule)") : r.name;
        if (ImGui::Selectable(label.c_str())) {
          where.setFolder = r.folder;
          where.setName = r.name;
          where.readOnly = r.readOnly;
          chosen = true;
        }
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r.folder.c_str());
        ImGui::PopID();
      }
      ImGui::Separator();
      ImGui::TextDisabled("%s", Tr("TOUS"));
    }
    // The name is stored untranslated, N_ only marking it for the catalogue; the list of recent
    // sets translates it when shown.
    if (ImGui::Selectable(Tr("Niveaux du jeu (lecture seule)"))) {
      where.setFolder = start_.gameFolder;
      where.setName = N_("Niveaux du jeu");
      where.readOnly = true;
      chosen = true;
    }
    const auto sets = ListPlayerSets(PlayerSetsFolder());
    for (const LevelSetInfo& info : sets) {
      if (ImGui::Selectable(info.name.c_str())) {
        where.setFolder = info.folder;
        where.setName = info.name;
        chosen = true;
      }
    }
    if (sets.empty()) ImGui::TextDisabled("%s", Tr("Aucun ensemble à vous pour l'instant."));
    ImGui::TextDisabled("%s", PlayerSetsFolder().string().c_str());
    // The switch waits until the rows are drawn, then the dialog closes in the same frame.
    if (chosen) {
      SwitchSet(where);
      ImGui::CloseCurrentPopup();
    }
    if (ImGui::Button(Tr("Annuler###cancel")) || EscapePressed()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (askNew_) {
    ImGui::OpenPopup(Titled(N_("Nouvel ensemble de niveaux"), "new set").c_str());
    askNew_ = false;
  }
  if (ImGui::BeginPopupModal(Titled(N_("Nouvel ensemble de niveaux"), "new set").c_str(), nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize)) {
    // Static, since the text must last from one frame to the next. The name holds 64 bytes and a
    // terminator; it is emptied at each opening, while the choice between the two kinds of set is
    // kept.
    static char name[65];
    static int fromGame = 0;
    DialogCommon(dialogError_);
    if (ImGui::IsWindowAppearing()) {
      name[0] = '\0';
      // Focus goes to the next widget submitted, so this must come before the name field.
      ImGui::SetKeyboardFocusHere();
    }
    ImGui::SetNextItemWidth(260);
    const bool entered = ImGui::InputText(Titled(N_("Nom"), "name").c_str(), name, sizeof name,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::RadioButton(Tr("Un niveau d'une brique, à remplir"), &fromGame, 0);
    ImGui::RadioButton(Tr("Copie des niveaux du jeu"), &fromGame, 1);
    if (ImGui::Button(Tr("Créer")) || entered) {
      // Copied out of the static fields and captured by value, because the creation may run frames
      // later, when those fields may hold something else.
      const std::string chosen = name;
      const bool copy = fromGame == 1;
      auto create = [this, chosen, copy] {
        const std::string error = CreateSet(chosen, copy);
        // Also put in the status line: after the question about unsaved changes, this dialog is
        // closed and could not show the error.
        if (!error.empty()) SetMessage(Tr("Nouvel ensemble impossible : ") + error, true);
        return error;
      };
      if (AnyModified()) {
        // The question comes first; the set is made only once it is answered.
        ImGui::CloseCurrentPopup();
        Confirm(
            Tr("Des niveaux de cet ensemble ont des modifications non enregistrées."),
            [create] { create(); }, true);
      } else if (create().empty()) {
        // Closed only on success; after a failure the dialog stays with the name typed, ready to
        // be corrected.
        ImGui::CloseCurrentPopup();
      }
    }
    ImGui::SameLine();
    if (ImGui::Button(Tr("Annuler###cancel")) || EscapePressed()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

void EditorApp::Dialogs() {
  SetDialogs();
  // Lowered once a frame, before the two online dialogs run, so a count one of them sets now is
  // still whole when the frame ends.
  if (online_->settleFrames > 0) --online_->settleFrames;
  PublishDialog();
  OnlineSetsDialog();
  if (askClose_) {
    ImGui::OpenPopup(Titled(N_("Modifications non enregistrées"), "unsaved").c_str());
    askClose_ = false;
  }
  if (ImGui::BeginPopupModal(Titled(N_("Modifications non enregistrées"), "unsaved").c_str(),
                             nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    DialogCommon(dialogError_);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);
    ImGui::TextUnformatted(confirmText_.c_str());
    ImGui::PopTextWrapPos();
    // The action runs after the dialog is closed: it may open another one.
    std::function<void()> then;
    // The saving button is offered only when confirmSave_ asks for it. If SaveAll() fails, the
    // action stays unset and the dialog remains open, so nothing is lost by going on.
    if (confirmSave_) {
      if (ImGui::Button(Tr("Enregistrer")) && SaveAll()) then = confirmThen_;
      ImGui::SameLine();
    }
    // Goes ahead without saving. The action is copied into a local, so one that asks another
    // question can replace confirmThen_ while it runs.
    if (ImGui::Button(confirmYes_.c_str())) then = confirmThen_;
    ImGui::SameLine();
    // Cancelling leaves the action unset, so it is not run.
    if (ImGui::Button(Tr("Annuler###cancel")) || EscapePressed()) ImGui::CloseCurrentPopup();
    if (then) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    if (then) then();
  }
  if (askCopy_) {
    ImGui::OpenPopup(Titled(N_("Nouvel ensemble"), "save copy").c_str());
    askCopy_ = false;
  }
  if (ImGui::BeginPopupModal(Titled(N_("Nouvel ensemble"), "save copy").c_str(), nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize)) {
    DialogCommon(dialogError_);
    if (start_.readOnly)
      ImGui::TextWrapped("%s", Tr("Les niveaux du jeu ne se modifient pas :\nenregistrez dans un "
                                  "ensemble à vous."));
    static char name[65];
    // The proposed name is written on the first frame only, or it would overwrite what is being
    // typed. It is cut to 64 bytes and always terminated.
    if (ImGui::IsWindowAppearing()) std::snprintf(name, sizeof name, "%s", copyName_.c_str());
    ImGui::SetNextItemWidth(260);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText(Titled(N_("Nom"), "name").c_str(), name, sizeof name,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button(Tr("Enregistrer")) || entered) {
      // A refused save keeps the dialog open so that another name can be tried.
      if (SaveIntoCopy(name)) ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(Tr("Annuler###cancel")) || EscapePressed()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  HelpDialog();
  // Asked on every frame of the test game rather than through a flag; ImGui leaves a popup that is
  // already open in place.
  if (game_.Running()) {
    ImGui::OpenPopup(Titled(N_("Partie de test"), "test play").c_str());
  }
  if (ImGui::BeginPopupModal(Titled(N_("Partie de test"), "test play").c_str(), nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
    ImGui::TextUnformatted(
        Tr("La partie de test est en cours.\nÉchap dans le jeu revient à l'éditeur."));
    // The dialog has no button: it goes away by itself on the first frame that finds the game
    // ended.
    if (!game_.Running()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

void EditorApp::HelpDialog() {
  if (askHelp_) {
    ImGui::OpenPopup(Titled(N_("Aide"), "help").c_str());
    askHelp_ = false;
  }
  // 560 by 560 at most, and 40 less than the window where that is smaller: a work area of 800 by
  // 480 gives 560 by 440.
  const ImVec2 size = ImGui::GetMainViewport()->WorkSize;
  ImGui::SetNextWindowSize(ImVec2(std::min(560.f, size.x - 40), std::min(560.f, size.y - 40)));
  // EndPopup goes only with a popup that was begun, so a closed dialog returns here.
  if (!ImGui::BeginPopupModal(Titled(N_("Aide"), "help").c_str(), nullptr,
                              ImGuiWindowFlags_NoResize))
    return;
  // The negative height leaves one row below the scrolling list for the "Fermer" button.
  ImGui::BeginChild("keys", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()));
  // The same table as the menus and the keyboard: a shortcut added there shows here.
  const char* menu = "";
  for (const EditorCommand& c : commands_) {
    // A command with neither a shortcut text nor keys has nothing to teach here.
    if (c.shortcut == nullptr && c.keys.empty()) continue;
    const char* group = c.menu != nullptr ? c.menu : N_("Clavier");
    // A heading is written when the group differs from the previous row's, so a menu's commands
    // must follow one another in commands_ or its heading would repeat. Texts are compared, not
    // pointers, as equal literals may have different addresses.
    if (std::strcmp(group, menu) != 0) {
      menu = group;
      ImGui::Spacing();
      ImGui::TextDisabled("%s", Tr(menu));
    }
    ImGui::TextUnformatted(Tr(c.label));
    ImGui::SameLine(300);
    // A shortcut text, when there is one, wins over the names made from the keys.
    ImGui::TextUnformatted(c.shortcut != nullptr ? Tr(c.shortcut) : KeysText(c.keys).c_str());
  }
  ImGui::Spacing();
  ImGui::TextDisabled("%s", Tr("Souris"));
  for (const auto& [what, how] : kMouseHelp) {
    ImGui::TextUnformatted(Tr(what));
    ImGui::SameLine(300);
    ImGui::TextUnformatted(Tr(how));
  }
  ImGui::EndChild();
  if (ImGui::Button(Tr("Fermer")) || EscapePressed()) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace korvalin
