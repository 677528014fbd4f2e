// Level sets shared through a Korvalin server: publishing one of the player's sets, listing the
// server's, fetching one into the player's sets. Blocking (one HTTP exchange or two); the
// editor runs these on a thread. Failures come back as a kind (each caller words it in its
// own voice) and one line of detail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin::online {

enum class ShareFailure {
  None,
  NoServer,     // no --server and no server= in the settings
  BadServer,    // an address that is not http(s)://host
  NoKey,        // the player key cannot be read or made
  Unreachable,  // no answer
  Refused,      // an answer other than the expected one (rate, name taken, no such set...)
  BadAnswer,    // an answer that is not what the API says
  Faults,       // the checker's faults: in `findings`
  BadSet,       // a set (sent or fetched) that breaks the archive rules
  Local,        // a file or folder of this machine
};

struct ShareError {
  ShareFailure kind = ShareFailure::None;
  std::string detail;                 // one line, naming the file or the server
  std::vector<std::string> findings;  // "niv00002.bri:4: ...", one fault each
};

struct RemoteSet {
  std::string id;  // 16 lowercase hex digits
  std::string name;
  std::string author;
  int levels = 0;
  std::int64_t date = 0;
  std::int64_t games = 0;
  std::int64_t best = 0;
};

// The server to use: `given` (--server) when not empty, else the `server=` line of
// `settingsFile`; normalised as NormalServerAddress does.
std::optional<std::string> ChooseServer(const std::string& given,
                                        const std::filesystem::path& settingsFile,
                                        ShareError& error);

// The checker's faults of the set in `setFolder` exactly as the server would find them (the
// set packed and unpacked with the server's rules, the game's own content beside it). Empty
// when the server would take it; a set the rules refuse gives kind BadSet.
std::vector<std::string> SetFaults(const std::filesystem::path& setFolder,
                                   const std::filesystem::path& gameContent, ShareError& error);

struct PublishedSet {
  RemoteSet set;
  std::string page;    // SERVER/sets/ID
  bool known = false;  // these levels were published before
};

// Checks the set (SetFaults: faults stop it, nothing is sent), packs it and sends it under
// `name` with the player's `key`.
std::optional<PublishedSet> PublishSet(const std::filesystem::path& setFolder,
                                       const std::string& name, const std::string& server,
                                       const std::string& key,
                                       const std::filesystem::path& gameContent, ShareError& error);

// GET /api/sets: the server's sets, newest first.
std::optional<std::vector<RemoteSet>> ListRemoteSets(const std::string& server, ShareError& error);

// A published name made fit to be the folder of a set (IsValidSetName): slashes and control
// characters as '_', blanks and dots trimmed from the ends, at most kMaxSetNameBytes bytes;
// "ensemble" when nothing is left.
std::string SafeSetFolderName(const std::string& published);

struct InstalledSet {
  RemoteSet set;
  std::filesystem::path folder;  // in the player's sets
  std::string folderName;        // differs from the safe published name when that was taken
  bool alreadyThere = false;     // the same levels were installed under that name before
};

// Fetches set `id` into `setsFolder` (made when missing). The archive is unpacked with the
// server's rules into a hidden folder beside the sets and checked: a set that escapes its
// folder, is too big, does not match its id, or has checker's faults is refused and nothing is
// left. A different set already under the name is never touched: the set takes the first
// free name of "NAME (2)", "NAME (3)"...
std::optional<InstalledSet> InstallRemoteSet(const std::string& server, const std::string& id,
                                             const std::filesystem::path& setsFolder,
                                             const std::filesystem::path& gameContent,
                                             ShareError& error);

}  // namespace korvalin::online
