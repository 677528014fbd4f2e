/*
 * Holds a level set as two pieces: a map from level id to file bytes, and a list of ids whose
 * position gives the file number. Adding, copying, deleting and moving levels each build a new id
 * list and pass it through Change to Arrange, which turns the difference between the two lists
 * into file changes. Undo and redo store only id lists, so entries in the byte map must outlive
 * the levels' removal from the list. Saving goes another way: it writes one level's files and then
 * refreshes its bytes under the same id. The free functions at the end create or copy whole set
 * folders without a LevelSet.
 */
#include "editor/level_set.h"

#include "editor/tr_fill.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "data/paths.h"
#include "data/text_file.h"
#include "editor/file_ops.h"
#include "editor/play_folder.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// Pads to at least five digits and never cuts: 7 gives "00007", 123456 stays as it is. The buffer
// holds the three-letter stems, the longest 64-bit number and the ending with room to spare.
std::string Numbered(const char* stem, std::size_t number, const char* ending) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%05zu%s", stem, number, ending);
  return buf;
}

// Decodes each line to UTF-8 after splitting. A null message pointer tells the reader that there
// is no message file, which differs from an empty one.
ReadResult ReadBytes(const std::string& level, const std::optional<std::string>& message,
                     const std::string& levelName, const std::string& messageName) {
  std::vector<std::string> lines = SplitLines(level), messageLines;
  for (std::string& l : lines) l = Cp1252ToUtf8(l);
  if (message) {
    messageLines = SplitLines(*message);
    for (std::string& l : messageLines) l = Cp1252ToUtf8(l);
  }
  return ReadLevelLines(lines, message ? &messageLines : nullptr, levelName, messageName);
}

}  // namespace

std::string LevelFileName(std::size_t number) {
  return Numbered("niv", number, ".bri");
}
std::string MessageFileName(std::size_t number) {
  return Numbered("mes", number, ".niv");
}

std::optional<LevelSet> LevelSet::Open(const fs::path& folder, bool readOnly, std::string& why) {
  const auto niveaux = ResolveGamePath(folder, "niveaux");
  std::error_code ec;
  if (!niveaux || !fs::is_directory(*niveaux, ec)) {
    why = Tr("pas de dossier niveaux dans ") + folder.string();
    return std::nullopt;
  }
  LevelSet set;
  set.folder_ = folder;
  set.niveaux_ = *niveaux;
  set.readOnly_ = readOnly;
  // The first gap ends the set: with files 1, 2 and 4 present, two levels are loaded and file 4 is
  // left out.
  for (std::size_t n = 1;; ++n) {
    const auto level = ResolveGamePath(*niveaux, LevelFileName(n));
    if (!level || !fs::is_regular_file(*level, ec)) break;
    Files files;
    auto bytes = ReadFileBytes(*level);
    if (!bytes) {
      why = Impossible(N_("de lire"), *level);
      return std::nullopt;
    }
    files.level = std::move(*bytes);
    // A level without a message file is normal, but one that resolves and can't be read fails the
    // whole opening.
    if (const auto message = ResolveGamePath(*niveaux, MessageFileName(n))) {
      files.message = ReadFileBytes(*message);
      if (!files.message) {
        why = Impossible(N_("de lire"), *message);
        return std::nullopt;
      }
    }
    const std::uint64_t id = set.nextId_++;
    set.files_[id] = std::move(files);
    set.order_.push_back(id);
  }
  return set;
}

fs::path LevelSet::PathFor(const std::string& name) const {
  // An existing file keeps the letter case it has.
  if (auto found = ResolveGamePath(niveaux_, name)) return *found;
  return niveaux_ / name;
}

fs::path LevelSet::LevelFile(std::size_t index) const {
  return PathFor(LevelFileName(index + 1));
}

std::optional<std::size_t> LevelSet::IndexOf(std::uint64_t id) const {
  const auto it = std::find(order_.begin(), order_.end(), id);
  if (it == order_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - order_.begin());
}

// Parses the bytes in memory, not the file; the paths only supply names. An index past the end
// throws from at().
ReadResult LevelSet::ReadLevel(std::size_t index) const {
  const Files& f = files_.at(order_.at(index));
  return ReadBytes(f.level, f.message, LevelFile(index).string(),
                   PathFor(MessageFileName(index + 1)).string());
}

