// Sending one game to a server and asking what became of it: the exchanges the outbox's
// sender and `korvalin --submit` share.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace korvalin::online {

struct PostOutcome {
  enum class Kind {
    Taken,    // the server keeps it (new, or the same bytes came before): `id`, `status`
    Refused,  // turned down for good (4xx but 429): `reason`
    Later,    // no answer, 5xx, 429 or an answer we cannot read: try again, `reason` says why
  };
  Kind kind = Kind::Later;
  long long id = 0;
  std::string status;
  std::string reason;
  long retryAfterSeconds = -1;  // from a 429 or 503
};

// POST /api/games with the key as a Bearer header. `cancel` ends the exchange early.
PostOutcome PostGame(const std::string& server, const std::string& key, const std::string& bytes,
                     const std::atomic<bool>* cancel = nullptr);

struct Verdict {
  long long id = 0;
  std::string status;  // "pending", "verified" or "rejected"
  std::string reason;  // why it was refused
  std::string set;     // "default" or the set's id
  long long score = 0;
  long long rank = 0;  // its line in the set's world table; 0: not there (or not known)
};

// Asks after game `id` until it is no longer pending or `waitMs` has passed, then, verified,
// its rank in its set's table. `pause(ms)` sleeps between looks and returns false to stop at
// once. Nothing when the server did not answer at all.
std::optional<Verdict> FetchVerdict(const std::string& server, long long id, long waitMs,
                                    const std::function<bool(long)>& pause,
                                    const std::atomic<bool>* cancel = nullptr);

// The game's page for people.
std::string GamePage(const std::string& server, long long id);

// A server's reason as it may be shown: control characters blanked, at most 160 bytes (cut on a
// character's boundary).
std::string ShownReason(const std::string& reason);

// One line for the player, in French: "Partie vérifiée : 3e du classement mondial"...
std::string VerdictLine(const Verdict& v);

}  // namespace korvalin::online
