// The panels around the playfield: menus, palette, level properties, checks, level strip.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "data/level_sets.h"
#include "data/paths.h"
#include "display/catalogue.h"
#include "editor/brick_kinds.h"
#include "editor_app.h"
#include "set_choice.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

constexpr int kThumbW = 128, kThumbH = 96;

// The files of one folder of a content folder whose names end with one of `endings`.
std::vector<std::string> FilesIn(const fs::path& base, const char* folder,
                                 std::initializer_list<const char*> endings) {
  std::vector<std::string> out;
  auto dir = ResolveGamePath(base, folder);
  if (!dir) return out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*dir, ec)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "temp.bmp") continue;  // the game's own painted colour
    for (const char* e : endings)
      if (lower.size() > std::strlen(e) && lower.ends_with(e)) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Points(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

SDL_Texture* EditorApp::KindPicture(int code) {
  if (auto it = kindPictures_.find(code); it != kindPictures_.end()) return it->second;
  SDL_Texture* t = nullptr;
  if (const BrickKind* kind = FindBrickKind(code); kind != nullptr && kind->picture) {
    for (const CatalogueEntry& e : Catalogue()) {
      if (e.sprite.sheet != kind->picture->sheet || e.sprite.slot != kind->picture->slot) continue;
      if (auto file = ResolveGamePath(start_.gameFolder, e.file)) {
        if (SDL_Surface* s = SDL_LoadBMP(file->c_str())) {
          SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0, 0, 0));
          t = SDL_CreateTextureFromSurface(window_.Renderer(), s);
          SDL_FreeSurface(s);
        }
      }
      break;
    }
  }
  kindPictures_[code] = t;
  return t;
}

SDL_Texture* EditorApp::BackgroundThumb(const std::string& key, const fs::path& file) {
  if (auto it = backgroundThumbs_.find(key); it != backgroundThumbs_.end()) return it->second;
  SDL_Texture* t = picture_->PictureThumbnail(file, 96, 72);
  backgroundThumbs_[key] = t;
  return t;
}

SDL_Texture* EditorApp::LevelThumb(std::size_t index) {
  const std::uint64_t id = set_->LevelId(index);
  if (auto it = levelThumbs_.find(id); it != levelThumbs_.end()) return it->second;
  PlayfieldScene scene;
  scene.levelNumber = static_cast<std::int32_t>(index + 1);
  scene.revealLetters = false;
  const LevelDocument& doc = Doc(id).ed.doc();
  scene.background = doc.background;
  for (const DocBrick& b : doc.bricks)
    scene.bricks.push_back({b.x.value(), b.y.value(), b.code.value(), 0, 0, {}});
  SDL_Texture* t = picture_->Thumbnail(scene, Folders(), kThumbW, kThumbH);
  levelThumbs_[id] = t;
  return t;
}

void EditorApp::ForgetThumb(std::uint64_t id) {
  if (auto it = levelThumbs_.find(id); it != levelThumbs_.end()) {
    if (it->second != nullptr) SDL_DestroyTexture(it->second);
    levelThumbs_.erase(it);
  }
}

