/*
 * Moves games from the outbox to the server on one background thread. Post puts the game in the
 * outbox first, then records it as the latest one under mutex_ and wakes Run, which makes a
 * SendWaiting pass and sleeps until a new game, a retry time or a stop. The mutex guards the line
 * shown to the player and its flags, and is not held during network calls or `note`. One condition
 * variable serves the thread, Pause and WaitSettled, hence notify_all everywhere.
 */
#include "online/sender.h"

#include <algorithm>

#include "core/tr.h"
#include "online/game_post.h"

namespace korvalin::online {

using Clock = std::chrono::steady_clock;

// With 2000 and 120000 ms, the third failure waits 8000 and the seventh 120000 (128000 cut).
// Doubling ends once the limit is reached, so a long row of failures cannot overflow. Retry-After
// is applied after the limit and may exceed it: 300 seconds gives 300000.
long RetryWaitMs(int failures, long retryAfterSeconds, long firstMs, long longestMs) {
  long wait = firstMs;
  for (int i = 1; i < failures && wait < longestMs; ++i) wait *= 2;
  wait = std::min(wait, longestMs);
  // A server's Retry-After of a day or more is not believed beyond a day.
  if (retryAfterSeconds > 0) wait = std::max(wait, std::min(retryAfterSeconds, 86400L) * 1000);
  return wait;
}

Sender::Sender(SenderSetup setup) : setup_(std::move(setup)), outbox_(setup_.outbox) {
  thread_ = std::thread([this] { Run(); });
}

Sender::~Sender() {
  Stop();
}

void Sender::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex although it is atomic: otherwise a thread that has just tested it and is
    // about to sleep could miss the wake-up.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool Sender::Post(const std::string& bytes, std::string& why) {
  const auto name = outbox_.Put(bytes, why);
  if (!name) return false;
  // A game sent or refused before (the same bytes) is told as such, not sent again.
  const auto refused = outbox_.RefusedReason(*name);
  const bool sent = outbox_.SentId(*name).has_value();
  {
    std::lock_guard lock(mutex_);
    fresh_ = *name;
    // While a retry is pending the line is final at once: the game is kept and nothing more will
    // be known before that retry.
    settled_ = sent || refused || failures_ > 0;
    line_ = sent            ? Tr("Partie déjà envoyée")
            : refused       ? Filled(Tr("Partie refusée : {1}"), {ShownReason(*refused)})
            : failures_ > 0 ? awayLine_
                            : Tr("Partie en cours d'envoi");
    posted_ = !sent && !refused;
  }
  wake_.notify_all();
  return true;
}

std::string Sender::LastLine() const {
  std::lock_guard lock(mutex_);
  return line_;
}

bool Sender::WaitSettled(long ms) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    // posted_ covers a game whose pass has not begun. With the server away games stay in the
    // outbox, so this runs out its time and gives false.
    return (settled_ || fresh_.empty()) && !posted_ && outbox_.Waiting().empty();
  });
}

void Sender::SetLine(const std::string& name, const std::string& line, bool final) {
  {
    std::lock_guard lock(mutex_);
    // A newer game may have been posted while this one was sent or watched; the line then belongs
    // to the newer one.
    if (name != fresh_) return;
    line_ = line;
    settled_ = final;
  }
  wake_.notify_all();
}

bool Sender::Pause(long ms) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stop_.load(); });
}

void Sender::SendWaiting() {
  for (const std::string& name : outbox_.Waiting()) {
    if (stop_) return;
    const auto bytes = outbox_.Read(name);
    if (!bytes) continue;
    const PostOutcome o = PostGame(setup_.server, setup_.key, *bytes, &stop_);
    // A cancelled exchange says nothing about the server, so it counts neither as a failure nor as
    // a refusal and the game stays in the outbox.
    if (stop_) return;
    if (o.kind == PostOutcome::Kind::Later) {
      ++failures_;
      const long waitMs =
          RetryWaitMs(failures_, o.retryAfterSeconds, setup_.firstRetryMs, setup_.longestRetryMs);
      notBefore_ = Clock::now() + std::chrono::milliseconds(waitMs);
      if (setup_.note && failures_ == 1)
        setup_.note(Filled(Tr("les parties sont gardées dans {1} et envoyées plus tard : {2}"),
                           {outbox_.Folder().string(), ShownReason(o.reason)}));
      {
        // The game just ended waits behind this one, or is this one: either way it is kept.
        std::lock_guard lock(mutex_);
        awayLine_ = o.retryAfterSeconds > 0
                        ? Tr("Serveur occupé : partie gardée, envoyée plus tard")
                        : Tr("Serveur injoignable : partie gardée, envoyée plus tard");
        if (!fresh_.empty() && !settled_) {
          line_ = awayLine_;
          settled_ = true;
        }
      }
      wake_.notify_all();
      return;
    }
    failures_ = 0;
    if (o.kind == PostOutcome::Kind::Refused) {
      outbox_.SetAside(name, ShownReason(o.reason));
      if (setup_.note)
        setup_.note(Filled(Tr("partie {1}.kvr refusée par le serveur ({2}) ; gardée dans {3}"),
                           {name, ShownReason(o.reason), (outbox_.Folder() / "refused").string()}));
      SetLine(name, Filled(Tr("Partie refusée : {1}"), {ShownReason(o.reason)}), true);
      continue;
    }
    // Noted before the verdict is watched, so quitting during that watch does not send the game
    // again.
    outbox_.MarkSent(name, o.id);
    bool isFresh = false;
    {
      std::lock_guard lock(mutex_);
      isFresh = name == fresh_;
    }
    // Only the latest game is watched; older ones would each hold up the queue for a line nobody
    // reads.
    if (!isFresh) continue;
    SetLine(name, Tr("Partie envoyée, en attente de vérification"), false);
    const auto v = FetchVerdict(
        setup_.server, o.id, setup_.verdictWaitMs, [this](long ms) { return Pause(ms); }, &stop_);
    Verdict shown = v.value_or(Verdict{o.id, o.status, "", "", 0, 0});
    SetLine(name, VerdictLine(shown), true);
  }
}

void Sender::Run() {
  while (!stop_) {
    {
      std::unique_lock lock(mutex_);
      // Cleared before the pass, not after: a game posted during the pass sets it again and gets
      // another pass below.
      posted_ = false;
    }
    if (Clock::now() >= notBefore_) SendWaiting();
    wake_.notify_all();
    std::unique_lock lock(mutex_);
    if (stop_) break;
    if (posted_) continue;
    // Waits for a new game, or for the moment to try again after a failure; a game posted
    // meanwhile waits with the others for that moment.
    if (failures_ > 0) {
      // A new post does not end this wait; only stopping does.
      wake_.wait_until(lock, notBefore_, [&] { return stop_.load(); });
    } else {
      wake_.wait(lock, [&] { return stop_.load() || posted_; });
    }
  }
}

}  // namespace korvalin::online
