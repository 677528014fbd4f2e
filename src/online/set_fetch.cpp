// Fetching a published set into the player's sets, and listing the server's.
#include <stdexcept>

#include "check/level_check.h"
#include "data/level_sets.h"
#include "data/paths.h"
#include "online/http_client.h"
#include "online/set_archive.h"
#include "online/set_sharing.h"
#include "online/set_sharing_parts.h"
#include "replay/recorder.h"

namespace korvalin::online {

namespace fs = std::filesystem;

namespace {

// What the server accepts, with room for tar's own bytes: a longer answer is not a set.
constexpr std::size_t kMaxArchiveBytes = (8u << 20) + 65536;
// A list of a thousand sets with long names fits well within this.
constexpr std::size_t kMaxJsonBytes = 4u << 20;

// Digest of the levels already installed in a set folder, for comparison with a fetched set's.
// Without a niveaux folder there is nothing to digest, and an empty optional never equals a
// digest, so InstallRemoteSet takes such a folder for a different set and leaves it alone.
std::optional<std::uint64_t> DigestOf(const fs::path& setFolder) {
  const auto levels = ResolveGamePath(setFolder, "\\niveaux");
  if (!levels) return std::nullopt;
  return replay::LevelsDigest(*levels);
}

// Cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // The cut can land inside a character, so trailing continuation bytes (10xxxxxx) go first, then
  // the lead byte before them. With "aé" (61 C3 A9) and a limit of 2, the resize leaves 61 C3, the
  // loop finds no continuation byte, and C3 is dropped, leaving "a".
  text.resize(bytes);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
  return text;
}

// Dots count as blanks here, at both ends, so a result never starts with a dot: "..My set. " gives
// "My set". Text made only of these characters comes back empty.
std::string Trimmed(std::string text) {
  const auto end = [](char c) { return c == ' ' || c == '\t' || c == '.'; };
  while (!text.empty() && end(text.back())) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && end(text[first])) ++first;
  return text.substr(first);
}

std::optional<RemoteSet> FetchSetInfo(const std::string& server, const std::string& id,
                                      ShareError& error) {
  HttpRequest request;
  request.url = server + "/api/sets/" + id;
  request.maxAnswer = kMaxJsonBytes;
  const HttpAnswer answer = Exchange(request);
  auto json = AnswerJson(answer, server, error);
  if (!json) return std::nullopt;
  if (answer.status != 200) {
    error = {ShareFailure::Refused, "set " + id + ": " + ErrorText(*json, answer.status), {}};
    return std::nullopt;
  }
  auto set = SetFromJson(*json);
  // The id must be the one asked for, since the name in this answer decides the folder the set is
  // installed under.
  if (!set || set->id != id) {
    error = {ShareFailure::BadAnswer, server + ": no set " + id + " in its answer", {}};
    return std::nullopt;
  }
  return set;
}

}  // namespace

std::string SafeSetFolderName(const std::string& published) {
  std::string name;
  for (const char c : published) {
    const auto u = static_cast<unsigned char>(c);
    name += (u < 0x20 || u == 0x7f || c == '/' || c == '\\') ? '_' : c;
  }
  // Trimmed again after the cut, which can leave a blank or a dot at the new end. IsValidSetName
  // has the last word: a name such as "..." is empty by now and becomes "ensemble".
  name = Trimmed(CutUtf8(Trimmed(name), kMaxSetNameBytes));
  return IsValidSetName(name) ? name : "ensemble";
}

std::optional<std::vector<RemoteSet>> ListRemoteSets(const std::string& server, ShareError& error) {
  error = {};
  HttpRequest request;
  request.url = server + "/api/sets";
  request.maxAnswer = kMaxJsonBytes;
  const HttpAnswer answer = Exchange(request);
  auto json = AnswerJson(answer, server, error);
  if (!json) return std::nullopt;
  const auto sets = json->find("sets");
  if (answer.status != 200 || sets == json->end() || !sets->is_array()) {
    error = {ShareFailure::Refused, server + ": " + ErrorText(*json, answer.status), {}};
    return std::nullopt;
  }
  std::vector<RemoteSet> out;
  // An entry that is not an object, or that SetFromJson turns down, is skipped without failing the
  // list. An empty array gives an empty list, not an error.
  for (const auto& item : *sets)
    if (item.is_object())
      if (auto set = SetFromJson(item)) out.push_back(std::move(*set));
  return out;
}