void EditorApp::MenuBar() {
  if (!ImGui::BeginMenuBar()) return;
  LevelEditor& ed = Ed();
  if (ImGui::BeginMenu("Fichier")) {
    if (ImGui::MenuItem("Ouvrir un ensemble…")) askOpen_ = true;
    if (ImGui::MenuItem("Nouvel ensemble…")) askNew_ = true;
    ImGui::Separator();
    if (ImGui::MenuItem("Enregistrer", "Ctrl+S")) SaveAll();
    if (ImGui::MenuItem("Enregistrer dans un nouvel ensemble…")) AskSaveCopy();
    ImGui::Separator();
    if (ImGui::MenuItem("Tester", "F9")) StartTestPlay();
    ImGui::Separator();
    if (ImGui::MenuItem("Quitter", "Ctrl+Q")) RequestClose();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Édition")) {
    if (ImGui::MenuItem("Annuler", "Ctrl+Z", false, ed.CanUndo())) ed.Undo();
    if (ImGui::MenuItem("Rétablir", "Ctrl+Y", false, ed.CanRedo())) ed.Redo();
    ImGui::Separator();
    const bool sel = !ed.selection().empty();
    if (ImGui::MenuItem("Copier", "Ctrl+C", false, sel)) ed.Copy();
    if (ImGui::MenuItem("Coller", "Ctrl+V", false, ed.HasClipboard()))
      ed.Paste(ed.grid.on ? ed.grid.pitchX : 10, 0);
    if (ImGui::MenuItem("Dupliquer", "Ctrl+D", false, sel)) ed.Duplicate();
    if (ImGui::MenuItem("Supprimer", "Suppr", false, sel)) ed.DeleteSelection();
    if (ImGui::MenuItem("Tout sélectionner", "Ctrl+A")) ed.SelectAll();
    ImGui::Separator();
    if (ImGui::MenuItem("Miroir gauche-droite", nullptr, false, sel)) ed.MirrorSelection();
    if (ImGui::MenuItem("Premier plan", nullptr, false, sel)) ed.SendSelectionToFront();
    if (ImGui::MenuItem("Arrière-plan", nullptr, false, sel)) ed.SendSelectionToBack();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Niveaux")) {
    const bool rw = !start_.readOnly;
    const std::size_t count = set_->LevelCount();
    if (ImGui::MenuItem("Nouveau niveau", nullptr, false, rw)) {
      AfterSetChange(set_->NewLevel(current_ + 1));
      if (set_->LevelCount() > count) OpenLevel(current_ + 1);
    }
    if (ImGui::MenuItem("Dupliquer le niveau", nullptr, false, rw)) {
      AfterSetChange(set_->DuplicateLevel(current_));
      if (set_->LevelCount() > count) OpenLevel(current_ + 1);
    }
    if (ImGui::MenuItem("Supprimer le niveau", nullptr, false, rw && set_->LevelCount() > 1))
      AfterSetChange(set_->DeleteLevel(current_));
    if (ImGui::MenuItem("Avancer (numéro plus petit)", nullptr, false, rw && current_ > 0))
      AfterSetChange(set_->MoveLevel(current_, current_ - 1));
    if (ImGui::MenuItem("Reculer (numéro plus grand)", nullptr, false,
                        rw && current_ + 1 < set_->LevelCount()))
      AfterSetChange(set_->MoveLevel(current_, current_ + 1));
    ImGui::Separator();
    if (ImGui::MenuItem("Annuler sur les niveaux", "Ctrl+Alt+Z", false, set_->CanUndo()))
      AfterSetChange(set_->Undo());
    if (ImGui::MenuItem("Rétablir sur les niveaux", "Ctrl+Alt+Y", false, set_->CanRedo()))
      AfterSetChange(set_->Redo());
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Affichage")) {
    ImGui::MenuItem("Grille", nullptr, &ed.grid.on);
    ImGui::MenuItem("Lettres visibles", nullptr, &revealLetters_);
    if (ImGui::MenuItem("Taille réelle", nullptr, zoom_ == 1)) zoom_ = 1;
    if (ImGui::MenuItem("Taille double", nullptr, zoom_ == 2)) zoom_ = 2;
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}

void EditorApp::PalettePanel() {
  LevelEditor& ed = Ed();
  ImGui::TextDisabled("BRIQUES");
  ImGui::Checkbox("Grille", &ed.grid.on);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90);
  int pitch[2] = {ed.grid.pitchX, ed.grid.pitchY};
  if (ImGui::InputInt2("##pas", pitch)) {
    ed.grid.pitchX = std::clamp(pitch[0], 1, 400);
    ed.grid.pitchY = std::clamp(pitch[1], 1, 300);
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Pas de la grille (Alt : placement libre)");
  ImGui::Separator();
  ImGui::BeginChild("kinds");
  for (const BrickKind& k : BrickKinds()) {
    ImGui::PushID(k.code);
    const bool chosen = kind_ == k.code;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##k", chosen, 0, ImVec2(0, 24))) {
      kind_ = k.code;
      if (!ed.selection().empty() && ImGui::GetIO().KeyCtrl) ed.SetSelectionCode(k.code);
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Code %d — %s points%s%s", k.code, Points(k.points).c_str(),
                        k.dropsCapsule ? "\nCapsule : " : "", k.capsule);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (SDL_Texture* t = KindPicture(k.code)) {
      dl->AddImage(t, ImVec2(at.x + 2, at.y + 2), ImVec2(at.x + 46, at.y + 22));
    } else {
      dl->AddRect(ImVec2(at.x + 2, at.y + 2), ImVec2(at.x + 46, at.y + 22),
                  IM_COL32(200, 200, 200, 120));
    }
    dl->AddText(ImVec2(at.x + 54, at.y + 4), ImGui::GetColorU32(ImGuiCol_Text), k.name);
    const std::string pts = Points(k.points);
    const float w = ImGui::CalcTextSize(pts.c_str()).x;
    dl->AddText(ImVec2(at.x + ImGui::GetContentRegionAvail().x - w, at.y + 4),
                ImGui::GetColorU32(ImGuiCol_TextDisabled), pts.c_str());
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void EditorApp::PropertiesPanel() {
  LevelEditor& ed = Ed();
  const LevelDocument& doc = ed.doc();
  const auto& sel = ed.selection();
  if (ImGui::Button("Tester (F9)", ImVec2(-1, 0))) StartTestPlay();
  if (verdict_) {
    char label[48];
    std::snprintf(label, sizeof label, "L'ordinateur joue… %d %%",
                  static_cast<int>(verdict_->Progress() * 100));
    ImGui::ProgressBar(static_cast<float>(verdict_->Progress()), ImVec2(-1, 0), label);
    if (ImGui::Button("Arrêter", ImVec2(-1, 0))) verdict_->Cancel();
  } else if (ImGui::Button("Avis de l'ordinateur", ImVec2(-1, 0))) {
    StartVerdict();
  }
  if (verdictResult_ && verdictId_ == currentId_) {
    const bool cleared = verdictResult_->outcome == Verdict::Outcome::Cleared;
    ImGui::PushStyleColor(ImGuiCol_Text,
                          cleared ? ImVec4(0.6f, 0.95f, 0.6f, 1) : ImVec4(1, 0.6f, 0.9f, 1));
    ImGui::TextWrapped("%s%s", verdictResult_->Text().c_str(),
                       verdictDoc_ == doc ? "" : " (avant les dernières modifications)");
    ImGui::PopStyleColor();
  }

  ImGui::Spacing();
  ImGui::TextDisabled("SÉLECTION");
  if (sel.empty()) {
    ImGui::TextWrapped(
        "Aucune brique. Clic : poser, glisser : déplacer ou encadrer, Maj+clic : "
        "ajouter.");
  } else {
    const DocBrick& first = doc.bricks[sel.front()];
    if (sel.size() == 1)
      ImGui::Text("Brique %zu : %s, (%d, %d)", sel.front() + 1,
                  BrickKindName(first.code.value()).c_str(), first.DrawnX(), first.DrawnY());
    else
      ImGui::Text("%zu briques", sel.size());
    const float w3 = (ImGui::GetContentRegionAvail().x - 12) / 3;
    if (ImGui::Button("Miroir", ImVec2(w3, 0))) ed.MirrorSelection();
    ImGui::SameLine();
    if (ImGui::Button("Devant", ImVec2(w3, 0))) ed.SendSelectionToFront();
    ImGui::SameLine();
    if (ImGui::Button("Derrière", ImVec2(w3, 0))) ed.SendSelectionToBack();
    const std::string change = "Changer en " + BrickKindName(kind_);
    if (ImGui::Button(change.c_str(), ImVec2(-1, 0))) ed.SetSelectionCode(kind_);
    // The letter: one character, shown where the game shows it once the brick is broken.
    char letter[8] = {};
    std::strncpy(letter, first.LetterShown().c_str(), sizeof letter - 1);
    ImGui::SetNextItemWidth(40);
    if (ImGui::InputText("Lettre", letter, 2, ImGuiInputTextFlags_CharsUppercase))
      ed.SetSelectionLetter(letter);
    if (sel.size() == 1 && first.HasLetter()) {
      int at[2] = {static_cast<int>(first.letterX.value()),
                   static_cast<int>(first.letterY.value())};
      ImGui::SetNextItemWidth(110);
      if (ImGui::InputInt2("Position", at)) ed.SetLetterPosition(sel.front(), at[0], at[1]);
      if (first.code.value() != 20)
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "Seule une brique Lettre la montre.");
    }
  }

  ImGui::Spacing();
  ImGui::TextDisabled("FOND");
  const auto colour = BackgroundColour(doc.background);
  ImGui::SetNextItemWidth(-1);
  const std::string shown = colour ? "Couleur unie (" + doc.background + ")" : doc.background;
  if (ImGui::BeginCombo("##fond", shown.c_str(), ImGuiComboFlags_HeightLarge)) {
    for (const fs::path& base : {start_.setFolder, start_.gameFolder}) {
      for (const std::string& name : FilesIn(base, "\\fonds", {".bmp"})) {
        ImGui::PushID((base.string() + name).c_str());
        const bool chosen = doc.background == name;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##b", chosen, 0, ImVec2(0, 74))) ed.SetBackground(name);
        const fs::path file = *ResolveGamePath(base, "\\fonds\\" + name);
        if (SDL_Texture* t = BackgroundThumb(file.string(), file))
          ImGui::GetWindowDrawList()->AddImage(t, ImVec2(at.x + 1, at.y + 1),
                                               ImVec2(at.x + 97, at.y + 73));
        ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + 104, at.y + 28),
                                            ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
        ImGui::PopID();
      }
      if (start_.setFolder == start_.gameFolder) break;
    }
    ImGui::EndCombo();
  }
  float rgb[3] = {0, 0, 0};
  if (colour) {
    rgb[0] = static_cast<float>(*colour & 0xFF) / 255;
    rgb[1] = static_cast<float>((*colour >> 8) & 0xFF) / 255;
    rgb[2] = static_cast<float>((*colour >> 16) & 0xFF) / 255;
  }
  if (ImGui::ColorEdit3("Couleur", rgb, ImGuiColorEditFlags_NoInputs)) {
    auto byte = [](float f) {
      return static_cast<std::uint32_t>(std::clamp(f, 0.f, 1.f) * 255 + 0.5f);
    };
    ed.SetBackgroundColour(byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16);
  }

  ImGui::Spacing();
  ImGui::TextDisabled("MUSIQUE");
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##musique", doc.music.empty() ? "(aucune)" : doc.music.c_str())) {
    if (ImGui::Selectable("(aucune)", doc.music.empty())) ed.SetMusic("");
    std::vector<std::string> pieces;
    for (const fs::path& base : {start_.setFolder, start_.gameFolder})
      for (const std::string& name :
           FilesIn(base, "\\musiques", {".ogg", ".mp3", ".wav", ".mid", ".midi"}))
        if (std::find(pieces.begin(), pieces.end(), name) == pieces.end() && name != "intro.mp3")
          pieces.push_back(name);
    std::sort(pieces.begin(), pieces.end());
    for (const std::string& name : pieces) {
      const std::string line = MusicLine(name);
      if (ImGui::Selectable(name.c_str(), doc.music == line)) ed.SetMusic(line);
    }
    ImGui::EndCombo();
  }
}

