/*
 * Builds throwaway folders from which the game can load a level that may exist only in the
 * editor's memory. MakeTempFolder comes first and yields an empty directory; one of the two
 * writers then puts the level file there and reaches pictures, music and game folders through
 * symbolic links instead of copies. RemoveTempFolder ends the folder's life. Errors come back as
 * text, and a writer that fails leaves what it had already made for its caller to remove.
 */
#include "editor/play_folder.h"

#include "editor/tr_fill.h"

#include <atomic>
#include <cctype>
#include <system_error>

#include <unistd.h>

#include "data/paths.h"
#include "editor/file_ops.h"
#include "editor/level_set.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which a signed char holds for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Links every file of `from` into `to` that `to` does not hold yet (any letter case).
void LinkFilesInto(const fs::path& from, const fs::path& to, std::error_code& ec) {
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const fs::path name = entry.path().filename();
    if (ResolveGamePath(to, name.string())) continue;
    // The target is made absolute because a relative one would be resolved from the folder holding
    // the link, not from the working directory.
    fs::create_symlink(fs::absolute(entry.path()), to / name, ec);
    if (ec) return;
  }
}

}  // namespace

std::optional<fs::path> MakeTempFolder(const std::string& name, std::string& why) {
  // Keeps names apart between calls in one process, while the process id keeps two running editors
  // apart.
  static std::atomic<int> counter{0};
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = Filled(Tr("pas de dossier temporaire ({1})"), {ec.message()});
    return std::nullopt;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("korvalin-" + name + "-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter++));
    // If the directory already exists this returns false with ec clear, and the loop tries the
    // next number; a set ec is a real failure and ends the search.
    if (fs::create_directory(folder, ec)) return folder;
    if (ec) {
      why = Impossible(N_("de créer le dossier"), folder, ec.message());
      return std::nullopt;
    }
  }
  why = Tr("plus de nom libre pour un dossier temporaire dans ") + base.string();
  return std::nullopt;
}

std::string WriteTestPlaySet(const LevelDocument& doc, const std::optional<fs::path>& setFolder,
                             const fs::path& folder, std::size_t number) {
  std::error_code ec;
  fs::create_directories(folder / "niveaux", ec);
  if (ec) return Impossible(N_("de créer le dossier"), folder / "niveaux", ec.message());
  // Number 5 gives levels 5 and 1; number 1 writes the same file twice with the same content.
  for (const std::size_t n : {number, std::size_t{1}})
    if (std::string error = WriteLevelDocument(doc, folder / "niveaux" / LevelFileName(n));
        !error.empty())
      return error;
  if (setFolder) {
    for (const char* own : {"fonds", "musiques"}) {
      const auto found = ResolveGamePath(*setFolder, own);
      if (!found || !fs::is_directory(*found, ec) || fs::exists(folder / own, ec)) continue;
      fs::create_directory_symlink(fs::absolute(*found), folder / own, ec);
      if (ec) return Impossible(N_("de créer le lien"), folder / own, ec.message());
    }
  }
  return {};
}

std::string WritePlayProgramFolder(const LevelDocument& doc, const fs::path& gameFolder,
                                   const std::optional<fs::path>& setFolder,
                                   const fs::path& folder) {
  std::error_code ec;
  const fs::path fonds = folder / "fonds", musiques = folder / "musiques";
  fs::create_directories(fonds, ec);
  fs::create_directories(musiques, ec);
  if (ec) return Impossible(N_("de créer le dossier"), folder, ec.message());
  // The set's own pictures and music first: they stand in for the game's of the same name.
  for (const fs::path& source : {setFolder.value_or(fs::path()), gameFolder}) {
    if (source.empty()) continue;
    for (const auto& [own, into] : {std::pair{"fonds", fonds}, std::pair{"musiques", musiques}}) {
      const auto found = ResolveGamePath(source, own);
      if (!found || !fs::is_directory(*found, ec)) continue;
      LinkFilesInto(*found, into, ec);
      if (ec) return Impossible(N_("de créer les liens dans"), into, ec.message());
    }
  }
  for (const auto& entry : fs::directory_iterator(gameFolder, ec)) {
    if (!entry.is_directory()) continue;
    const std::string name = Lower(entry.path().filename().string());
    // These three are real folders here: a link would let writes go through to the game's own.
    if (name == "niveaux" || name == "fonds" || name == "musiques") continue;
    fs::create_directory_symlink(fs::absolute(entry.path()), folder / entry.path().filename(), ec);
    if (ec)
      return Impossible(N_("de créer le lien"), folder / entry.path().filename(), ec.message());
  }
  if (ec) return Impossible(N_("de lire le dossier"), gameFolder, ec.message());
  fs::create_directories(folder / "niveaux", ec);
  if (ec) return Impossible(N_("de créer le dossier"), folder / "niveaux", ec.message());
  return WriteLevelDocument(doc, folder / "niveaux" / "niv00001.bri");
}

void RemoveTempFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);  // removes links themselves, never what they point to
}

}  // namespace korvalin