std::optional<InstalledSet> InstallRemoteSet(const std::string& server, const std::string& id,
                                             const fs::path& setsFolder,
                                             const fs::path& gameContent, ShareError& error) {
  error = {};
  // Checked before anything is sent, because the id goes into both request URLs without escaping.
  if (!IsSetId(id)) {
    error = {ShareFailure::Refused, PrintableText(id) + ": not a set id (16 hex digits)", {}};
    return std::nullopt;
  }
  auto info = FetchSetInfo(server, id, error);
  if (!info) return std::nullopt;

  HttpRequest request;
  request.url = server + "/api/sets/" + id + "/archive";
  request.maxAnswer = kMaxArchiveBytes;
  request.timeoutMs = 60000;
  const HttpAnswer answer = Exchange(request);
  if (!answer.Answered()) {
    error = {ShareFailure::Unreachable, server + ": " + answer.failure, {}};
    return std::nullopt;
  }
  if (answer.status != 200) {
    error = {ShareFailure::Refused,
             "set " + id + ": status " + std::to_string(answer.status) + " for its archive",
             {}};
    return std::nullopt;
  }

  ScratchFolder scratch;
  // Made inside setsFolder, not in the system's temporary folder, so that installing is a rename
  // within one file system. On every return below, the scratch folder's destructor clears away
  // whatever was not moved out.
  if (!scratch.Make(setsFolder, error)) return std::nullopt;
  const fs::path unpackedFolder = scratch.path / "set";
  std::string why;
  const auto unpacked = UnpackSet(answer.body, unpackedFolder, gameContent, {}, why);
  if (!unpacked) {
    error = {ShareFailure::BadSet, "set " + id + ": " + why, {}};
    return std::nullopt;
  }
  if (!unpacked->findings.empty()) {
    error = {ShareFailure::Faults, "set " + id + ": the game would refuse it",
             FindingLines(unpacked->findings)};
    return std::nullopt;
  }
  // The digest comes from the levels just unpacked, so this ties the archive's content to the id
  // asked for.
  if (SetId(unpacked->digest) != id) {
    error = {ShareFailure::BadSet, "set " + id + ": its archive holds other levels", {}};
    return std::nullopt;
  }

  InstalledSet installed;
  installed.set = std::move(*info);
  const std::string base = SafeSetFolderName(installed.set.name);
  for (int n = 1; n <= 100; ++n) {
    // The suffix counts against the name's byte limit: base is cut by 4 more bytes for " (2)" and
    // by 6 for " (100)", then trimmed so that no blank or dot precedes the suffix.
    const std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
    const std::string name = Trimmed(CutUtf8(base, kMaxSetNameBytes - suffix.size())) + suffix;
    const fs::path target = setsFolder / name;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (fs::exists(fs::symlink_status(target, ec))) {
      // Same levels under this name: the earlier install is returned and the fresh copy goes away
      // with the scratch folder.
      if (DigestOf(target) == unpacked->digest) {
        installed.folder = target;
        installed.folderName = name;
        installed.alreadyThere = true;
        return installed;
      }
      continue;  // someone else's set: never touched
    }
    // A failed rename, for instance because the name was taken since the test above, leads to the
    // next number.
    if (RenameNew(unpackedFolder, target)) {
      installed.folder = target;
      installed.folderName = name;
      return installed;
    }
  }
  error = {ShareFailure::Local, setsFolder.string() + ": no free name for " + base, {}};
  return std::nullopt;
}

}  // namespace korvalin::online
