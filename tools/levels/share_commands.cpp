/*
 * Sends a folder of levels to a server, or installs one from it by id, and tells the player what
 * happened. Both commands are a chain of steps that stops at the first failure: a step hands back
 * a value or nothing, and the reason comes through `why` or a ShareError. Publish settles the
 * folder and its name before it picks a server and loads the player's key. Get needs a server and
 * a place to install, but no key.
 */
#include "share_commands.h"

#include <iostream>

#include "check/level_check.h"
#include "data/level_sets.h"
#include "data/settings.h"
#include "online/player_key.h"
#include "online/set_sharing.h"

namespace korvalin::levels {

namespace fs = std::filesystem;
using online::ShareError;
using online::ShareFailure;

namespace {

// Returns 1 so that a caller can report and leave in one statement. An error without findings
// prints only the line on standard error.
int Fail(const std::string& what, const ShareError& error) {
  for (const std::string& line : error.findings) std::cout << PrintableText(line) << '\n';
  std::cerr << "korvalin-levels: " << what << ": " << PrintableText(error.detail) << '\n';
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
  // The set takes its name from the last part of the folder's path. A name that fails the check
  // below is a bad argument, found before the key file or the server is touched.
  const std::string name = folder->lexically_normal().filename().string();
  if (!IsValidSetName(name)) {
    std::cerr << "korvalin-levels: " << PrintableText(folder->string())
              << ": a folder name the server does not take as a set name\n";
    return 2;
  }
  ShareError error;
  const auto address = online::ChooseServer(server, Settings::DefaultFile(), error);
  if (!address) return Fail("publish", error);
  const auto key = online::LoadOrMakeKey(online::DefaultKeyFile(), why);
  // LoadOrMakeKey explains itself in a plain string, so it is wrapped here in a ShareError with no
  // findings to go through Fail like the rest.
  if (!key) return Fail("publish", {ShareFailure::NoKey, why, {}});
  const auto published = online::PublishSet(*folder, name, *address, *key, gameContent, error);
  if (!published) return Fail(name + ": not published", error);
  const auto& set = published->set;
  // A set the server already knew still counts as success; only the wording differs.
  std::cout << (published->known ? "already published: \"" : "published: \"")
            << PrintableText(set.name) << "\", " << set.levels
            << (set.levels == 1 ? " level" : " levels") << "\nid: " << set.id
            << "\npage: " << published->page << '\n';
  return 0;
}

int Get(const std::string& id, const std::string& server, const fs::path& gameContent) {
  ShareError error;
  const auto address = online::ChooseServer(server, Settings::DefaultFile(), error);
  if (!address) return Fail("get", error);
  // An empty path means there is nowhere to install, so the command stops before InstallRemoteSet
  // is given it as a destination.
  const fs::path sets = PlayerSetsFolder();
  if (sets.empty()) {
    std::cerr << "korvalin-levels: get: no home folder to keep level sets in\n";
    return 1;
  }
  const auto installed = online::InstallRemoteSet(*address, id, sets, gameContent, error);
  if (!installed) return Fail("get: not installed", error);
  const std::string safe = online::SafeSetFolderName(installed->set.name);
  if (installed->alreadyThere) {
    std::cout << "already installed: " << PrintableText(installed->folder.string()) << '\n';
  } else {
    // The folder got another name than the one made from the set's own, so the player is told
    // before the summary.
    if (installed->folderName != safe)
      std::cout << "another set is already called \"" << PrintableText(safe)
                << "\": this one is installed as \"" << PrintableText(installed->folderName)
                << "\"\n";
    std::cout << "installed: \"" << PrintableText(installed->set.name) << "\", "
              << installed->set.levels << (installed->set.levels == 1 ? " level" : " levels")
              << " in " << PrintableText(installed->folder.string()) << '\n';
  }
  // The hint gives the folder's name, which can differ from the set's.
  std::cout << "play it: korvalin --levels \"" << PrintableText(installed->folderName) << "\"\n";
  return 0;
}

}  // namespace korvalin::levels
