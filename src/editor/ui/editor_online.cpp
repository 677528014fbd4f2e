// "Publier…" and "Ouvrir un ensemble en ligne…": the dialogs, their work on threads.
#include "editor_online.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "core/tr.h"
#include "data/level_sets.h"
#include "data/settings.h"
#include "editor/document_check.h"
#include "editor/tr_fill.h"
#include "editor_app.h"
#include "online/online_choice.h"
#include "online/player_key.h"

namespace korvalin {

namespace fs = std::filesystem;
using online::ShareFailure;

namespace {

const ImVec4 kRed(1, 0.45f, 0.4f, 1);
const ImVec4 kGreen(0.6f, 0.9f, 0.6f, 1);

void Wrapped(const ImVec4& colour, const std::string& text) {
  // The wrap position is counted from the window's left edge, hence the cursor added to the width.
  // The text goes through "%s" because it can hold a server's words, where a percent sign must not
  // be read as a format.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::PopTextWrapPos();
}

// Each dialog opens in the middle of the window, whatever it holds.
void Centred() {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // The pivot (0.5, 0) puts the middle of the window's top edge at that point: (600, 300) in a
  // display of 1200 by 900. It is applied only when the dialog appears, not on each frame.
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, size.y / 3), ImGuiCond_Appearing, ImVec2(0.5f, 0));
}

bool EscapeKey() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

// The level a server's finding names ("niv00003.bri:7: ..."), 0-based; nothing for another file.
std::optional<std::size_t> FindingLevel(const std::string& line) {
  int n = 0;
  char kind[4] = {};
  // "niv00003.bri:7: ..." gives kind "niv" and n 3, so index 2. The brackets accept any three
  // letters of that group, "sem" for one, which is why kind is compared afterwards. kind has room
  // for the three letters and the closing zero.
  if (std::sscanf(line.c_str(), "%3[nivmes]%d.", kind, &n) != 2 || n < 1) return std::nullopt;
  if (std::strcmp(kind, "niv") != 0 && std::strcmp(kind, "mes") != 0) return std::nullopt;
  return static_cast<std::size_t>(n - 1);
}

// Fills the field from the settings only when it is empty, so an address already typed stays. The
// array is taken by reference so that sizeof is its full 256 bytes; a longer setting is cut to 255
// characters. A setting of "off" leaves the field empty.
void FillServer(char (&server)[256]) {
  if (server[0] != '\0') return;
  const std::string kept =
      Settings::Load(Settings::DefaultFile()).Get(online::kServerSetting).value_or("");
  if (kept == "off") return;
  std::snprintf(server, sizeof server, "%s", kept.c_str());
}

}  // namespace

// None gives an empty text, so callers can assign the result to failure after every job: a success
// clears the message. The return after the switch serves a kind that has no case.
std::string FrenchShareFailure(const online::ShareError& error) {
  switch (error.kind) {
    case ShareFailure::None:
      return {};
    case ShareFailure::NoServer:
      return Tr(
          "Aucun serveur : indiquez son adresse ci-dessus (ou une ligne server= dans les "
          "réglages du jeu).");
    case ShareFailure::BadServer:
      return Tr("Adresse de serveur invalide : elle commence par http:// ou https://.");
    case ShareFailure::NoKey:
      return Tr("Clé de joueur illisible : ") + error.detail;
    case ShareFailure::Unreachable:
      return Filled(Tr("Impossible de joindre le serveur ({1})."), {error.detail});
    case ShareFailure::Refused:
      return Tr("Le serveur a refusé : ") + error.detail;
    case ShareFailure::BadAnswer:
      return Tr("Réponse du serveur incompréhensible : ") + error.detail;
    case ShareFailure::Faults:
      return Tr("Le jeu refuserait cet ensemble.");
    case ShareFailure::BadSet:
      return Tr("Ensemble refusé : ") + error.detail;
    case ShareFailure::Local:
      return Tr("Erreur de fichier : ") + error.detail;
  }
  return error.detail;
}

