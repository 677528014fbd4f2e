// Replay files as a player may hand them to --replay: damaged, cut, made up. Reading one never
// fails badly; whatever reads writes back to a file that reads the same, and its start state
// loads into a game or is refused.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "replay/format.h"
#include "replay/snapshot.h"

namespace {

using namespace korvalin;

void Check(bool ok, const std::string& what) {
  if (!ok) fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch folder("replay");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto r = replay::Read(bytes, error);
  if (!r) {
    Check(!error.empty(), "a file refused without a reason");
    return 0;
  }
  Check(r->ending.has_value() != !r->cutReason.empty(), "a file both complete and cut");

  replay::Writer w(r->header);
  std::size_t c = 0;
  for (std::size_t i = 0; i < r->passes.size(); ++i) {
    while (c < r->checks.size() && r->checks[c].pass == i) w.CheckNow(r->checks[c++].crc);
    w.Pass(r->passes[i]);
  }
  while (c < r->checks.size()) w.CheckNow(r->checks[c++].crc);
  if (r->ending) w.End(*r->ending);
  const auto again = replay::Read(w.Bytes(), error);
  Check(again.has_value(), "a replay written back does not read: " + error);
  Check(again->header == r->header && again->passes == r->passes, "a replay read back differs");
  Check(again->ending == r->ending && again->checks.size() == r->checks.size(),
        "the end of a replay read back differs");

  fuzz::StartedGame hg(folder.path());
  if (replay::LoadState(hg.game, r->header.state)) {
    const std::string saved = replay::SaveState(hg.game);
    fuzz::StartedGame other(folder.path());
    Check(replay::LoadState(other.game, saved), "a saved start state does not load");
    Check(replay::SaveState(other.game) == saved, "a start state changes when loaded again");
  }
  return 0;
}
