/*
 * Drives the editor window: it opens a level set, keeps one document per visited level, saves,
 * test-plays and draws each frame. Documents are keyed by level id rather than position, so they
 * survive moves and deletions; current_ and currentId_ name the same level and are updated
 * together. OnEvent takes window events and the end of the test game, while Frame polls the
 * verdict, draws the panels and then updates title and preferences. Questions to the author are
 * stored as a text and a callback for a dialog to run later.
 */
#include "editor_app.h"

#include <imgui.h>
#include <stdlib.h>

#include <algorithm>

#include "core/tr.h"
#include "core/types.h"
#include "data/level_sets.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "display/catalogue.h"
#include "editor/brick_kinds.h"
#include "editor/document_check.h"
#include "editor/play_folder.h"
#include "editor/tr_fill.h"
#include "editor_online.h"
#include "set_choice.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

Uint32 gChildEnded = 0;  // the SDL event type the test-play waiter posts

// Called on the thread that waits for the game, so it touches no editor state: SDL_PushEvent may
// be called from any thread, and OnEvent does the rest on the window's side.
void PostChildEnded() {
  SDL_Event e{};
  e.type = gChildEnded;
  SDL_PushEvent(&e);
}

}  // namespace

// The preferences are read before OpenSet because opening a level copies gridPref_ into its
// document. The event type is registered once per process, however many EditorApp objects are
// made. A set that cannot be opened ends construction with a GameError.
EditorApp::EditorApp(UiWindow& window, EditorStart start)
    : window_(window), start_(std::move(start)), online_(std::make_unique<EditorOnline>()) {
  if (gChildEnded == 0) gChildEnded = SDL_RegisterEvents(1);
  commands_ = BuildCommands();
  gridPref_ = prefs_.Grid();
  zoom_ = zoomKept_ = prefs_.Zoom();
  picture_ = std::make_unique<PlayfieldPicture>(window_.Renderer(), start_.gameFolder);
  const std::string why = OpenSet(start_);
  if (!why.empty()) throw GameError(why);
}