// Goes from the cheapest obstacle to the slowest: read-only set, saving, level checks, server
// address, then the job itself. Each obstacle leaves its message in failure or faults and returns
// before anything is sent. PublishDialog greys its button while a job runs, and this method
// doesn't test for that itself.
void EditorApp::StartPublish() {
  EditorOnline& on = *online_;
  on.settleFrames = 3;
  on.failure.clear();
  on.faults.clear();
  on.otherFaults.clear();
  on.published.reset();
  if (start_.readOnly) {
    on.failure =
        Tr("Les niveaux du jeu ne se publient pas : enregistrez-les d'abord dans un "
           "ensemble à vous.");
    return;
  }
  // The job is given only the set's folder, so the levels must be on disk before it starts.
  if (AnyModified()) SaveAll();
  // The editor's own checks first, level by level, where the author mends them.
  for (std::size_t i = 0; i < set_->LevelCount(); ++i)
    for (const Finding& f : CheckLevelAt(i, Doc(set_->LevelId(i)).ed.doc()).findings)
      if (!f.warning) on.faults.push_back({i, FindingText(f) + "."});
  // The faults of all levels are gathered before stopping, warnings left out. They were added in
  // level order, so the front one belongs to the lowest faulty level, which is opened.
  if (!on.faults.empty()) {
    OpenLevel(on.faults.front().index);
    return;
  }
  // Still modified after SaveAll means that some level could not be saved; going on would publish
  // its older file. This comes after the checks so that faults in the levels are shown first.
  if (AnyModified()) {
    on.failure = Tr("Des niveaux ne sont pas enregistrés : ") + message_;
    return;
  }
  online::ShareError error;
  // Chosen before the job starts, so a bad or missing address is reported at once.
  const auto server = online::ChooseServer(on.server, Settings::DefaultFile(), error);
  if (!server) {
    on.failure = FrenchShareFailure(error);
    return;
  }
  // Everything is captured by value: the job runs on a thread and must not read the EditorApp,
  // which the interface may change meanwhile. The outcome comes back through Take in
  // PublishDialog.
  on.publish.Start([folder = start_.setFolder, game = start_.gameFolder, server = *server] {
    PublishOutcome out;
    std::string why;
    const auto key = online::LoadOrMakeKey(online::DefaultKeyFile(), why);
    if (!key) {
      // Leaves published empty and puts the reason in the error's detail, which FrenchShareFailure
      // adds to its sentence.
      out.error = {ShareFailure::NoKey, why, {}};
      return out;
    }
    out.published =
        online::PublishSet(folder, folder.filename().string(), server, *key, game, out.error);
    return out;
  });
}

