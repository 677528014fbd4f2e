// Golden replays read from tests/replays, and replays written again after a change (the
// checksums sealed anew), as a forger would.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "replay/format.h"
#include "server/verify.h"
#include "shell/game.h"

namespace korvalin::testing {

// Verification on the build's own content and version, as the server runs it.
server::VerifyOptions Options();

std::string ReadBytes(const std::filesystem::path& file);
std::string GoldenBytes(const std::string& name);
// expected.txt: "score S, level L, passes N" by file name.
std::map<std::string, std::string> GoldenFigures();

// The replay coded again, passes, checksums and end as they are now.
std::string Rewrite(const replay::Replay& r);
// The replay with its start state changed by `change` on a game loaded from it.
std::string WithStart(const std::string& bytes, const std::function<void(Game&)>& change);

}  // namespace korvalin::testing
