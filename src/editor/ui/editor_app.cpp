#include "editor_app.h"

#include <imgui.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>

#include "data/paths.h"
#include "data/text_file.h"
#include "display/catalogue.h"
#include "editor/brick_kinds.h"
#include "set_choice.h"
#include "shell/types.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

Uint32 gChildEnded = 0;  // the SDL event type the test-play waiter posts

void PostChildEnded() {
  SDL_Event e{};
  e.type = gChildEnded;
  SDL_PushEvent(&e);
}

std::string FiveDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

}  // namespace

EditorApp::EditorApp(UiWindow& window, EditorStart start)
    : window_(window), start_(std::move(start)) {
  if (gChildEnded == 0) gChildEnded = SDL_RegisterEvents(1);
  picture_ = std::make_unique<PlayfieldPicture>(window_.Renderer(), start_.gameFolder);
  RefreshLevelList();
  OpenLevel(std::clamp(start_.level, 1, 99999));
}

EditorApp::~EditorApp() {
  for (auto& [code, t] : kindPictures_)
    if (t != nullptr) SDL_DestroyTexture(t);
  for (auto& [name, t] : backgroundThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
  for (auto& [n, t] : levelThumbs_)
    if (t != nullptr) SDL_DestroyTexture(t);
}

EditorApp::Level& EditorApp::Current() {
  return *levels_.at(current_);
}

LevelEditor& EditorApp::Ed() {
  return Current().ed;
}

ContentFolders EditorApp::Folders() const {
  return {start_.setFolder, start_.gameFolder};
}

fs::path EditorApp::LevelFile(int number) const {
  const std::string name = "\\niveaux\\niv" + FiveDigits(number) + ".bri";
  if (auto found = ResolveGamePath(start_.setFolder, name)) return *found;
  if (auto niveaux = ResolveGamePath(start_.setFolder, "\\niveaux"))
    return *niveaux / ("niv" + FiveDigits(number) + ".bri");
  return start_.setFolder / "niveaux" / ("niv" + FiveDigits(number) + ".bri");
}

void EditorApp::RefreshLevelList() {
  static const std::regex kName("niv([0-9]{5})\\.bri", std::regex::icase);
  levelNumbers_.clear();
  std::error_code ec;
  if (auto niveaux = ResolveGamePath(start_.setFolder, "\\niveaux")) {
    for (const auto& entry : fs::directory_iterator(*niveaux, ec)) {
      std::smatch m;
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, m, kName)) levelNumbers_.push_back(std::stoi(m[1].str()));
    }
  }
  for (const auto& [n, level] : levels_) levelNumbers_.push_back(n);
  std::sort(levelNumbers_.begin(), levelNumbers_.end());
  levelNumbers_.erase(std::unique(levelNumbers_.begin(), levelNumbers_.end()), levelNumbers_.end());
  if (levelNumbers_.empty()) levelNumbers_.push_back(1);
}

void EditorApp::OpenLevel(int number) {
  current_ = number;
  drag_ = Drag::None;
  highlighted_.clear();
  if (!levels_.count(number)) {
    auto level = std::make_unique<Level>();
    const fs::path file = LevelFile(number);
    std::error_code ec;
    if (fs::exists(file, ec)) {
      ReadResult read = ReadLevelDocument(file);
      level->ed = LevelEditor(std::move(read.doc));
      level->readFaults = std::move(read.faults);
    }
    levels_[number] = std::move(level);
    RefreshLevelList();
  }
  UpdateTitle();
}

bool EditorApp::AnyModified() const {
  for (const auto& [n, level] : levels_)
    if (level->ed.Modified()) return true;
  return false;
}

void EditorApp::UpdateTitle() {
  std::string title = (Ed().Modified() ? "* " : "") + std::string("Niveau ") +
                      std::to_string(current_) + " — " + start_.setName;
  if (start_.readOnly) title += " (lecture seule)";
  title += " — Éditeur Korvalin";
  if (title == title_) return;
  title_ = title;
  window_.SetTitle(title);
}

void EditorApp::SetMessage(std::string text, bool error) {
  message_ = std::move(text);
  messageIsError_ = error;
}

bool EditorApp::SaveAll() {
  if (start_.readOnly) {
    AskSaveCopy();
    return false;
  }
  for (auto& [n, level] : levels_) {
    if (!level->ed.Modified()) continue;
    const fs::path file = LevelFile(n);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const std::string error = level->ed.SaveTo(file);
    if (!error.empty()) {
      SetMessage("Enregistrement impossible : " + error, true);
      return false;
    }
    level->readFaults.clear();
    ForgetThumb(n);
  }
  SetMessage("Enregistré dans " + start_.setFolder.string());
  return true;
}

void EditorApp::AskSaveCopy() {
  askCopy_ = true;
  copyName_.clear();
}

