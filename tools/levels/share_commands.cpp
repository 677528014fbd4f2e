/*
 * Runs the publish and get commands, from their arguments to the printed result and the exit
 * status. Both settle the server address first, from the argument or the settings file, and then
 * make one call into the online code. Failures there come back in a ShareError, which Fail prints
 * and turns into status 1. Publish also settles the folder, the set's name and the player key
 * before anything is sent, while Get needs a folder to install into.
 */
#include "share_commands.h"

#include <iostream>

#include "check/level_check.h"
#include "core/filled.h"
#include "core/tr.h"
#include "data/level_sets.h"
#include "data/settings.h"
#include "online/player_key.h"
#include "online/set_sharing.h"

namespace korvalin::levels {

namespace fs = std::filesystem;
using online::ShareError;
using online::ShareFailure;

namespace {

// A failure in the author's language: what this tool can say in full, else its kind with the
// detail as the server, libcurl or the archive's rules gave it.
std::string FailureText(const ShareError& error) {
  const std::string& detail = error.detail;
  switch (error.kind) {
    case ShareFailure::None:
      break;
    case ShareFailure::NoServer: {
      // The path may be empty, in which case general words for the settings file take its place in
      // the sentence.
      const fs::path settings = Settings::DefaultFile();
      return Filled(
          Tr("aucun serveur : donnez --server URL ou mettez une ligne server=URL dans {1}"),
          {settings.empty() ? std::string(Tr("le fichier de réglages")) : settings.string()});
    }
    case ShareFailure::BadServer: {
      // "not a server address (http://… or https://…): TEXT"
      const auto at = detail.rfind("): ");
      // Keeps only what follows the last "): ", skipping those three characters, so "... (...):
      // abc" gives "abc". A detail without that mark is shown whole.
      return Filled(Tr("pas une adresse de serveur (http://… ou https://…) : {1}"),
                    {at == std::string::npos ? detail : detail.substr(at + 3)});
    }
    case ShareFailure::NoKey:
      return Filled(Tr("clé de joueur illisible : {1}"), {detail});
    case ShareFailure::Unreachable:
      return Filled(Tr("impossible de joindre le serveur : {1}"), {detail});
    case ShareFailure::Refused:
      return Filled(Tr("le serveur a refusé : {1}"), {detail});
    case ShareFailure::BadAnswer:
      return Filled(Tr("réponse du serveur incompréhensible : {1}"), {detail});
    case ShareFailure::Faults:
      return Tr("le jeu refuserait cet ensemble");
    case ShareFailure::BadSet:
      return Filled(Tr("ensemble refusé : {1}"), {detail});
    case ShareFailure::Local:
      return Filled(Tr("erreur de fichier : {1}"), {detail});
  }
  // Reached for None, and for a kind with no case above: the detail is then shown untranslated.
  return detail;
}

// Findings go to standard output and the reason to standard error, so redirecting the output
// collects the faults alone. An empty list prints nothing. The constant 1 lets callers write
// return Fail(...).
int Fail(const std::string& what, const ShareError& error) {
  for (const std::string& line : error.findings) std::cout << PrintableText(line) << '\n';
  std::cerr << "korvalin-levels: " << what << ": " << PrintableText(FailureText(error)) << '\n';
  return 1;
}

}  // namespace

int Publish(const std::string& nameOrDir, const std::string& server, const fs::path& gameContent) {
  std::string why;
  const auto folder = ResolveLevelSet(nameOrDir, PlayerSetsFolder(), why);
  if (!folder) {
    std::cerr << "korvalin-levels: " << PrintableText(why) << '\n';
    return 2;
  }
  // The folder's last part becomes the set's name, even when a path was given: sets/summer is
  // published as "summer". It is tested here so that a bad name ends with status 2 before a server
  // or key is needed.
  const std::string name = folder->lexically_normal().filename().string();
  if (!IsValidSetName(name)) {
    std::cerr << "korvalin-levels: " << PrintableText(folder->string())
              << Tr(": un nom de dossier que le serveur ne prend pas comme nom d'ensemble") << '\n';
    return 2;
  }
  ShareError error;
  const auto address = online::ChooseServer(server, Settings::DefaultFile(), error);
  if (!address) return Fail("publish", error);
  const auto key = online::LoadOrMakeKey(online::DefaultKeyFile(), why);
  // The key loader explains itself in a plain string, so it is wrapped in a ShareError of kind
  // NoKey, without findings, to go through the same wording as the other failures.
  if (!key) return Fail("publish", {ShareFailure::NoKey, why, {}});
  const auto published = online::PublishSet(*folder, name, *address, *key, gameContent, error);
  if (!published) return Fail(Filled(Tr("{1}: pas publié"), {name}), error);
  const auto& set = published->set;
  // Whole sentences for each case, so that each can be translated by itself. A set the server
  // already knows is no failure: its identifier and page are printed just the same, with status 0.
  const char* said = published->known ? (set.levels == 1 ? Tr("déjà publié : « {1} », {2} niveau")
                                                         : Tr("déjà publié : « {1} », {2} niveaux"))
                                      : (set.levels == 1 ? Tr("publié : « {1} », {2} niveau")
                                                         : Tr("publié : « {1} », {2} niveaux"));
  std::cout << Filled(said, {PrintableText(set.name), std::to_string(set.levels)}) << '\n'
            << Filled(Tr("identifiant : {1}"), {set.id}) << '\n'
            << Filled(Tr("page : {1}"), {published->page}) << '\n';
  return 0;
}

int Get(const std::string& id, const std::string& server, const fs::path& gameContent) {
  ShareError error;
  const auto address = online::ChooseServer(server, Settings::DefaultFile(), error);
  if (!address) return Fail("get", error);
  const fs::path sets = PlayerSetsFolder();
  // Tested before the download, since there would be nowhere to put the set. The status is 1 and
  // not 2 because the argument is not at fault.
  if (sets.empty()) {
    std::cerr << "korvalin-levels: " << Tr("get: aucun dossier personnel où garder les ensembles")
              << '\n';
    return 1;
  }
  const auto installed = online::InstallRemoteSet(*address, id, sets, gameContent, error);
  if (!installed) return Fail(Tr("get: pas installé"), error);
  // The folder name the set takes when that name is free. A different folderName below means
  // another set already held it, and the player is told the name really used.
  const std::string safe = online::SafeSetFolderName(installed->set.name);
  if (installed->alreadyThere) {
    std::cout << Filled(Tr("déjà installé : {1}"), {PrintableText(installed->folder.string())})
              << '\n';
  } else {
    if (installed->folderName != safe)
      std::cout << Filled(Tr("un autre ensemble s'appelle déjà « {1} » : celui-ci est installé "
                             "sous le nom « {2} »"),
                          {PrintableText(safe), PrintableText(installed->folderName)})
                << '\n';
    const int levels = installed->set.levels;
    std::cout << Filled(levels == 1 ? Tr("installé : « {1} », {2} niveau dans {3}")
                                    : Tr("installé : « {1} », {2} niveaux dans {3}"),
                        {PrintableText(installed->set.name), std::to_string(levels),
                         PrintableText(installed->folder.string())})
              << '\n';
  }
  // Printed for a new and for an already installed set alike. It gives the folder's name, not the
  // set's published name, since the two can differ.
  std::cout << Filled(Tr("jouez-le : korvalin --levels \"{1}\""),
                      {PrintableText(installed->folderName)})
            << '\n';
  return 0;
}

}  // namespace korvalin::levels