void EditorApp::PublishDialog() {
  if (askPublish_) {
    // The same title and ID text must be given here and to BeginPopupModal below, or the popup
    // would be opened under one ID and looked for under another.
    ImGui::OpenPopup(Titled(N_("Publier l'ensemble"), "publish").c_str());
    askPublish_ = false;
  }
  Centred();
  if (!ImGui::BeginPopupModal(Titled(N_("Publier l'ensemble"), "publish").c_str(), nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize))
    return;
  EditorOnline& on = *online_;
  // Clears what an earlier opening left. It has to stay ahead of Take: after it, it would wipe an
  // outcome collected in the very frame the dialog opens.
  if (ImGui::IsWindowAppearing()) {
    FillServer(on.server);
    on.failure.clear();
    on.faults.clear();
    on.otherFaults.clear();
    on.published.reset();
  }
  if (auto done = on.publish.Take()) {
    on.settleFrames = 3;
    on.published = std::move(done->published);
    on.failure = FrenchShareFailure(done->error);
    for (const std::string& line : done->error.findings) {
      // "niv00003.bri:7: ..." goes to index 2 with the text after the first colon, "7: ...". A
      // level number beyond this set can't be opened, so its line joins otherFaults and is shown
      // whole, without a button.
      if (const auto index = FindingLevel(line); index && *index < set_->LevelCount())
        on.faults.push_back({*index, line.substr(line.find(':') + 1)});
      else
        on.otherFaults.push_back(line);
    }
  }
  ImGui::TextUnformatted((Tr("Ensemble : ") + SetNameShown()).c_str());
  ImGui::SetNextItemWidth(360);
  ImGui::InputText(Titled(N_("Serveur"), "server").c_str(), on.server, sizeof on.server);
  const bool running = on.publish.Running();
  ImGui::BeginDisabled(running);
  if (ImGui::Button(Tr("Publier"))) StartPublish();
  ImGui::EndDisabled();
  ImGui::SameLine();
  // The button closes the dialog even during a publish, which goes on by itself; Escape is ignored
  // until the job ends.
  if (ImGui::Button(Tr("Fermer")) || (EscapeKey() && !running)) ImGui::CloseCurrentPopup();
  if (running) ImGui::TextDisabled("%s", Tr("Envoi en cours…"));
  if (!on.failure.empty()) Wrapped(kRed, on.failure);
  if (!on.faults.empty()) {
    Wrapped(kRed, Tr("À corriger avant de publier (cliquez pour aller au niveau) :"));
    for (std::size_t i = 0; i < on.faults.size(); ++i) {
      // Two faults of one level have buttons with the same label, such as "Niveau 3"; the row's
      // number keeps their ImGui IDs apart.
      ImGui::PushID(static_cast<int>(i));
      const std::string go = Filled(Tr("Niveau {1}"), {std::to_string(on.faults[i].index + 1)});
      if (ImGui::SmallButton(go.c_str())) {
        OpenLevel(on.faults[i].index);
        ImGui::CloseCurrentPopup();
      }
      ImGui::SameLine();
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);
      ImGui::TextUnformatted(on.faults[i].text.c_str());
      ImGui::PopTextWrapPos();
      ImGui::PopID();
    }
  }
  for (const std::string& line : on.otherFaults) Wrapped(kRed, line);
  if (on.published) {
    const auto& set = on.published->set;
    // Four whole sentences, for new or known and one or several levels, because a translation may
    // need to change more than the noun. One level newly published takes "Ensemble publié : « {1}
    // », {2} niveau.".
    const char* said = on.published->known
                           ? (set.levels == 1 ? N_("Déjà publié : « {1} », {2} niveau.")
                                              : N_("Déjà publié : « {1} », {2} niveaux."))
                           : (set.levels == 1 ? N_("Ensemble publié : « {1} », {2} niveau.")
                                              : N_("Ensemble publié : « {1} », {2} niveaux."));
    Wrapped(kGreen, Filled(Tr(said), {set.name, std::to_string(set.levels)}));
    ImGui::TextUnformatted((Tr("Numéro : ") + set.id).c_str());
    ImGui::TextUnformatted((Tr("Page : ") + on.published->page).c_str());
    if (ImGui::Button(Tr("Copier l'adresse"))) ImGui::SetClipboardText(on.published->page.c_str());
  }
  ImGui::EndPopup();
}

void EditorApp::StartListing() {
  EditorOnline& on = *online_;
  on.settleFrames = 3;
  on.failure.clear();
  // Drops the old list at once, so rows from one server are never shown while another is being
  // asked.
  on.sets.reset();
  online::ShareError error;
  const auto server = online::ChooseServer(on.server, Settings::DefaultFile(), error);
  if (!server) {
    on.failure = FrenchShareFailure(error);
    return;
  }
  on.list.Start([server = *server] {
    ListOutcome out;
    out.sets = online::ListRemoteSets(server, out.error);
    return out;
  });
}

void EditorApp::InstallChosen(const online::RemoteSet& set) {
  EditorOnline& on = *online_;
  on.failure.clear();
  online::ShareError error;
  const auto server = online::ChooseServer(on.server, Settings::DefaultFile(), error);
  const fs::path sets = PlayerSetsFolder();
  if (!server || sets.empty()) {
    // Two faults share this branch: if there is a server, it is the personal folder that is
    // missing.
    on.failure =
        server ? Tr("Aucun dossier personnel où ranger l'ensemble.") : FrenchShareFailure(error);
    return;
  }
  // The ID is copied because set belongs to the list on screen, which can be replaced before the
  // job ends.
  on.install.Start([server = *server, id = set.id, sets, game = start_.gameFolder] {
    InstallOutcome out;
    out.installed = online::InstallRemoteSet(server, id, sets, game, out.error);
    return out;
  });
}