std::string LevelSet::RefuseReadOnly() const {
  return Tr(
      "les niveaux du jeu ne se modifient pas : enregistrez-les dans un ensemble de niveaux à "
      "vous");
}

// Compares the current and wanted level slot by slot and gathers the writes and removals into one
// batch. Going from ids {1, 2, 3} to {1, 3}, slot 0 is unchanged, slot 1 gets the bytes of id 3,
// and the files of slot 2 are removed. The comparison is against memory, so files_ has to match
// what was last written to disk.
std::string LevelSet::Arrange(const std::vector<std::uint64_t>& order) {
  std::vector<FileChange> changes;
  const std::size_t slots = std::max(order.size(), order_.size());
  for (std::size_t k = 0; k < slots; ++k) {
    const Files* now = k < order_.size() ? &files_.at(order_[k]) : nullptr;
    const Files* want = k < order.size() ? &files_.at(order[k]) : nullptr;
    const fs::path level = PathFor(LevelFileName(k + 1));
    const fs::path message = PathFor(MessageFileName(k + 1));
    std::error_code ec;
    if (want == nullptr) {
      changes.push_back({level, std::nullopt});
      // symlink_status looks at the entry itself, so a link whose target is gone still counts as
      // present and is removed.
      if (fs::exists(fs::symlink_status(message, ec))) changes.push_back({message, std::nullopt});
      continue;
    }
    if (now == nullptr || now->level != want->level) changes.push_back({level, want->level});
    if (want->message) {
      if (now == nullptr || now->message != want->message)
        changes.push_back({message, want->message});
    } else if (fs::exists(fs::symlink_status(message, ec))) {
      // Without this, a level with no message would inherit the message file of the level that
      // held this number before.
      changes.push_back({message, std::nullopt});
    }
  }
  std::string error = ApplyFileChanges(changes);
  // The order moves on only once the disk has; after an error it still describes the earlier
  // arrangement.
  if (error.empty()) order_ = order;
  return error;
}

// Records the step only after Arrange succeeds, so a failed change leaves both histories as they
// were.
std::string LevelSet::Change(std::vector<std::uint64_t> order) {
  if (readOnly_) return RefuseReadOnly();
  std::vector<std::uint64_t> before = order_;
  std::string error = Arrange(order);
  if (!error.empty()) return error;
  undo_.push_back(std::move(before));
  redo_.clear();
  return {};
}

std::string LevelSet::NewLevel(std::size_t index, const LevelDocument& doc) {
  if (readOnly_) return RefuseReadOnly();
  if (index > order_.size())
    return Filled(Tr("pas de niveau {1} devant lequel ajouter"), {std::to_string(index + 1)});
  Files files;
  files.level = LevelFileBytes(doc);
  if (doc.HasLetters()) files.message = MessageFileBytes(doc);
  const std::uint64_t id = nextId_++;
  // The bytes must be registered before Change, because Arrange looks up every id of the new
  // order.
  files_[id] = std::move(files);
  std::vector<std::uint64_t> order = order_;
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), id);
  return Change(std::move(order));
}

std::string LevelSet::DuplicateLevel(std::size_t index) {
  if (readOnly_) return RefuseReadOnly();
  if (index >= order_.size()) return Tr("pas de niveau ") + std::to_string(index + 1);
  const std::uint64_t id = nextId_++;
  // The copy gets its own id, so saving one of the two later leaves the other's bytes alone.
  files_[id] = files_.at(order_[index]);
  std::vector<std::uint64_t> order = order_;
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(index) + 1, id);
  return Change(std::move(order));
}

// Only the id leaves the order; the bytes stay in files_, where Undo finds them. Change does the
// read-only check.
std::string LevelSet::DeleteLevel(std::size_t index) {
  if (index >= order_.size()) return Tr("pas de niveau ") + std::to_string(index + 1);
  std::vector<std::uint64_t> order = order_;
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(index));
  return Change(std::move(order));
}

