/*
 * Talks to the game server in JSON over Exchange: PostGame uploads one game and sorts the answer
 * into taken, refused or later, and FetchVerdict polls that game by its id, then looks up its
 * rank. Answers pass through small readers that turn anything unexpected into a missing value, so
 * bad JSON does not throw. The last functions turn a verdict into text for the player.
 */
#include "online/game_post.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "core/tr.h"
#include "online/http_client.h"

namespace korvalin::online {

namespace {

using nlohmann::json;

// Ten seconds for one exchange. FetchVerdict looks at its deadline only between exchanges, so it
// can return later than `waitMs` by about this much, and again for the table.
constexpr long kExchangeMs = 10000;

// The server's answers are outside text: anything but an object is nothing, and a field of
// another kind than asked is missing.
std::optional<json> ReadObject(const std::string& body) {
  // With exceptions off, a malformed body gives a discarded value, which the next line turns into
  // nothing.
  json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}
std::optional<std::string> TextField(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
std::optional<long long> WholeField(const json& object, const char* name) {
  const auto it = object.find(name);
  // A JSON 3 is taken; 3.0 or "3" counts as missing.
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<long long>();
}

// The server's own words when the body has them, otherwise the bare status, such as "HTTP 502".
std::string ErrorText(const HttpAnswer& a) {
  if (auto object = ReadObject(a.body))
    if (auto e = TextField(*object, "error")) return *e;
  return "HTTP " + std::to_string(a.status);
}

std::optional<json> GetJson(const std::string& url, const std::atomic<bool>* cancel) {
  HttpRequest r;
  r.url = url;
  r.timeoutMs = kExchangeMs;
  r.maxAnswer = 1u << 20;
  r.cancel = cancel;
  const HttpAnswer a = Exchange(r);
  // No answer, another status and an unreadable body all look alike to the caller, which simply
  // asks again.
  if (a.status != 200) return std::nullopt;
  return ReadObject(a.body);
}

}  // namespace

PostOutcome PostGame(const std::string& server, const std::string& key, const std::string& bytes,
                     const std::atomic<bool>* cancel) {
  HttpRequest r;
  r.method = "POST";
  r.url = server + "/api/games";
  r.body = bytes;
  r.headers.push_back(BearerHeader(key));
  r.timeoutMs = kExchangeMs;
  r.maxAnswer = 64u << 10;
  r.cancel = cancel;
  const HttpAnswer a = Exchange(r);
  // `kind` starts as Later, so each return that does not set it leaves the game to be sent again.
  PostOutcome out;
  out.retryAfterSeconds = a.retryAfterSeconds;
  if (!a.Answered()) {
    out.reason = a.failure;
    return out;
  }
  if (a.status == 200 || a.status == 202) {
    const auto object = ReadObject(a.body);
    const long long id = object ? WholeField(*object, "id").value_or(0) : 0;
    const std::string status = object ? TextField(*object, "status").value_or("") : "";
    // 0 and the empty text stand for missing fields here: a 200 without a usable id could not be
    // followed up, so it stays Later.
    if (id <= 0 || status.empty()) {
      out.reason = "an answer without the game's id";
      return out;
    }
    out.kind = PostOutcome::Kind::Taken;
    out.id = id;
    out.status = status;
    return out;
  }
  out.reason = ErrorText(a);
  if (a.status >= 400 && a.status < 500 && a.status != 429) out.kind = PostOutcome::Kind::Refused;
  return out;
}

std::optional<Verdict> FetchVerdict(const std::string& server, long long id, long waitMs,
                                    const std::function<bool(long)>& pause,
                                    const std::atomic<bool>* cancel) {
  using Clock = std::chrono::steady_clock;
  // The deadline is tested after a look, so even a `waitMs` of 0 asks once. The steady clock
  // ignores changes to the system's time.
  const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  std::optional<Verdict> seen;
  for (;;) {
    if (auto game = GetJson(server + "/api/games/" + std::to_string(id), cancel)) {
      Verdict v;
      v.id = id;
      v.status = TextField(*game, "status").value_or("");
      v.reason = TextField(*game, "reason").value_or("");
      v.set = TextField(*game, "set").value_or("");
      v.score = WholeField(*game, "score").value_or(0);
      // A failed look or an unknown status leaves the last good answer in `seen`.
      if (v.status == "pending" || v.status == "verified" || v.status == "rejected") seen = v;
    }
    if ((seen && seen->status != "pending") || Clock::now() >= until) break;
    if (!pause(500)) return seen;
  }
  if (!seen || seen->status != "verified" || seen->set.empty()) return seen;
  // The set's id becomes part of the next address, so only "default" or lowercase hex digits go
  // on; with any other id the verdict returns without a rank.
  if (seen->set != "default" &&
      seen->set.find_first_not_of("0123456789abcdef") != std::string::npos)
    return seen;
  // An entry without a whole `game` field never equals `id`. A game beyond the lines returned
  // keeps rank 0.
  if (auto board = GetJson(server + "/api/boards/" + seen->set + "?limit=1000", cancel))
    if (const auto entries = board->find("entries"); entries != board->end() && entries->is_array())
      for (const json& e : *entries)
        if (e.is_object() && WholeField(e, "game") == id)
          seen->rank = WholeField(e, "rank").value_or(0);
  return seen;
}

std::string GamePage(const std::string& server, long long id) {
  return server + "/games/" + std::to_string(id);
}

std::string ShownReason(const std::string& reason) {
  constexpr std::size_t kLongest = 160;
  std::string shown;
  // The cast matters where char is signed: the bytes of an accented letter would be negative
  // there, and blanked as control characters.
  for (const char c : reason)
    shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  if (shown.size() > kLongest) {
    // Steps back while the first byte to drop is a UTF-8 continuation byte. With a two-byte letter
    // at 159 and 160, the cut moves to 159 and the whole letter goes.
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.resize(cut);
  }
  return shown;
}

std::string VerdictLine(const Verdict& v) {
  if (v.status == "rejected")
    return v.reason.empty() ? Tr("Partie refusée par le serveur")
                            : Filled(Tr("Partie refusée : {1}"), {ShownReason(v.reason)});
  // Any status but the two final ones, even an empty one, reads as still waiting.
  if (v.status != "verified") return Tr("Partie envoyée, en attente de vérification");
  if (v.rank <= 0) return Tr("Partie vérifiée");
  // French says 1re, then 2e, 3e...
  return Filled(v.rank == 1 ? Tr("Partie vérifiée : {1}re du classement mondial")
                            : Tr("Partie vérifiée : {1}e du classement mondial"),
                {std::to_string(v.rank)});
}

}  // namespace korvalin::online