void EditorApp::OnlineSetsDialog() {
  if (askOnline_) {
    ImGui::OpenPopup(Titled(N_("Ouvrir un ensemble en ligne"), "online sets").c_str());
    askOnline_ = false;
  }
  Centred();
  if (!ImGui::BeginPopupModal(Titled(N_("Ouvrir un ensemble en ligne"), "online sets").c_str(),
                              nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    return;
  EditorOnline& on = *online_;
  if (ImGui::IsWindowAppearing()) {
    FillServer(on.server);
    // Each opening asks the server for a new list.
    StartListing();
  }
  if (auto done = on.list.Take()) {
    on.settleFrames = 3;
    on.sets = std::move(done->sets);
    on.failure = FrenchShareFailure(done->error);
  }
  if (auto done = on.install.Take()) {
    on.settleFrames = 3;
    on.failure = FrenchShareFailure(done->error);
    // The usual sentence for Faults speaks to the author of a set; here the player is only
    // fetching one, so it is replaced. The findings are then added below, one to a line.
    if (done->error.kind == ShareFailure::Faults)
      on.failure = Tr("Ensemble refusé : le jeu le refuserait.");
    for (const std::string& line : done->error.findings) on.failure += "\n" + line;
    if (const auto& got = done->installed) {
      ImGui::CloseCurrentPopup();
      EditorStart where;
      where.setFolder = got->folder;
      where.setName = got->folderName;
      SwitchSet(where);
      // The folder name expected from the set's own name. If the installed folder is called
      // otherwise, the name was taken by another set and the message gives both. alreadyThere is
      // tested first, as nothing was newly installed then.
      const std::string safe = online::SafeSetFolderName(got->set.name);
      if (got->alreadyThere)
        SetMessage(Tr("Ensemble déjà installé : ") + got->folderName);
      else if (got->folderName != safe)
        SetMessage(Filled(Tr("Un autre ensemble s'appelle déjà « {1} » : celui-ci est installé "
                             "sous « {2} »."),
                          {safe, got->folderName}));
      else
        SetMessage(Tr("Ensemble installé : ") + got->folderName);
    }
  }
  const bool running = on.Running();
  ImGui::SetNextItemWidth(360);
  ImGui::InputText(Titled(N_("Serveur"), "server").c_str(), on.server, sizeof on.server);
  ImGui::SameLine();
  ImGui::BeginDisabled(running);
  if (ImGui::Button(Tr("Actualiser"))) StartListing();
  ImGui::EndDisabled();
  if (on.list.Running()) ImGui::TextDisabled("%s", Tr("Liste en cours de chargement…"));
  if (on.install.Running()) ImGui::TextDisabled("%s", Tr("Téléchargement et vérification…"));
  if (!on.failure.empty()) Wrapped(kRed, on.failure);
  // sets with no value means no list came, because it is loading or failed; a list with nothing in
  // it means the server has no sets. Only the second gets the message.
  if (on.sets) {
    if (on.sets->empty()) ImGui::TextDisabled("%s", Tr("Aucun ensemble publié sur ce serveur."));
    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV;
    if (!on.sets->empty() && ImGui::BeginTable("ensembles", 3, flags, ImVec2(520, 260))) {
      ImGui::TableSetupColumn(Tr("Nom"), ImGuiTableColumnFlags_WidthStretch);
      ImGui::TableSetupColumn(Tr("Niveaux"), ImGuiTableColumnFlags_WidthFixed, 60);
      ImGui::TableSetupColumn(Tr("Auteur"), ImGuiTableColumnFlags_WidthFixed, 140);
      ImGui::TableHeadersRow();
      for (const online::RemoteSet& set : *on.sets) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Sets can share a name, so the row's ID is made from the set's own.
        ImGui::PushID(set.id.c_str());
        ImGui::BeginDisabled(running);
        // InstallChosen is called while looping over on.sets, so it must leave that list alone; it
        // only changes failure and starts the job.
        if (ImGui::Selectable(set.name.c_str(), false, ImGuiSelectableFlags_SpanAllColumns))
          InstallChosen(set);
        ImGui::EndDisabled();
        ImGui::PopID();
        ImGui::TableNextColumn();
        ImGui::Text("%d", set.levels);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(set.author.empty() ? "—" : set.author.c_str());
      }
      ImGui::EndTable();
    }
  }
  // The dialog stays open during an install, since its outcome is collected above, in code that
  // runs only while the dialog is shown. Escape needs its own test: BeginDisabled stops the
  // button, not IsKeyPressed.
  ImGui::BeginDisabled(on.install.Running());
  if (ImGui::Button(Tr("Fermer")) || (EscapeKey() && !on.install.Running()))
    ImGui::CloseCurrentPopup();
  ImGui::EndDisabled();
  ImGui::EndPopup();
}

}  // namespace korvalin
