// The panels beside the playfield: the palette, the selection and the level's properties, the
// checks and the computer's verdict.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "core/brick_kinds.h"
#include "core/tr.h"
#include "data/paths.h"
#include "display/catalogue.h"
#include "editor/brick_kinds.h"
#include "editor/document_check.h"
#include "editor/tr_fill.h"
#include "editor_app.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// The files of one folder of a content folder whose names end with one of `endings`.
std::vector<std::string> FilesIn(const fs::path& base, const char* folder,
                                 std::initializer_list<const char*> endings) {
  // A missing folder gives the same empty list as one without a matching file, so the callers need
  // no error path.
  std::vector<std::string> out;
  auto dir = ResolveGamePath(base, folder);
  if (!dir) return out;
  // Opening the folder reports through ec: one that cannot be read gives a loop without entries
  // instead of an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*dir, ec)) {
    std::string name = entry.path().filename().string();
    // Endings are matched on a lowercase copy, but the name is returned as spelled on disk:
    // CIEL.BMP passes for .bmp and is listed as CIEL.BMP.
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "temp.bmp") continue;  // the game's own painted colour
    // The strict > leaves out a file named just ".bmp". Nothing stops the loop after a match, so
    // endings passed together must not overlap: a.midi ends with .midi but not with .mid, and is
    // listed once.
    for (const char* e : endings)
      if (lower.size() > std::strlen(e) && lower.ends_with(e)) out.push_back(name);
  }
  // Directory order is unspecified; sorting gives the lists a stable order. It goes by byte, so
  // capitals come before small letters.
  std::sort(out.begin(), out.end());
  return out;
}

// %g drops trailing zeros and keeps six significant digits: 50.0 gives "50", 2.5 gives "2.5",
// 1234567 gives "1.23457e+06".
std::string Points(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// Made at the first request, then served from kindPictures_, because the palette asks for every
// row it draws and the playfield for its preview. The result is null when the kind has no picture,
// no catalogue entry shares its sheet and slot, or the file is not found or not loaded, so callers
// must test it.
SDL_Texture* EditorApp::KindPicture(int code) {
  if (auto it = kindPictures_.find(code); it != kindPictures_.end()) return it->second;
  SDL_Texture* t = nullptr;
  if (const PaletteKind* kind = FindPaletteKind(code); kind != nullptr && kind->picture) {
    for (const CatalogueEntry& e : Catalogue()) {
      if (e.sprite.sheet != kind->picture->sheet || e.sprite.slot != kind->picture->slot) continue;
      if (auto file = ResolveGamePath(start_.gameFolder, e.file)) {
        if (SDL_Surface* s = SDL_LoadBMP(file->c_str())) {
          // The colour key has to be set before the texture is made: SDL turns black into
          // transparency during that conversion.
          SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0, 0, 0));
          t = SDL_CreateTextureFromSurface(window_.Renderer(), s);
          SDL_FreeSurface(s);
        }
      }
      // The first entry with the right sheet and slot settles the search, even if its file did not
      // load.
      break;
    }
  }
  // Null is kept as well, so a picture that failed is not looked for on disk again at every frame.
  kindPictures_[code] = t;
  return t;
}

// The key is the file's full path, so pictures of the same name in the set's folder and in the
// game's keep separate thumbnails. As in KindPicture, a null result is remembered too. 96 by 72
// keeps the proportions of the 800 by 600 field.
SDL_Texture* EditorApp::BackgroundThumb(const std::string& key, const fs::path& file) {
  if (auto it = backgroundThumbs_.find(key); it != backgroundThumbs_.end()) return it->second;
  SDL_Texture* t = picture_->PictureThumbnail(file, 96, 72);
  backgroundThumbs_[key] = t;
  return t;
}

