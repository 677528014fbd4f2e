/*
 * Feeds the verifier tests with golden replays and turns edited ones back into files. Bytes read
 * from disk go through replay::Read, the test or WithStart alters the parsed Replay, and Rewrite
 * codes it again with passes, checksums and end record in playing order.
 */
#include "server/support/replay_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless_game.h"
#include "replay/snapshot.h"

namespace korvalin::testing {

server::VerifyOptions Options() {
  server::VerifyOptions o;
  o.content = KORVALIN_PROGRAM_DIR;
  o.gameVersion = KORVALIN_VERSION;
  return o;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string GoldenBytes(const std::string& name) {
  return ReadBytes(std::filesystem::path(KORVALIN_REPLAYS) / name);
}

// Splits at the first space only, so file names must hold none while the figures keep theirs. An
// unreadable file gives an empty map, not an exception.
std::map<std::string, std::string> GoldenFigures() {
  std::ifstream in(std::filesystem::path(KORVALIN_REPLAYS) / "expected.txt");
  std::map<std::string, std::string> figures;
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    if (space != std::string::npos) figures[line.substr(0, space)] = line.substr(space + 1);
  }
  return figures;
}

std::string Rewrite(const replay::Replay& r) {
  replay::Writer w(r.header);
  std::size_t check = 0;
  for (std::size_t i = 0; i < r.passes.size(); ++i) {
    // A checksum at pass i goes out before pass i: one at pass 3 follows passes 0, 1 and 2. This
    // needs r.checks in rising pass order.
    for (; check < r.checks.size() && r.checks[check].pass == i; ++check)
      w.CheckNow(r.checks[check].crc);
    w.Pass(r.passes[i]);
  }
  // Checksums taken after the last pass carry passes.size(), which the loop above never reaches.
  for (; check < r.checks.size(); ++check) w.CheckNow(r.checks[check].crc);
  if (r.ending) w.End(*r.ending);
  return w.Bytes();
}

std::string WithStart(const std::string& bytes, const std::function<void(Game&)>& change) {
  std::string error;
  auto r = replay::Read(bytes, error);
  if (!r) throw std::runtime_error(error);
  HeadlessGame headless;
  if (!replay::LoadState(headless.game, r->header.state))
    throw std::runtime_error("start state does not load");
  change(headless.game);
  r->header.state = replay::SaveState(headless.game);
  return Rewrite(*r);
}

}  // namespace korvalin::testing