std::string LevelSet::MoveLevel(std::size_t from, std::size_t to) {
  if (from >= order_.size() || to >= order_.size())
    return Tr("pas de niveau ") + std::to_string(std::max(from, to) + 1);
  if (from == to) return {};
  std::vector<std::uint64_t> order = order_;
  const std::uint64_t id = order[from];
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` is the final position, counted after the removal: moving 0 to 2 in {a, b, c, d} gives {b,
  // c, d}, then {b, c, a, d}.
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), id);
  return Change(std::move(order));
}

std::string LevelSet::SaveLevel(std::size_t index, const LevelDocument& doc) {
  if (readOnly_) return RefuseReadOnly();
  if (index >= order_.size()) return Tr("pas de niveau ") + std::to_string(index + 1);
  std::string error = WriteLevelDocument(doc, LevelFile(index));
  if (!error.empty()) return error;
  // Memory follows only after the disk write succeeded. As history steps hold ids, undoing an
  // earlier move keeps this saved content.
  Files& files = files_.at(order_[index]);
  files.level = LevelFileBytes(doc);
  files.message.reset();
  if (doc.HasLetters()) files.message = MessageFileBytes(doc);
  return {};
}

std::string LevelSet::Undo() {
  if (undo_.empty()) return {};
  if (readOnly_) return RefuseReadOnly();
  std::vector<std::uint64_t> now = order_;
  // The step is popped only after Arrange succeeds, so a failed undo can be tried again. An empty
  // history returns the empty text, like a success.
  std::string error = Arrange(undo_.back());
  if (!error.empty()) return error;
  undo_.pop_back();
  redo_.push_back(std::move(now));
  return {};
}

std::string LevelSet::Redo() {
  if (redo_.empty()) return {};
  if (readOnly_) return RefuseReadOnly();
  std::vector<std::uint64_t> now = order_;
  std::string error = Arrange(redo_.back());
  if (!error.empty()) return error;
  redo_.pop_back();
  undo_.push_back(std::move(now));
  return {};
}

std::string CreateEmptySet(const fs::path& folder) {
  std::error_code ec;
  // Only an existing niveaux entry refuses; a folder holding other things is accepted.
  if (ResolveGamePath(folder, "niveaux"))
    return folder.string() + Tr(" est déjà un ensemble de niveaux");
  fs::create_directories(folder / "niveaux", ec);
  if (ec) return Impossible(N_("de créer le dossier"), folder / "niveaux", ec.message());
  return WriteLevelDocument(NewLevelDocument(), folder / "niveaux" / LevelFileName(1));
}

std::string CopySet(const fs::path& from, const fs::path& to, bool ownContent) {
  std::error_code ec;
  if (fs::exists(to, ec)) return to.string() + Tr(" existe déjà");
  const auto niveaux = ResolveGamePath(from, "niveaux");
  if (!niveaux) return Tr("pas de dossier niveaux dans ") + from.string();
  // The copy is made under a name of its own beside `to`, so that a failure leaves no half set.
  fs::create_directories(to.parent_path(), ec);
  // For a target "sets/mine" this is "sets/.mine.copy". Sharing the parent folder lets the final
  // rename move the set without copying it again. Remains of an interrupted copy are cleared
  // first.
  const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".copy");
  fs::remove_all(temp, ec);
  fs::create_directories(temp / "niveaux", ec);
  if (ec) return Impossible(N_("de créer le dossier"), temp, ec.message());
  auto fail = [&](const std::string& why) {
    RemoveTempFolder(temp);
    return why;
  };
  for (const auto& entry : fs::directory_iterator(*niveaux, ec)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), temp / "niveaux" / entry.path().filename(), ec);
    if (ec) return fail(Impossible(N_("de copier"), entry.path(), ec.message()));
  }
  // A folder that can't be opened yields an end iterator, so the loop is skipped and the error
  // shows up here.
  if (ec) return fail(Impossible(N_("de lire le dossier"), *niveaux, ec.message()));
  if (ownContent) {
    for (const char* own : {"fonds", "musiques"}) {
      const auto found = ResolveGamePath(from, own);
      // Both folders are optional; a set without them is copied all the same.
      if (!found || !fs::is_directory(*found, ec)) continue;
      fs::copy(*found, temp / found->filename(), fs::copy_options::recursive, ec);
      if (ec) return fail(Impossible(N_("de copier"), *found, ec.message()));
    }
  }
  fs::rename(temp, to, ec);
  if (ec) return fail(Impossible(N_("de créer"), to, ec.message()));
  return {};
}

}  // namespace korvalin
