// Publishing a set: the server's address, the dry run of the server's own rules, the POST.
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/settings.h"
#include "online/http_client.h"
#include "online/online_choice.h"
#include "online/server_address.h"
#include "online/set_archive.h"
#include "online/set_sharing.h"
#include "online/set_sharing_parts.h"

namespace korvalin::online {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSentBytes = 8u << 20;  // the server's limit on a set sent

// Encodes byte by byte, so each byte of a UTF-8 character gets its own escape: "é" (C3 A9) becomes
// %C3%A9 and a space %20. The loop variable is unsigned because the bytes index the hex table: C3
// gives 12 and 3, hence "C3".
std::string PercentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The server's unpacking of `archive`, done here: its faults, or BadSet when refused.
std::vector<std::string> ArchiveFaults(const std::string& archive, const fs::path& setFolder,
                                       const fs::path& gameContent, ShareError& error) {
  ScratchFolder scratch;
  if (!scratch.Make(fs::temp_directory_path(), error)) return {};
  std::string why;
  // UnpackSet needs a folder that does not exist yet, hence a new name inside the scratch folder.
  // The default limits are the ones InstallRemoteSet uses too.
  const auto unpacked = UnpackSet(archive, scratch.path / "set", gameContent, {}, why);
  if (!unpacked) {
    error = {ShareFailure::BadSet, setFolder.string() + ": " + why, {}};
    return {};
  }
  return FindingLines(unpacked->findings);
}

}  // namespace

std::optional<std::string> ChooseServer(const std::string& given, const fs::path& settingsFile,
                                        ShareError& error) {
  std::string text = given;
  if (text.empty() && !settingsFile.empty())
    text = Settings::Load(settingsFile).Get(kServerSetting).value_or("");
  // Tested after both sources, so "off" means no server whether it was given directly or read from
  // the settings.
  if (text.empty() || text == "off") {  // "off": online play turned off (korvalin --online off)
    error = {ShareFailure::NoServer,
             "no server: give --server URL or put a server=URL line in " +
                 (settingsFile.empty() ? std::string("the settings file") : settingsFile.string()),
             {}};
    return std::nullopt;
  }
  std::string why;
  auto address = NormalServerAddress(text, why);
  if (!address) error = {ShareFailure::BadServer, why, {}};
  return address;
}

std::vector<std::string> SetFaults(const fs::path& setFolder, const fs::path& gameContent,
                                   ShareError& error) {
  // PackSet throws when a file cannot be read, which becomes a Local error here. On success
  // `error` is left as it came, so a caller must pass one of kind None to tell a set without
  // faults from one that could not be checked.
  try {
    return ArchiveFaults(PackSet(setFolder), setFolder, gameContent, error);
  } catch (const std::exception& e) {
    error = {ShareFailure::Local, e.what(), {}};
    return {};
  }
}

std::optional<PublishedSet> PublishSet(const fs::path& setFolder, const std::string& name,
                                       const std::string& server, const std::string& key,
                                       const fs::path& gameContent, ShareError& error) {
  error = {};
  HttpRequest request;
  try {
    request.body = PackSet(setFolder);
  } catch (const std::exception& e) {
    error = {ShareFailure::Local, e.what(), {}};
    return std::nullopt;
  }
  auto faults = ArchiveFaults(request.body, setFolder, gameContent, error);
  // An empty list alone does not mean the set passed: ArchiveFaults also returns one when it
  // fails, and only error.kind tells the two apart. This relies on the reset of `error` at the
  // top.
  if (error.kind != ShareFailure::None) return std::nullopt;
  if (!faults.empty()) {
    error = {ShareFailure::Faults, "the game would refuse this set", std::move(faults)};
    return std::nullopt;
  }
  request.method = "POST";
  // The body is the archive itself, so the name travels in the query, escaped because it may hold
  // spaces, "&" or accents.
  request.url = server + "/api/sets?name=" + PercentEncoded(name);
  request.maxAnswer = 4u << 20;
  // This limit is on the packed size, 8388608 bytes; ArchiveFaults has already applied the
  // separate limits on the unpacked files.
  if (request.body.size() > kMaxSentBytes) {
    error = {ShareFailure::BadSet,
             setFolder.string() + ": more than 8 MB once packed (the server's limit)",
             {}};
    return std::nullopt;
  }
  // The server writes the checker's faults, if it finds any, in the author's language.
  const Translations* language = CurrentLanguage();
  request.headers = {BearerHeader(key), "Content-Type: application/gzip",
                     "Accept-Language: " + (language ? language->language : std::string("fr"))};
  request.timeoutMs = 60000;
  const HttpAnswer answer = Exchange(request);
  auto json = AnswerJson(answer, server, error);
  if (!json) return std::nullopt;
  if (answer.status == 422) {
    // 422 is the server's refusal of the set itself. The kind starts as Faults, and becomes BadSet
    // below when the answer lists no fault line, so Faults from here always comes with findings to
    // show.
    error = {ShareFailure::Faults, ErrorText(*json, answer.status), {}};
    if (const auto f = json->find("findings"); f != json->end() && f->is_array())
      for (const auto& line : *f)
        if (line.is_string()) error.findings.push_back(line.get<std::string>());
    if (error.findings.empty()) error.kind = ShareFailure::BadSet;
    return std::nullopt;
  }
  if (answer.status != 200 && answer.status != 201) {
    error = {ShareFailure::Refused, server + ": " + ErrorText(*json, answer.status), {}};
    return std::nullopt;
  }
  auto set = SetFromJson(*json);
  if (!set) {
    error = {ShareFailure::BadAnswer, server + ": an answer without a set id", {}};
    return std::nullopt;
  }
  PublishedSet published;
  published.set = std::move(*set);
  published.page = server + "/sets/" + published.set.id;
  // Both statuses are successes: 200 means the server already had these levels, 201 that they are
  // new to it.
  published.known = answer.status == 200;
  return published;
}

}  // namespace korvalin::online
