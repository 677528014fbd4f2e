/*
 * Settles which level set the editor opens and whether it may be changed. ChooseSet tries a new
 * set first, then a given one, and falls back on the game's own levels. It needs start.gameFolder
 * filled in beforehand, and on failure leaves `start` as it was.
 */
#include "set_choice.h"

#include "data/level_sets.h"
#include "editor/tr_fill.h"

namespace korvalin {

namespace fs = std::filesystem;

std::optional<fs::path> NewPlayerSetFolder(const std::string& name, std::string& error) {
  if (!IsValidSetName(name)) {
    error = Filled(Tr("« {1} » ne peut pas servir de nom d'ensemble"), {name});
    return std::nullopt;
  }
  const fs::path sets = PlayerSetsFolder();
  if (sets.empty()) {
    error =
        Tr("pas de dossier pour les ensembles du joueur (ni XDG_DATA_HOME ni HOME ne sont "
           "définis)");
    return std::nullopt;
  }
  const fs::path folder = sets / name;
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    error = Filled(Tr("un ensemble nommé « {1} » existe déjà : {2}"), {name, folder.string()});
    return std::nullopt;
  }
  // Only the path is worked out; no folder is made here.
  return folder;
}

bool ChooseSet(const EditorCommandLine& cl, EditorStart& start, std::string& error) {
  std::error_code ec;
  if (cl.newSet) {
    auto folder = NewPlayerSetFolder(*cl.newSet, error);
    if (!folder) return false;
    start.setFolder = *folder;
    start.setName = *cl.newSet;
    start.readOnly = false;
    start.newSet = true;
    return true;
  }
  if (cl.levels) {
    auto folder = ResolveLevelSet(*cl.levels, PlayerSetsFolder(), error);
    if (!folder) return false;
    start.setFolder = *folder;
    start.setName = folder->filename().string();
    // Compares the folders themselves, not their spelling: the game's folder reached through a
    // link or a relative path is still read-only.
    start.readOnly = fs::equivalent(*folder, start.gameFolder, ec);
    if (start.readOnly) start.setName = N_("Niveaux du jeu");
    return true;
  }
  start.setFolder = start.gameFolder;
  start.setName = N_("Niveaux du jeu");
  start.readOnly = true;
  return true;
}

}  // namespace korvalin
