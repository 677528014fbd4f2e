/*
 * Sends one replay file to the server and reports what became of it. The file is read and its
 * header checked locally, so an unreadable one never reaches the network. Once the server has
 * taken the game, the outbox is told before the wait for the verdict begins.
 */
#include "online/submit.h"

#include <thread>

#include "core/tr.h"
#include "data/text_file.h"
#include "online/game_post.h"
#include "online/outbox.h"
#include "replay/format.h"

namespace korvalin::online {

int SubmitGame(const SubmitSetup& setup, std::ostream& out, std::ostream& err) {
  const std::string file = setup.replay.string();
  std::string why;
  const auto bytes = ReadWholeFile(setup.replay, 1u << 20, why);
  if (!bytes) {
    // The file's name is put in front only when the reason does not already contain it.
    err << "korvalin: " << (why.find(file) == std::string::npos ? file + ": " : "") << why << '\n';
    return 1;
  }
  if (!replay::ReadHeader(*bytes, why)) {
    err << "korvalin: " << file << ": " << why << '\n';
    return 1;
  }
  const PostOutcome o = PostGame(setup.server, setup.key, *bytes);
  if (o.kind == PostOutcome::Kind::Later) {
    err << "korvalin: " << file << ": "
        << Filled(Tr("impossible de joindre le serveur {1} ({2})"),
                  {setup.server, ShownReason(o.reason)})
        << '\n';
    return 1;
  }
  if (o.kind == PostOutcome::Kind::Refused) {
    err << "korvalin: " << file << ": "
        << Filled(Tr("partie refusée par le serveur ({1})"), {ShownReason(o.reason)}) << '\n';
    return 1;
  }
  Outbox outbox(setup.outbox);
  const std::string name = Outbox::NameOf(*bytes);
  if (!outbox.SentId(name)) outbox.MarkSent(name, o.id);
  const auto v = FetchVerdict(setup.server, o.id, setup.verdictWaitMs, [](long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
  });
  // Without a verdict in time, the line is built from the status the post returned; the exit
  // status is then still 0, and only "rejected" makes it 1.
  out << VerdictLine(v.value_or(Verdict{o.id, o.status, "", "", 0, 0})) << '\n'
      << GamePage(setup.server, o.id) << '\n';
  return v && v->status == "rejected" ? 1 : 0;
}

}  // namespace korvalin::online
