/*
 * Files a finished recording as the last game and, when its line is in the top-10 table, once more
 * beside that table. A top-10 replay's name is computed from the text of its table line, so
 * writing, pruning and finding agree without an index. Changing that computation would orphan the
 * replays already kept.
 */
#include "replay/kept.h"

#include <cstdio>

#include "core/filled.h"
#include "core/tr.h"
#include "data/atomic_file.h"
#include "data/level_parse.h"
#include "data/text_file.h"
#include "shell/game.h"

namespace korvalin::replay {

namespace fs = std::filesystem;

// A table at "data/Hscore.kvx" gives "data/Hscore.replays".
fs::path TopTenFolder(const fs::path& tableFile) {
  return tableFile.parent_path() / (tableFile.stem().string() + ".replays");
}

fs::path TopTenReplay(const fs::path& tableFile, const std::string& line) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, so a line with
  // accents hashes the same on every platform.
  for (const char c : line) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.kvr", static_cast<unsigned long long>(h));
  return TopTenFolder(tableFile) / name;
}

void PruneTopTen(const fs::path& tableFile, const std::vector<std::string>& lines) {
  std::vector<fs::path> keep;
  // Bare file names are compared, so it does not matter how the directory listing spells the
  // folder.
  for (const std::string& l : lines) keep.push_back(TopTenReplay(tableFile, l).filename());
  std::error_code ec;
  // A folder that does not exist sets `ec` and yields an empty listing: nothing to prune.
  for (const auto& entry : fs::directory_iterator(TopTenFolder(tableFile), ec)) {
    const fs::path name = entry.path().filename();
    if (name.extension() != ".kvr") continue;
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) fs::remove(entry.path(), ec);
  }
}

void Keep(Game& g, const Finished& f, std::ostream& err) {
  if (!f.served) return;
  std::string why;
  if (auto path = g.UserFileToWrite(kLastReplay, why)) WriteFileAtomically(*path, f.bytes, why);
  if (!why.empty()) err << "korvalin: the replay of the game is not saved: " << why << '\n';

  // Only a table that was really written has replays beside it.
  if (f.ending.kind != EndKind::GameOver || g.highScoreFile.empty()) return;
  const fs::path table = g.highScoreFile;
  if (f.inTable) {
    std::error_code ec;
    fs::create_directories(TopTenFolder(table), ec);
    if (ec)
      why = TopTenFolder(table).string() + ": " + ec.message();
    else
      WriteFileAtomically(TopTenReplay(table, f.tableLine), f.bytes, why);
    if (!why.empty()) err << "korvalin: the top-10 replay is not saved: " << why << '\n';
  }
  // Reached by a game over outside the table too. The lines count from 1, and at most ten are
  // taken.
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= g.HighScoreCount && i <= 10; ++i)
    lines.push_back(g.HighScoreLines[i]);
  PruneTopTen(table, lines);
}

std::optional<fs::path> FindReplay(const Game& g, const std::string& what, std::string& why) {
  if (what == "last") {
    if (auto path = g.UserFileToRead(kLastReplay)) return path;
    why = Tr("aucune partie n'a encore été enregistrée (last.kvr manque)");
    return std::nullopt;
  }
  if (what == "best") {
    const auto table = g.ScoresFileToRead("\\Hscore.kvx");
    const auto lines = table ? ReadTextLines(*table) : std::nullopt;
    if (!lines || lines->empty() || lines->front().empty()) {
      why = Tr("la table des 10 meilleurs est vide");
      return std::nullopt;
    }
    // The line must match, byte for byte, the one hashed when the replay was kept.
    const fs::path path = TopTenReplay(*table, lines->front());
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    why = Filled(Tr("aucun replay n'est gardé pour la meilleure partie de la table ({1})"),
                 {path.string()});
    return std::nullopt;
  }
  // Any other word is taken as a path, unchecked here.
  return fs::path(what);
}

}  // namespace korvalin::replay
