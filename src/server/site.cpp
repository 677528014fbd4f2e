/*
 * Answers the site's HTTP requests. Admit gives the two upload addresses a body limit, or a
 * refusal when no player key comes with them; Handle then splits the path and hands it on:
 * whatever lies outside /api goes to Page, the rest to an API method chosen by part count and
 * names. The store and the set folders are held by reference, so both must outlive the Site.
 */
#include "server/site.h"

#include "replay/recorder.h"
#include "server/keys.h"
#include "server/site_answers.h"

namespace korvalin::server {

// The later members read setup_, not the parameter, which is already moved from; setup_ must
// therefore stay declared before them in the class.
Site::Site(Store& store, SetFolders& sets, SiteSetup setup)
    : store_(store),
      sets_(sets),
      setup_(std::move(setup)),
      rate_(setup_.ratePerMinute),
      languages_(setup_.content, setup_.log),
      ownLevels_(replay::LevelsDigest(replay::LevelsFolder(setup_.content))) {}

namespace {

bool Posts(const Request& r, const char* path) {
  return r.method == "POST" && r.path == path;
}

// Callers get the SHA-256 of the key in hex rather than the key itself, or nothing when the header
// yields no key.
std::optional<std::string> KeyHash(const Request& r) {
  const auto key = KeyFromAuthorization(r.Header("authorization"));
  if (!key) return std::nullopt;
  return Sha256Hex(*key);
}

const char* kNoKey =
    "a player key is needed: Authorization: Bearer KEY (32 to 128 of A-Z a-z 0-9 _ -)";

}  // namespace

Admission Site::Admit(const Request& request) {
  Admission admission;
  if (Posts(request, "/api/games") || Posts(request, "/api/sets")) {
    if (!KeyHash(request)) {
      admission.refusal = ErrorAnswer(401, kNoKey);
      // HTTP wants a 401 to name the scheme that would be accepted.
      admission.refusal->headers.emplace_back("WWW-Authenticate", "Bearer");
      return admission;
    }
    admission.bodyLimit = request.path == "/api/games" ? kMaxGameBytes : kMaxSetBytes;
  }
  return admission;
}

Response Site::TooLarge(const Request& request) {
  return ErrorAnswer(413, request.path == "/api/sets" ? "too large: a set is at most 8 MB"
                                                      : "too large: a game is at most 256 KB");
}

int Site::RateWait(const std::string& keyHash, const std::string& address) {
  // A steady clock, so setting the system's time neither frees nor blocks anyone.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  // Keys and addresses share one map, and the prefixes keep them apart. A key that must wait
  // returns here, before the address is counted.
  if (const int wait = rate_.Take("key " + keyHash, now); wait > 0) return wait;
  return rate_.Take("address " + address, now);
}

Response Site::Handle(const Request& request) {
  const auto parts = PathParts(request.path);
  if (parts.empty() || parts[0] != "api") {
    if (request.method != "GET" && request.method != "HEAD") {
      Response r = ErrorAnswer(405, "only GET here");
      r.headers.emplace_back("Allow", "GET, HEAD");
      return r;
    }
    return Page(request, parts);
  }
  const bool get = request.method == "GET" || request.method == "HEAD";
  const std::size_t n = parts.size();
  const auto wrongMethod = [](const char* allowed) {
    Response r = ErrorAnswer(405, std::string("method not allowed: ") + allowed);
    r.headers.emplace_back("Allow", allowed);
    return r;
  };
  if (n == 2 && parts[1] == "games") {
    if (request.method != "POST") return wrongMethod("POST");
    return PostGame(request, *KeyHash(request));
  }
  if (n == 2 && parts[1] == "sets") {
    if (request.method == "POST") return PostSet(request, *KeyHash(request));
    if (!get) return wrongMethod("GET, HEAD, POST");
    return GetSets();
  }
  const bool known = (n == 3 || (n == 4 && (parts[3] == "replay" || parts[3] == "archive"))) &&
                     (parts[1] == "games" || parts[1] == "sets" || parts[1] == "boards");
  // Unknown addresses get their 404 before the method is looked at. /api/sets/ID/archive passes
  // with four parts, /api/sets/ID/replay does not.
  if (!known || (n == 4 && parts[1] == "boards") ||
      (n == 4 && parts[1] == "games" && parts[3] != "replay") ||
      (n == 4 && parts[1] == "sets" && parts[3] != "archive"))
    return ErrorAnswer(404, "no such address");
  if (!get) return wrongMethod("GET, HEAD");
  if (parts[1] == "games") return GetGame(parts[2], n == 4);
  if (parts[1] == "boards") return GetBoard(parts[2], request);
  return GetSet(parts[2], n == 4);
}

}  // namespace korvalin::server