bool EditorApp::SaveIntoCopy(const std::string& name) {
  std::string error;
  const auto folder = MakePlayerSet(name, error);
  if (!folder) {
    SetMessage("Nouvel ensemble impossible : " + error, true);
    return false;
  }
  // The set's files as they are on disk, then the levels changed in this session over them.
  std::error_code ec;
  for (const char* sub : {"\\niveaux", "\\fonds", "\\musiques"}) {
    if (start_.setFolder == start_.gameFolder && std::string(sub) != "\\niveaux") continue;
    if (auto from = ResolveGamePath(start_.setFolder, sub)) {
      fs::copy(*from, *folder / fs::path(sub + 1),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
      if (ec) {
        SetMessage("Copie impossible vers " + folder->string() + " : " + ec.message(), true);
        return false;
      }
    }
  }
  start_.setFolder = *folder;
  start_.setName = name;
  start_.readOnly = false;
  return SaveAll();
}

void EditorApp::StartTestPlay() {
  if (game_.Running()) return;
  // A set of one level in a temporary folder: the level as it stands, unsaved edits included.
  // The set's own pictures and music come along by links.
  char pattern[] = "/tmp/korvalin-essai-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) {
    SetMessage("Test impossible : pas de dossier temporaire", true);
    return;
  }
  testFolder_ = made;
  std::error_code ec;
  fs::create_directories(testFolder_ / "niveaux", ec);
  std::string error = WriteLevelDocument(Ed().doc(), testFolder_ / "niveaux" / "niv00001.bri");
  for (const char* folder : {"\\fonds", "\\musiques"})
    if (auto own = ResolveGamePath(start_.setFolder, folder))
      fs::create_directory_symlink(*own, testFolder_ / fs::path(folder + 1), ec);
  if (error.empty()) {
    const fs::path program = start_.editorFolder / "korvalin";
    error = game_.Start(
        program, {program.string(), "--windowed", "--levels", testFolder_.string(), "--test-play"},
        testFolder_ / "erreurs.txt", PostChildEnded);
  }
  if (!error.empty()) {
    SetMessage("Test impossible : " + error, true);
    fs::remove_all(testFolder_, ec);
  } else {
    SetMessage("Partie de test en cours : Échap dans le jeu revient ici.");
  }
}

void EditorApp::RequestClose() {
  if (game_.Running()) return;
  if (AnyModified()) {
    askClose_ = true;
  } else {
    closing_ = true;
  }
}

bool EditorApp::Busy() const {
  return game_.Running();
}

void EditorApp::OnEvent(const SDL_Event& e) {
  if (e.type == gChildEnded) {
    game_.Reap();
    std::string err;
    if (auto lines = ReadTextLines(testFolder_ / "erreurs.txt"))
      for (const std::string& l : *lines) err += (err.empty() ? "" : " ") + l;
    if (game_.Status() != 0)
      SetMessage("Le jeu s'est arrêté (statut " + std::to_string(game_.Status()) + ")" +
                     (err.empty() ? "" : " : " + err),
                 true);
    else
      SetMessage("Fin de la partie de test.");
    std::error_code ec;
    fs::remove_all(testFolder_, ec);
    SDL_RaiseWindow(window_.Window());
    return;
  }
  if (e.type == SDL_QUIT ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    RequestClose();
    return;
  }
  if (game_.Running()) return;
  if (e.type == SDL_KEYDOWN && !ImGui::GetIO().WantTextInput) Shortcut(e.key);
}

void EditorApp::Shortcut(const SDL_KeyboardEvent& key) {
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const SDL_Keycode k = key.keysym.sym;
  LevelEditor& ed = Ed();
  if (ctrl) {
    switch (k) {
      case SDLK_z:
        shift ? ed.Redo() : ed.Undo();
        break;
      case SDLK_y:
        ed.Redo();
        break;
      case SDLK_s:
        SaveAll();
        break;
      case SDLK_c:
        ed.Copy();
        break;
      case SDLK_x:
        ed.Copy();
        ed.DeleteSelection();
        break;
      case SDLK_v:
        ed.Paste(ed.grid.on ? ed.grid.pitchX : 10, 0);
        break;
      case SDLK_d:
        ed.Duplicate();
        break;
      case SDLK_a:
        ed.SelectAll();
        break;
      case SDLK_q:
        RequestClose();
        break;
      default:
        break;
    }
    UpdateTitle();
    return;
  }
  const int step = shift ? 10 : 1;
  switch (k) {
    case SDLK_LEFT:
      ed.Nudge(-step, 0);
      break;
    case SDLK_RIGHT:
      ed.Nudge(step, 0);
      break;
    case SDLK_UP:
      ed.Nudge(0, -step);
      break;
    case SDLK_DOWN:
      ed.Nudge(0, step);
      break;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
      ed.DeleteSelection();
      break;
    case SDLK_ESCAPE:
      ed.ClearSelection();
      break;
    case SDLK_F9:
      StartTestPlay();
      break;
    default:
      break;
  }
  UpdateTitle();
}

bool EditorApp::Frame() {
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
  const float sideW = 212, stripH = 128, statusH = 22;
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float bodyH = std::max(200.f, avail.y - stripH - statusH);
  const float fieldW = std::clamp(avail.x - sideW - 230 - 2 * spacing, 200.f, 800.f * zoom_);

  ImGui::BeginChild("palette", ImVec2(sideW, bodyH), true);
  PalettePanel();
  ImGui::EndChild();
  ImGui::SameLine();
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

  ImGui::BeginChild("strip", ImVec2(0, stripH), true, ImGuiWindowFlags_HorizontalScrollbar);
  LevelStrip();
  ImGui::EndChild();
  StatusLine();
  Dialogs();
  ImGui::End();
  window_.EndFrame();
  UpdateTitle();
  return !closing_;
}

}  // namespace korvalin