void EditorApp::ChecksPanel() {
  const LevelDocument& doc = Ed().doc();
  const LevelReport& report = Report();
  ImGui::Spacing();
  ImGui::TextDisabled("VÉRIFICATION");
  const bool tooMany = doc.bricks.size() > kMaxLevelBrickCount;
  ImGui::TextColored(tooMany ? ImVec4(1, 0.4f, 0.4f, 1) : ImVec4(0.8f, 0.9f, 1, 1),
                     "%zu / 300 briques", doc.bricks.size());
  ImGui::SameLine();
  ImGui::Text("· total %s", Points(doc.Total()).c_str());
  ImGui::BeginChild("findings", ImVec2(0, 0), true);
  if (!Current().readFaults.empty()) {
    ImGui::TextColored(ImVec4(1, 0.6f, 0.4f, 1), "Le fichier lu :");
    for (const ReadFault& f : Current().readFaults) {
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.6f, 0.4f, 1));
      ImGui::TextWrapped("ligne %zu : %s", f.line, f.text.c_str());
      ImGui::PopStyleColor();
    }
    ImGui::Separator();
  }
  if (report.findings.empty()) ImGui::TextColored(ImVec4(0.6f, 0.9f, 0.6f, 1), "Aucun défaut.");
  int n = 0;
  for (const Finding& f : report.findings) {
    ImGui::PushID(n++);
    ImGui::PushStyleColor(ImGuiCol_Text,
                          f.warning ? ImVec4(1, 0.85f, 0.4f, 1) : ImVec4(1, 0.45f, 0.45f, 1));
    const std::string text = (f.warning ? "Remarque : " : "Défaut : ") + f.text;
    // A finding takes the lines it needs; the whole of it answers a click.
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, w);
    const ImVec2 at = ImGui::GetCursorPos();
    if (ImGui::Selectable("##finding", highlighted_ == f.bricks && !f.bricks.empty(), 0,
                          ImVec2(w, textSize.y))) {
      highlighted_ = f.bricks;
      if (!f.bricks.empty()) Ed().Select(f.bricks);
    }
    ImGui::SetCursorPos(at);
    ImGui::PushTextWrapPos(at.x + w);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void EditorApp::StripButtons() {
  const std::size_t count = set_->LevelCount();
  ImGui::TextDisabled("NIVEAU %zu SUR %zu", current_ + 1, count);
  const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  ImGui::BeginDisabled(start_.readOnly);
  if (ImGui::Button("+ Nouveau", ImVec2(half, 0))) {
    AfterSetChange(set_->NewLevel(count));
    if (set_->LevelCount() > count) OpenLevel(count);  // the new level, to fill
  }
  ImGui::SameLine();
  if (ImGui::Button("Dupliquer", ImVec2(half, 0))) {
    AfterSetChange(set_->DuplicateLevel(current_));
    if (set_->LevelCount() > count) OpenLevel(current_ + 1);  // the copy
  }
  ImGui::BeginDisabled(count <= 1);
  if (ImGui::Button("Supprimer", ImVec2(half, 0))) AfterSetChange(set_->DeleteLevel(current_));
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(current_ == 0);
  if (ImGui::ArrowButton("##avant", ImGuiDir_Left))
    AfterSetChange(set_->MoveLevel(current_, current_ - 1));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Avancer le niveau (numéro plus petit)");
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(current_ + 1 >= count);
  if (ImGui::ArrowButton("##apres", ImGuiDir_Right))
    AfterSetChange(set_->MoveLevel(current_, current_ + 1));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Reculer le niveau (numéro plus grand)");
  ImGui::EndDisabled();
  ImGui::BeginDisabled(!set_->CanUndo());
  if (ImGui::Button("Annuler", ImVec2(half, 0))) AfterSetChange(set_->Undo());
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!set_->CanRedo());
  if (ImGui::Button("Rétablir", ImVec2(half, 0))) AfterSetChange(set_->Redo());
  ImGui::EndDisabled();
  ImGui::EndDisabled();
}