std::string EditorApp::OpenSet(const EditorStart& where) {
  std::string why;
  if (where.newSet) {
    why = CreateEmptySet(where.setFolder);
    if (!why.empty()) return why;
  }
  // Opened into a local first: until this succeeds the current set, its documents and its verdict
  // stay as they were, so a failed switch leaves the author where they were.
  auto opened = LevelSet::Open(where.setFolder, where.readOnly, why);
  if (!opened) return why;
  verdict_.reset();
  verdictResult_.reset();
  set_ = std::move(opened);
  docs_.clear();
  prefs_.Opened({where.setName, where.setFolder, where.readOnly});
  for (auto& [id, t] : levelThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
  levelThumbs_.clear();
  const EditorStart keep = where;  // `where` may be start_ itself
  start_.setFolder = keep.setFolder;
  start_.setName = keep.setName;
  start_.readOnly = keep.readOnly;
  start_.newSet = false;
  checkValid_ = false;
  // Zero means no current level. It keeps OpenLevel from looking up an id of the previous set.
  currentId_ = 0;
  // A set without a level yet gets its first one, so there is always a level to edit.
  if (set_->LevelCount() == 0 && !start_.readOnly) {
    why = set_->NewLevel(0);
    if (!why.empty()) SetMessage(Tr("Premier niveau impossible : ") + why, true);
  }
  const std::size_t count = set_->LevelCount();
  // The requested level is 1-based and is clamped at both ends: level 7 of a set of 3 gives min(6,
  // 2) = 2, the third level, and 0 or less gives the first.
  OpenLevel(std::min<std::size_t>(static_cast<std::size_t>(std::max(keep.level, 1)) - 1,
                                  count == 0 ? 0 : count - 1));
  return {};
}

// The callback holds its own copy of `where`, since the answer may come many frames after this
// call has returned.
void EditorApp::SwitchSet(EditorStart where) {
  Confirm(
      Tr("Des niveaux de cet ensemble ont des modifications non enregistrées."),
      [this, where] { OpenSetNow(where); }, true);
}

void EditorApp::OpenSetNow(EditorStart where) {
  where.gameFolder = start_.gameFolder;
  where.editorFolder = start_.editorFolder;
  // The game and editor folders belong to the session, not to the set, so they were carried over
  // from start_ before opening.
  const std::string why = OpenSet(where);
  if (why.empty())
    SetMessage(Tr("Ensemble ouvert : ") + SetNameShown());
  else
    SetMessage(Tr("Ouverture impossible : ") + why, true);
}

// With `fromGame` the new folder is filled by copying the game's set, and newSet stays false so
// that OpenSet does not try to create it again; otherwise OpenSet makes it empty.
std::string EditorApp::CreateSet(const std::string& name, bool fromGame) {
  EditorStart where;
  where.setName = name;
  where.newSet = !fromGame;
  std::string error;
  auto folder = NewPlayerSetFolder(name, error);
  if (!folder) return error;
  where.setFolder = *folder;
  if (fromGame) {
    std::error_code ec;
    fs::create_directories(folder->parent_path(), ec);
    error = CopySet(start_.gameFolder, *folder, false);
    if (!error.empty()) return error;
  }
  OpenSetNow(where);
  // OpenSetNow reports only through SetMessage, so its outcome is read back from the message it
  // has just set.
  return messageIsError_ ? message_ : std::string();
}

// With nothing modified, `then` runs before this returns. Otherwise it is only stored with its
// question, and askClose_ asks for the dialog, so callers must not count on the action being done
// afterwards.
void EditorApp::Confirm(std::string question, std::function<void()> then, bool offerSave) {
  if (!AnyModified()) return then();
  confirmText_ = std::move(question);
  confirmThen_ = std::move(then);
  confirmSave_ = offerSave;
  confirmYes_ = Tr("Ne pas enregistrer");
  askClose_ = true;
}

void EditorApp::DeleteCurrentLevel() {
  // The index is captured now, so the deletion applies to the level the question named.
  const std::size_t index = current_;
  auto remove = [this, index] { AfterSetChange(set_->DeleteLevel(index)); };
  if (!Ed().Modified()) return remove();
  confirmText_ =
      Filled(Tr("Le niveau {1} a des modifications non enregistrées. Le supprimer quand même ?"),
             {std::to_string(index + 1)});
  confirmThen_ = remove;
  // Saving is not offered, as the level is about to be deleted.
  confirmSave_ = false;
  confirmYes_ = Tr("Supprimer le niveau");
  askClose_ = true;
}

// Runs at the end of each frame and returns at once unless the grid or zoom differs from the
// values last kept. Levels not yet opened need no update here, because Doc gives them gridPref_
// when it creates them.
void EditorApp::KeepPrefs() {
  // The grid is the author's, not a level's: every open level follows the one changed.
  if (Ed().grid == gridPref_ && zoom_ == zoomKept_) return;
  gridPref_ = Ed().grid;
  zoomKept_ = zoom_;
  for (auto& [id, level] : docs_) level->ed.grid = gridPref_;
  const std::string error = prefs_.Keep(gridPref_, zoom_);
  if (!error.empty()) SetMessage(Tr("Réglages non gardés : ") + error, true);
}

// TakeNotice is called even if nothing is shown in the end; an empty text leaves an earlier notice
// on screen. A new one stays for 4000 ms beside the pointer's present position and is repeated in
// the status message.
void EditorApp::Tell() {
  std::string said = Ed().TakeNotice();
  if (said.empty()) return;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  noticeX_ = mouse.x;
  noticeY_ = mouse.y;
  noticeUntil_ = SDL_GetTicks64() + 4000;
  noticeText_ = said;
  SetMessage(std::move(said), true);
}

void EditorApp::NoticeWindow() {
  if (noticeUntil_ == 0) return;
  if (SDL_GetTicks64() > noticeUntil_) {
    noticeUntil_ = 0;
    return;
  }
  // Beside the pointer, inside the window.
  const ImVec2 size = ImGui::GetMainViewport()->WorkSize;
  // The left edge stays at least 340 pixels from the right border, enough for text wrapped at 320:
  // with a width of 1000 and the pointer at 900, min(914, 660) puts it at 660.
  ImGui::SetNextWindowPos(ImVec2(std::min(noticeX_ + 14, size.x - 340), noticeY_ + 18));
  ImGui::SetNextWindowBgAlpha(1);
  ImGui::Begin("##notice", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PushTextWrapPos(320);
  ImGui::TextColored(ImVec4(1, 0.75f, 0.4f, 1), "%s", noticeText_.c_str());
  ImGui::PopTextWrapPos();
  ImGui::End();
}

// The maps own their textures as raw pointers, so each must be destroyed here, and while the
// renderer that made them still exists.
EditorApp::~EditorApp() {
  verdict_.reset();  // stops the computer's game before anything it reads goes
  for (auto& [code, t] : kindPictures_)
    if (t != nullptr) SDL_DestroyTexture(t);
  for (auto& [name, t] : backgroundThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
  for (auto& [n, t] : levelThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
}

// Returns the document held for `id`, reading the file on first use only. An id the set does not
// know, such as 0 in a set without levels, gets a default Level, so Current and Ed have something
// to return even then. Levels are held by unique_ptr, so a returned reference stays valid when
// others are opened.
EditorApp::Level& EditorApp::Doc(std::uint64_t id) {
  auto it = docs_.find(id);
  if (it != docs_.end()) return *it->second;
  auto level = std::make_unique<Level>();
  if (auto index = set_->IndexOf(id)) {
    ReadResult read = set_->ReadLevel(*index);
    level->ed = LevelEditor(std::move(read.doc));
    level->readFaults = std::move(read.faults);
  }
  level->ed.grid = gridPref_;
  return *(docs_[id] = std::move(level));
}

EditorApp::Level& EditorApp::Current() {
  return Doc(currentId_);
}

LevelEditor& EditorApp::Ed() {
  return Current().ed;
}

ContentFolders EditorApp::Folders() const {
  return {start_.setFolder, start_.gameFolder};
}

// An index past the end is brought back to the last level, and an empty set changes nothing. Drag
// and highlights are cleared because they refer to bricks of the level being left.
void EditorApp::OpenLevel(std::size_t index) {
  if (set_->LevelCount() == 0) return;
  index = std::min(index, set_->LevelCount() - 1);
  // The strip shows what the level has become when the author leaves it.
  if (currentId_ != 0 && docs_.count(currentId_) && docs_[currentId_]->ed.Modified())
    ForgetThumb(currentId_);
  current_ = index;
  currentId_ = set_->LevelId(index);
  scrollStrip_ = true;
  drag_ = Drag::None;
  highlighted_.clear();
  // Reads the document now, before UpdateTitle asks whether it is modified.
  Current();
  UpdateTitle();
}

// Looks the current level up by id, since its position may have shifted. If it is gone, the level
// now at its place opens, or the last one: losing index 2 of 5 keeps index 2, losing index 4 gives
// min(4, 3) = 3. In an empty set the subtraction wraps to a huge value, the index stays as it is
// and OpenLevel returns at once.
void EditorApp::AfterSetChange(const std::string& error) {
  if (!error.empty()) SetMessage(Tr("Opération impossible : ") + error, true);
  if (auto index = set_->IndexOf(currentId_)) {
    current_ = *index;
    scrollStrip_ = true;
  } else {
    currentId_ = 0;
    OpenLevel(std::min(current_, set_->LevelCount() - 1));
  }
  UpdateTitle();
}

// A modified document whose level has left the set does not count, as there is no longer a place
// to save it.
bool EditorApp::AnyModified() const {
  for (const auto& [id, level] : docs_)
    if (level->ed.Modified() && set_->IndexOf(id)) return true;
  return false;
}

void EditorApp::UpdateTitle() {
  std::string title = (Ed().Modified() ? "* " : "") +
                      Filled(Tr("Niveau {1}"), {std::to_string(current_ + 1)}) + " — " +
                      SetNameShown();
  if (start_.readOnly) title += Tr(" (lecture seule)");
  title += " — ";
  title += Tr("Éditeur Korvalin");
  // This runs every frame, so the window is touched only when the text differs.
  if (title == title_) return;
  title_ = title;
  window_.SetTitle(title);
}

// A message that is not an error also clears the dialog's error, so a success wipes out an earlier
// failure there.
void EditorApp::SetMessage(std::string text, bool error) {
  message_ = std::move(text);
  messageIsError_ = error;
  // A dialog that is open shows it too, where the author looks.
  dialogError_ = error ? message_ : std::string();
}

// The check is redone only when the level or its content differs from the last one checked; the
// panels can therefore ask each frame at the cost of a comparison. Setting checkValid_ to false
// forces a new check, as needed after a change of set, where ids and content folders differ.
const LevelReport& EditorApp::Report() {
  const LevelDocument& doc = Ed().doc();
  if (!checkValid_ || checkedId_ != currentId_ || !(checked_ == doc)) {
    CheckOptions options;
    options.contentFolders = {start_.setFolder, start_.gameFolder};
    options.checkName = false;
    report_ = CheckDocument(doc, set_->LevelFile(current_), options);
    // Only an edit to the level already checked makes its thumbnail stale; merely switching to
    // another level does not. Each further edit restarts the delay that Frame waits for.
    if (checkValid_ && checkedId_ == currentId_) thumbStaleSince_ = SDL_GetTicks64();
    checked_ = doc;
    checkedId_ = currentId_;
    checkValid_ = true;
  }
  return report_;
}

LevelReport EditorApp::CheckLevelAt(std::size_t index, const LevelDocument& doc) const {
  CheckOptions options;
  options.contentFolders = {start_.setFolder, start_.gameFolder};
  options.checkName = false;
  return CheckDocument(doc, set_->LevelFile(index), options);
}

std::string EditorApp::LevelFault(std::size_t index, const Finding& f) const {
  return Filled(Tr("Niveau {1} : {2}."), {std::to_string(index + 1), FindingText(f)});
}

std::string EditorApp::SetNameShown() const {
  return start_.readOnly ? Tr(start_.setName) : start_.setName;
}

// A level with a fault is skipped and the others are still saved, whereas a write error stops the
// loop, with the levels before it already saved. True means that no modified level of the set was
// left unsaved. A read-only set saves nothing here and asks for a copy's name instead.
bool EditorApp::SaveAll() {
  if (start_.readOnly) {
    AskSaveCopy();
    return false;
  }
  std::string refused;
  for (auto& [id, level] : docs_) {
    const auto index = set_->IndexOf(id);
    if (!index || !level->ed.Modified()) continue;
    // What the game or the checker would refuse is not written: the level stays as it is in
    // the editor, unsaved, for the author to mend.
    const LevelReport report = CheckLevelAt(*index, level->ed.doc());
    // Warnings do not prevent saving; the first finding that is not a warning does.
    const auto fault = std::find_if(report.findings.begin(), report.findings.end(),
                                    [](const Finding& f) { return !f.warning; });
    if (fault != report.findings.end()) {
      // Only the first refused level is named, though later ones may have been skipped too.
      if (refused.empty())
        refused = LevelFault(*index, *fault) + Tr(" Ce niveau n'est pas enregistré.");
      continue;
    }
    const std::string error = set_->SaveLevel(*index, level->ed.doc());
    if (!error.empty()) {
      SetMessage(Tr("Enregistrement impossible : ") + error, true);
      return false;
    }
    // Marked only after the write succeeded, so a failure leaves the level counted as modified.
    level->ed.MarkSaved();
    level->readFaults.clear();
    ForgetThumb(id);
  }
  if (!refused.empty()) {
    SetMessage(refused, true);
    return false;
  }
  SetMessage(Filled(Tr("Enregistré dans l'ensemble {1}."), {SetNameShown()}));
  return true;
}

void EditorApp::AskSaveCopy() {
  askCopy_ = true;
  copyName_.clear();
}

// Copies the set on disk, moves the open documents over to the copy and then saves the unsaved
// edits there. Until the copy has been opened, a failure leaves the current set in place. Once it
// is open it remains the current set, even if SaveAll returns false because a level was refused.
bool EditorApp::SaveIntoCopy(const std::string& name) {
  if (!IsValidSetName(name)) {
    SetMessage(Filled(Tr("\"{1}\" ne peut pas nommer un ensemble"), {name}), true);
    return false;
  }
  const fs::path to = PlayerSetsFolder() / name;
  std::error_code ec;
  if (fs::exists(to, ec)) {
    SetMessage(Filled(Tr("Un ensemble nommé \"{1}\" existe déjà : {2}"), {name, to.string()}),
               true);
    return false;
  }
  fs::create_directories(to.parent_path(), ec);
  std::string error = CopySet(start_.setFolder, to, start_.setFolder != start_.gameFolder);
  std::optional<LevelSet> copy;
  if (error.empty()) copy = LevelSet::Open(to, false, error);
  if (!copy) {
    SetMessage(Filled(Tr("Copie impossible vers {1} : {2}"), {to.string(), error}), true);
    return false;
  }
  // The documents open here follow their levels into the copy, histories and all.
  std::map<std::uint64_t, std::unique_ptr<Level>> docs;
  // Levels are matched by position, since the copy is a LevelSet with its own ids. The old set_ is
  // needed for this lookup, so it is replaced only after the loop.
  for (auto& [id, level] : docs_)
    if (auto index = set_->IndexOf(id); index && *index < copy->LevelCount())
      docs[copy->LevelId(*index)] = std::move(level);
  const std::size_t index = current_;
  set_ = std::move(copy);
  docs_ = std::move(docs);
  for (auto& [id, t] : levelThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
  levelThumbs_.clear();
  start_.setFolder = to;
  start_.setName = name;
  // Must be cleared before SaveAll, which would otherwise ask for a copy again instead of writing.
  start_.readOnly = false;
  prefs_.Opened({name, to, false});
  checkValid_ = false;
  currentId_ = 0;
  OpenLevel(index);
  return SaveAll();
}

// Refuses a second game while one runs. On success the temporary folder must outlive this call,
// because the game reads from it; OnEvent removes it when the game has ended. If writing or
// starting fails, no such event will come, so it is removed here.
void EditorApp::StartTestPlay() {
  if (game_.Running()) return;
  // What would stop the game is said here, the same words as the checks, rather than by a
  // game that ends at once.
  testRefusal_.clear();
  for (const Finding& f : Report().findings)
    if (f.stopsGame) {
      testRefusal_ = LevelFault(current_, f) + Tr(" Test impossible.");
      refusedDoc_ = Ed().doc();
      SetMessage(testRefusal_, true);
      return;
    }
  // A set of one level in a temporary folder: the level as it stands, unsaved edits included.
  std::string error;
  const auto folder = MakeTempFolder("essai", error);
  if (!folder) {
    SetMessage(Tr("Test impossible : ") + error, true);
    return;
  }
  testFolder_ = *folder;
  // When the game's own set is edited, its folder is already the source of pictures and music, and
  // no links are needed.
  const bool ownContent = start_.setFolder != start_.gameFolder;
  // current_ is 0-based and the file number 1-based: index 4 is written as level 5 and started
  // with --test-play=5.
  error = WriteTestPlaySet(Ed().doc(),
                           ownContent ? std::optional<fs::path>(start_.setFolder) : std::nullopt,
                           testFolder_, current_ + 1);
  if (error.empty()) {
    const fs::path program = start_.editorFolder / "korvalin";
    error = game_.Start(program,
                        {program.string(), "--windowed", "--levels", testFolder_.string(),
                         "--test-play=" + std::to_string(current_ + 1)},
                        testFolder_ / "erreurs.txt", PostChildEnded);
  }
  if (!error.empty()) {
    SetMessage(Tr("Test impossible : ") + error, true);
    RemoveTempFolder(testFolder_);
  } else {
    SetMessage(Tr("Partie de test en cours : Échap dans le jeu revient ici."));
  }
}

// Remembers the document and level id the verdict is about, because the author can go on editing
// or switch levels while it is computed. The old result is dropped at once so it is not shown for
// the new request.
void EditorApp::StartVerdict() {
  const bool ownContent = start_.setFolder != start_.gameFolder;
  verdictDoc_ = Ed().doc();
  verdictId_ = currentId_;
  verdictResult_.reset();
  verdict_ = std::make_unique<VerdictJob>(
      verdictDoc_, start_.gameFolder,
      ownContent ? std::optional<fs::path>(start_.setFolder) : std::nullopt);
}

// Ignored during a test game. Closing only sets a flag, which makes Frame return false at its end.
void EditorApp::RequestClose() {
  if (game_.Running()) return;
  Confirm(
      Tr("Des niveaux ont des modifications non enregistrées."), [this] { closing_ = true; }, true);
}

bool EditorApp::Busy() const {
  // The game's end wakes the window by an event of its own; the verdict's progress and the
  // strip catching up do not.
  return verdict_ != nullptr || thumbStaleSince_ != 0 || noticeUntil_ != 0 ||
         (online_ && online_->Running());
}

void EditorApp::OnEvent(const SDL_Event& e) {
  if (e.type == gChildEnded) {
    // The waiter posts this event as its last act, so the join is short and the status read below
    // is final.
    game_.Reap();
    std::string err;
    if (auto lines = ReadTextLines(testFolder_ / "erreurs.txt"))
      for (const std::string& l : *lines) err += (err.empty() ? "" : " ") + l;
    // The temporary folder means nothing to the author: its files are the level tested.
    const std::string temp = (testFolder_ / "niveaux").string() + "/";
    // The longer path goes first: after the folder itself had been replaced, this one would no
    // longer be found. A file under niveaux is thus shown as its bare name, niv00005.bri, and one
    // elsewhere as (essai)/name.
    for (std::size_t at; (at = err.find(temp)) != std::string::npos;) err.erase(at, temp.size());
    const std::string folder = testFolder_.string();
    for (std::size_t at; (at = err.find(folder)) != std::string::npos;)
      err.replace(at, folder.size(), Tr("(essai)"));
    if (game_.Status() != 0)
      SetMessage(Filled(Tr("Le jeu s'est arrêté (statut {1})"), {std::to_string(game_.Status())}) +
                     (err.empty() ? "" : " : " + err),
                 true);
    else
      SetMessage(Tr("Fin de la partie de test."));
    // Only now, since the error file read above lies in this folder.
    RemoveTempFolder(testFolder_);
    SDL_RaiseWindow(window_.Window());
    SDL_SetWindowInputFocus(window_.Window());
    return;
  }
  if (e.type == SDL_QUIT ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    RequestClose();
    return;
  }
  // Shortcuts are dead while the game runs, and also while a text field has the keyboard, so that
  // typed letters do not trigger commands.
  if (game_.Running()) return;
  if (e.type == SDL_KEYDOWN && !ImGui::GetIO().WantTextInput) Shortcut(e.key);
}

bool EditorApp::Frame() {
  // Taken before drawing, so the panels show the result in this same frame. Resetting the job also
  // lets Busy become false and the window sleep again.
  if (verdict_ && verdict_->Done()) {
    verdictResult_ = verdict_->Result();
    verdict_.reset();
    SetMessage(Tr("Avis de l'ordinateur : ") + verdictResult_->Text(),
               verdictResult_->outcome == Verdict::Outcome::Failed);
  }
  // The strip catches up with the level a moment after the last change.
  if (thumbStaleSince_ != 0 && SDL_GetTicks64() - thumbStaleSince_ > 500 && drag_ == Drag::None) {
    ForgetThumb(currentId_);
    thumbStaleSince_ = 0;
  }
  window_.BeginFrame();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->WorkPos);
  ImGui::SetNextWindowSize(vp->WorkSize);
  ImGui::Begin("##editor", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_MenuBar |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
                   ImGuiWindowFlags_NoScrollWithMouse);
  MenuBar();
  // The playfield keeps its full size; the palette and the properties share what is left.
  const float sideW = 226, stripH = 128, statusH = 22;
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // At a height of 700 this leaves 700 - 128 - 22 = 550; below 350 it stays at 200.
  const float bodyH = std::max(200.f, avail.y - stripH - statusH);
  // With 1280 available, spacing 8 and zoom 1, 1280 - 226 - 220 - 16 = 818 is cut to 800; with 900
  // available the field gets 438 and scrolls. The 220 is the room kept for the right-hand panel.
  const float fieldW = std::clamp(avail.x - sideW - 220 - 2 * spacing, 200.f, 800.f * zoom_);

  ImGui::BeginChild("palette", ImVec2(sideW, bodyH), true);
  PalettePanel();
  ImGui::EndChild();
  ImGui::SameLine();
  // Without padding the playfield starts exactly at the child's corner. The style is popped after
  // EndChild so the panels that follow keep theirs.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild("field", ImVec2(fieldW, bodyH), false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  Playfield();
  ImGui::EndChild();
  ImGui::PopStyleVar();
  ImGui::SameLine();
  ImGui::BeginChild("right", ImVec2(0, bodyH), true);
  PropertiesPanel();
  ChecksPanel();
  ImGui::EndChild();

  ImGui::BeginChild("strip buttons", ImVec2(sideW, stripH), true);
  StripButtons();
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("strip", ImVec2(0, stripH), true, ImGuiWindowFlags_HorizontalScrollbar);
  LevelStrip();
  ImGui::EndChild();
  StatusLine();
  Dialogs();
  ImGui::End();
  // Drawn after the editor window has ended, as a window of its own.
  NoticeWindow();
  window_.EndFrame();
  // Title and preferences come last because the panels above may have edited the level, the grid
  // or the zoom in this frame.
  UpdateTitle();
  KeepPrefs();
  return !closing_;
}

}  // namespace korvalin