void EditorApp::PalettePanel() {
  LevelEditor& ed = Ed();
  ImGui::TextDisabled("%s", Tr("BRIQUES"));
  ImGui::Checkbox(Titled(N_("Grille"), "grid").c_str(), &ed.grid.on);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90);
  // The fields edit a copy, and the grid receives clamped values only. The pitch must stay at 1 or
  // more: the playfield takes a remainder by it and steps its grid lines by it, so 0 would divide
  // by zero.
  int pitch[2] = {ed.grid.pitchX, ed.grid.pitchY};
  if (ImGui::InputInt2("##pas", pitch)) {
    ed.grid.pitchX = std::clamp(pitch[0], 1, 400);
    ed.grid.pitchY = std::clamp(pitch[1], 1, 300);
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", Tr("Pas de la grille (Alt : placement libre)"));
  ImGui::Separator();
  ImGui::BeginChild("kinds");
  for (const PaletteKind& k : PaletteKinds()) {
    // Every row uses the label "##k"; the kind's code is what makes their ids differ.
    ImGui::PushID(k.code);
    const bool chosen = kind_ == k.code;
    // Taken before the Selectable moves the cursor: the picture, name and points are drawn over
    // the row from this corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##k", chosen, 0, ImVec2(0, 24))) {
      kind_ = k.code;
      // A plain click only changes the brick to be placed next. With Ctrl held and bricks
      // selected, it also gives them this code.
      if (!ed.selection().empty() && ImGui::GetIO().KeyCtrl) ed.SetSelectionCode(k.code);
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip(
          "%s%s%s",
          Filled(Tr("Code {1} — {2} points"), {std::to_string(k.code), Points(k.points)}).c_str(),
          k.dropsCapsule ? Tr("\nCapsule : ") : "", k.dropsCapsule ? Tr(k.capsule) : "");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // A kind without a picture gets an empty frame of the same size, so the names stay aligned.
    if (SDL_Texture* t = KindPicture(k.code)) {
      dl->AddImage(t, ImVec2(at.x + 2, at.y + 2), ImVec2(at.x + 46, at.y + 22));
    } else {
      dl->AddRect(ImVec2(at.x + 2, at.y + 2), ImVec2(at.x + 46, at.y + 22),
                  IM_COL32(200, 200, 200, 120));
    }
    dl->AddText(ImVec2(at.x + 54, at.y + 4), ImGui::GetColorU32(ImGuiCol_Text), Tr(k.name));
    const std::string pts = Points(k.points);
    // The text's width is taken off the right edge of the region, which lines the points up on the
    // right whatever their digits.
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
  if (ImGui::Button(Tr("Tester (F9)"), ImVec2(-1, 0))) StartTestPlay();
  // The refusal stays while the level's content equals refusedDoc_, the one that was refused. An
  // edit or a move to a different level clears it, and coming back to the refused content does not
  // bring it back.
  if (!testRefusal_.empty()) {
    // Said under the button that was pressed, until the level changes.
    if (Ed().doc() == refusedDoc_) {
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.45f, 0.45f, 1));
      ImGui::TextWrapped("%s", testRefusal_.c_str());
      ImGui::PopStyleColor();
    } else {
      testRefusal_.clear();
    }
  }
  // While a verdict is being computed the bar and the stop button replace the request button, so a
  // second one cannot be started from here. The percentage is cut, not rounded: 0.999 shows 99 %.
  if (verdict_) {
    const std::string label =
        Filled(Tr("L'ordinateur joue… {1} %"),
               {std::to_string(static_cast<int>(verdict_->Progress() * 100))});
    ImGui::ProgressBar(static_cast<float>(verdict_->Progress()), ImVec2(-1, 0), label.c_str());
    if (ImGui::Button(Tr("Arrêter"), ImVec2(-1, 0))) verdict_->Cancel();
  } else if (ImGui::Button(Tr("Avis de l'ordinateur"), ImVec2(-1, 0))) {
    StartVerdict();
  }
  // A result is shown only for the level it was computed on. If that level has changed since, the
  // text stays with a note, whereas the playfield stops marking the bricks left.
  if (verdictResult_ && verdictId_ == currentId_) {
    const bool cleared = verdictResult_->outcome == Verdict::Outcome::Cleared;
    ImGui::PushStyleColor(ImGuiCol_Text,
                          cleared ? ImVec4(0.6f, 0.95f, 0.6f, 1) : ImVec4(1, 0.6f, 0.9f, 1));
    ImGui::TextWrapped("%s%s", verdictResult_->Text().c_str(),
                       verdictDoc_ == doc ? "" : Tr(" (avant les dernières modifications)"));
    ImGui::PopStyleColor();
  }

  ImGui::Spacing();
  ImGui::TextDisabled("%s", Tr("SÉLECTION"));
  // A band of its own height, so the panels below stay put whatever is selected.
  // A letter's rows scroll within it rather than push the panels down.
  ImGui::BeginChild("selection", ImVec2(0, 5 * ImGui::GetFrameHeightWithSpacing()));
  if (sel.empty()) {
    ImGui::TextWrapped("%s", Tr("Aucune brique. Clic : poser, glisser : déplacer ou encadrer, "
                                "Maj+clic : ajouter."));
  } else {
    // With several bricks selected, the code and letter shown below are those of the first, while
    // the commands act on the selection. Reading front() relies on the empty case handled above.
    const DocBrick& first = doc.bricks[sel.front()];
    if (sel.size() == 1)
      ImGui::TextWrapped("%s",
                         Filled(Tr("Brique {1} : {2}, ({3}, {4})"),
                                {std::to_string(sel.front() + 1), BrickKindName(first.code.value()),
                                 std::to_string(first.DrawnX()), std::to_string(first.DrawnY())})
                             .c_str());
    else
      ImGui::TextUnformatted(Filled(Tr("{1} briques"), {std::to_string(sel.size())}).c_str());
    const float w3 = (ImGui::GetContentRegionAvail().x - 12) / 3;
    if (ImGui::Button(Tr("Miroir"), ImVec2(w3, 0))) {
      ed.MirrorSelection(ImGui::GetIO().KeyShift);
      Tell();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", Tr("Maj : une copie en miroir"));
    ImGui::SameLine();
    if (ImGui::Button(Tr("Devant"), ImVec2(w3, 0))) ed.SendSelectionToFront();
    ImGui::SameLine();
    if (ImGui::Button(Tr("Derrière"), ImVec2(w3, 0))) ed.SendSelectionToBack();
    // The label changes with the chosen kind; the fixed part after "###" keeps the button's id the
    // same.
    const std::string change = Filled(Tr("Changer en {1}"), {BrickKindName(kind_)}) + "###change";
    if (ImGui::Button(change.c_str(), ImVec2(-1, 0))) ed.SetSelectionCode(kind_);
    // The letter: one character, shown where the game shows it once the brick is broken.
    char letter[8] = {};
    // The array starts zeroed and at most 7 of its 8 bytes are copied, so the text is always
    // terminated.
    std::strncpy(letter, first.LetterShown().c_str(), sizeof letter - 1);
    ImGui::SetNextItemWidth(40);
    // The field is given 2 bytes, one for the character and one for the terminator. Emptying it
    // passes an empty letter.
    if (ImGui::InputText(Titled(N_("Lettre"), "letter").c_str(), letter, 2,
                         ImGuiInputTextFlags_CharsUppercase))
      ed.SetSelectionLetter(letter);
    // HasLetter() has to be tested before letterX and letterY are read, as the playfield does too.
    // A position belongs to one brick, so it is not offered for a larger selection.
    if (sel.size() == 1 && first.HasLetter()) {
      int at[2] = {static_cast<int>(first.letterX.value()),
                   static_cast<int>(first.letterY.value())};
      ImGui::SetNextItemWidth(110);
      if (ImGui::InputInt2(Titled(N_("Position"), "letter at").c_str(), at))
        ed.SetLetterPosition(sel.front(), at[0], at[1]);
      ImGui::TextDisabled("%s", Tr("Ctrl+clic : placer la lettre"));
      if (first.code.value() != kLetterBrick)
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "%s", Tr("Seule la brique Lettre la montre."));
    }
  }

  ImGui::EndChild();
  ImGui::Spacing();
  ImGui::TextDisabled("%s", Tr("FOND"));
  // The background line holds either a plain colour or a picture's file name; an empty optional
  // here means it is not a colour.
  const auto colour = BackgroundColour(doc.background);
  ImGui::SetNextItemWidth(-1);
  const std::string shown = colour ? Tr("Couleur ") + doc.background : doc.background;
  if (ImGui::BeginCombo("##fond", shown.c_str(), ImGuiComboFlags_HeightLarge)) {
    for (const fs::path& base : {start_.setFolder, start_.gameFolder}) {
      // Read from disk while the list is open, so a picture added to the folder shows without a
      // restart.
      for (const std::string& name : FilesIn(base, "\\fonds", {".bmp"})) {
        // The folder is part of the id because both folders may hold the same name. Such twins are
        // two rows, both marked as chosen, since the level keeps only the name.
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
      // When the set being edited is the game's own, both folders are one and a second pass would
      // list each picture twice.
      if (start_.setFolder == start_.gameFolder) break;
    }
    ImGui::EndCombo();
  }
  float rgb[3] = {0, 0, 0};
  // While the picker is dragged the playfield follows; the level changes, as one step of the
  // history, when the button is let go.
  const auto shownColour = pendingColour_ ? pendingColour_ : colour;
  if (shownColour) {
    // Red is in the low byte, then green, then blue: 0x0080FF reads as red 255, green 128, blue 0,
    // or about 1.0, 0.5, 0.0 for ImGui.
    rgb[0] = static_cast<float>(*shownColour & 0xFF) / 255;
    rgb[1] = static_cast<float>((*shownColour >> 8) & 0xFF) / 255;
    rgb[2] = static_cast<float>((*shownColour >> 16) & 0xFF) / 255;
  }
  // The picker alone, without ImGui's English words (options, tooltips, "Current"/"Original").
  const ImGuiColorEditFlags picker = ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoOptions |
                                     ImGuiColorEditFlags_NoTooltip |
                                     ImGuiColorEditFlags_NoSidePreview;
  if (ImGui::ColorEdit3(Titled(N_("Couleur unie"), "colour").c_str(), rgb, picker)) {
    // Clamped, then rounded to the nearest by adding a half: 0.5 gives 127.5 + 0.5 = 128. A byte
    // divided by 255 above thus comes back unchanged.
    auto byte = [](float f) {
      return static_cast<std::uint32_t>(std::clamp(f, 0.f, 1.f) * 255 + 0.5f);
    };
    pendingColour_ = byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16;
  }
  // Tested on every frame, outside the picker's block, because the frame of the release may bring
  // no new colour. The reset hands the display back to the level's own background.
  if (pendingColour_ && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    ed.SetBackgroundColour(*pendingColour_);
    pendingColour_.reset();
  }

  ImGui::Spacing();
  ImGui::TextDisabled("%s", Tr("MUSIQUE"));
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##musique", doc.music.empty() ? Tr("(aucune)") : doc.music.c_str())) {
    if (ImGui::Selectable(Tr("(aucune)"), doc.music.empty())) ed.SetMusic("");
    std::vector<std::string> pieces;
    // Names found in both folders are merged into one row, which also covers a set folder equal to
    // the game's. The game's intro.mp3 is not offered.
    for (const fs::path& base : {start_.setFolder, start_.gameFolder})
      for (const std::string& name :
           FilesIn(base, "\\musiques", {".ogg", ".mp3", ".wav", ".mid", ".midi"}))
        if (std::find(pieces.begin(), pieces.end(), name) == pieces.end() && name != "intro.mp3")
          pieces.push_back(name);
    // Two sorted lists put end to end are not sorted, hence this second pass.
    std::sort(pieces.begin(), pieces.end());
    for (const std::string& name : pieces) {
      // The level stores the line MusicLine makes, not the bare file name, so the comparison and
      // the change both use that line.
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
  ImGui::TextDisabled("%s", Tr("VÉRIFICATION"));
  // The count turns red only past the limit; a level exactly at it is still accepted. The 300 in
  // the label is part of the translated text and does not follow the constant.
  const bool tooMany = doc.bricks.size() > kMaxLevelBrickCount;
  ImGui::TextColored(tooMany ? ImVec4(1, 0.4f, 0.4f, 1) : ImVec4(0.8f, 0.9f, 1, 1), "%s",
                     Filled(Tr("{1} / 300 briques"), {std::to_string(doc.bricks.size())}).c_str());
  ImGui::SameLine();
  ImGui::TextUnformatted(Filled(Tr("· total {1}"), {Points(doc.Total())}).c_str());
  ImGui::BeginChild("findings", ImVec2(0, 0), true);
  // These faults date from the reading of the file and are apart from the report, so "Aucun
  // défaut." can stand below them.
  if (!Current().readFaults.empty()) {
    ImGui::TextColored(ImVec4(1, 0.6f, 0.4f, 1), "%s", Tr("Le fichier lu :"));
    for (const ReadFault& f : Current().readFaults) {
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.6f, 0.4f, 1));
      ImGui::TextWrapped("%s",
                         Filled(Tr("ligne {1} : {2}"), {std::to_string(f.line), f.text}).c_str());
      ImGui::PopStyleColor();
    }
    ImGui::Separator();
  }
  if (report.findings.empty())
    ImGui::TextColored(ImVec4(0.6f, 0.9f, 0.6f, 1), "%s", Tr("Aucun défaut."));
  int n = 0;
  for (const Finding& f : report.findings) {
    // The rows share the label "##finding", so a running number tells them apart.
    ImGui::PushID(n++);
    ImGui::PushStyleColor(ImGuiCol_Text,
                          f.warning ? ImVec4(1, 0.85f, 0.4f, 1) : ImVec4(1, 0.45f, 0.45f, 1));
    const std::string text = (f.warning ? Tr("Remarque : ") : Tr("Défaut : ")) + FindingText(f);
    // A finding takes the lines it needs; the whole of it answers a click.
    const float w = ImGui::GetContentRegionAvail().x;
    // The wrapped height is measured first, because the Selectable is laid down before the text
    // and must cover all its lines.
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, w);
    const ImVec2 at = ImGui::GetCursorPos();
    if (ImGui::Selectable("##finding", highlighted_ == f.bricks && !f.bricks.empty(), 0,
                          ImVec2(w, textSize.y))) {
      // A finding without bricks stores an empty list, which removes the highlight and leaves the
      // selection alone. Findings naming the same bricks light up together, as they are compared
      // by that list.
      highlighted_ = f.bricks;
      if (!f.bricks.empty()) Ed().Select(f.bricks);
    }
    // Back to the row's corner, to write the text over the Selectable. Cursor and wrap positions
    // are both relative to the window, so at.x + w is the same width as measured.
    ImGui::SetCursorPos(at);
    ImGui::PushTextWrapPos(at.x + w);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  ImGui::EndChild();
}

}  // namespace korvalin