void EditorApp::LevelStrip() {
  const std::size_t count = set_->LevelCount();
  std::optional<std::pair<std::size_t, std::size_t>> move;
  for (std::size_t i = 0; i < count; ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (i > 0) ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (i == current_ && scrollStrip_) {
      ImGui::SetScrollHereX(0.5f);
      scrollStrip_ = false;
    }
    SDL_Texture* t = LevelThumb(i);
    const bool chosen = i == current_;
    if (ImGui::InvisibleButton("##t", ImVec2(kThumbW + 4, kThumbH + 4)) && !chosen) OpenLevel(i);
    // Dragged onto another level, a level takes its place.
    if (!start_.readOnly && ImGui::BeginDragDropSource()) {
      ImGui::SetDragDropPayload("niveau", &i, sizeof i);
      ImGui::Text("Niveau %zu", i + 1);
      ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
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
  if (move && move->first != move->second)
    AfterSetChange(set_->MoveLevel(move->first, move->second));
}

void EditorApp::StatusLine() {
  if (pointer_) {
    ImGui::Text("x %3d  y %3d", pointer_->first, pointer_->second);
    ImGui::SameLine(110);
  }
  if (message_.empty()) {
    ImGui::TextDisabled(
        "Clic : poser · Glisser : déplacer · Maj : ajouter à la sélection · "
        "Alt : sans grille · Flèches : 1 px (Maj : 10) · F9 : tester");
  } else {
    ImGui::TextColored(messageIsError_ ? ImVec4(1, 0.45f, 0.4f, 1) : ImVec4(0.6f, 0.9f, 0.6f, 1),
                       "%s", message_.c_str());
  }
}

void EditorApp::SetDialogs() {
  if (askOpen_) {
    ImGui::OpenPopup("Ouvrir un ensemble");
    askOpen_ = false;
  }
  if (ImGui::BeginPopupModal("Ouvrir un ensemble", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    EditorStart where;
    bool chosen = false;
    if (ImGui::Selectable("Niveaux du jeu (lecture seule)")) {
      where.setFolder = start_.gameFolder;
      where.setName = "Niveaux du jeu";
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
    if (sets.empty()) ImGui::TextDisabled("Aucun ensemble à vous pour l'instant.");
    ImGui::TextDisabled("%s", PlayerSetsFolder().string().c_str());
    if (chosen) {
      SwitchSet(where);
      ImGui::CloseCurrentPopup();
    }
    if (ImGui::Button("Annuler")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (askNew_) {
    ImGui::OpenPopup("Nouvel ensemble de niveaux");
    askNew_ = false;
  }
  if (ImGui::BeginPopupModal("Nouvel ensemble de niveaux", nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize)) {
    static char name[65];
    static int fromGame = 0;
    if (ImGui::IsWindowAppearing()) name[0] = '\0';
    ImGui::SetNextItemWidth(260);
    ImGui::InputText("Nom", name, sizeof name);
    ImGui::RadioButton("Vide (un niveau sans briques)", &fromGame, 0);
    ImGui::RadioButton("Copie des niveaux du jeu", &fromGame, 1);
    if (ImGui::Button("Créer")) {
      EditorStart where;
      where.setName = name;
      where.newSet = fromGame == 0;
      std::string error;
      if (AnyModified()) {
        error = "enregistrez ou annulez d'abord les modifications de cet ensemble";
      } else if (auto folder = NewPlayerSetFolder(name, error)) {
        where.setFolder = *folder;
        if (fromGame == 1) {
          std::error_code ec;
          fs::create_directories(folder->parent_path(), ec);
          error = CopySet(start_.gameFolder, *folder, false);
        }
      }
      if (error.empty()) {
        SwitchSet(where);
        ImGui::CloseCurrentPopup();
      } else {
        SetMessage("Nouvel ensemble impossible : " + error, true);
      }
    }
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

void EditorApp::Dialogs() {
  SetDialogs();
  if (askClose_) {
    ImGui::OpenPopup("Modifications non enregistrées");
    askClose_ = false;
  }
  if (ImGui::BeginPopupModal("Modifications non enregistrées", nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::Text("Des niveaux ont des modifications non enregistrées.");
    if (ImGui::Button("Enregistrer")) {
      if (SaveAll()) closing_ = true;
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Ne pas enregistrer")) {
      closing_ = true;
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (askCopy_) {
    ImGui::OpenPopup("Nouvel ensemble");
    askCopy_ = false;
  }
  if (ImGui::BeginPopupModal("Nouvel ensemble", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    if (start_.readOnly)
      ImGui::TextWrapped(
          "Les niveaux du jeu ne se modifient pas :\nenregistrez dans un "
          "ensemble à vous.");
    static char name[65];
    if (ImGui::IsWindowAppearing()) std::snprintf(name, sizeof name, "%s", copyName_.c_str());
    ImGui::SetNextItemWidth(260);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered =
        ImGui::InputText("Nom", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button("Enregistrer") || entered) {
      if (SaveIntoCopy(name)) ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (game_.Running()) {
    ImGui::OpenPopup("Partie de test");
  }
  if (ImGui::BeginPopupModal("Partie de test", nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
    ImGui::Text("La partie de test est en cours.\nÉchap dans le jeu revient à l'éditeur.");
    if (!game_.Running()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

}  // namespace korvalin
