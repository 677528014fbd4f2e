// A level set on disk as the editor changes it: its levels niveaux/nivNNNNN.bri (five digits,
// from 1) with their message files mesNNNNN.niv, added, duplicated, deleted and reordered with
// the files renumbered together, every change with unlimited undo and redo in the session.
//
// The set keeps the bytes of every level it has seen in memory: a change writes every file it
// touches under a temporary name first and renames them into place only then, and a failure
// puts back what was already renamed, so no level is ever lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/level_document.h"

namespace korvalin {

// "niv00007.bri" and "mes00007.niv" for level 7 (1-based).
std::string LevelFileName(std::size_t number);
std::string MessageFileName(std::size_t number);

class LevelSet {
 public:
  // Reads the set in `folder`: its niveaux folder (any letter case) and the levels 1, 2, 3...
  // up to the first number without a file, as the game plays them. `readOnly` for the game's
  // own levels, which the editor never changes. Nothing, with the reason in `why`, when the
  // folder holds no niveaux folder or a level cannot be read.
  static std::optional<LevelSet> Open(const std::filesystem::path& folder, bool readOnly,
                                      std::string& why);

  const std::filesystem::path& folder() const { return folder_; }
  bool readOnly() const { return readOnly_; }
  std::size_t LevelCount() const { return order_.size(); }
  // Where level `index` (0-based: level index + 1) is kept.
  std::filesystem::path LevelFile(std::size_t index) const;
  // A level's identity: it stays with the level when the levels are renumbered, so an open
  // document can follow its level.
  std::uint64_t LevelId(std::size_t index) const { return order_.at(index); }
  std::optional<std::size_t> IndexOf(std::uint64_t id) const;
  // The level as last read or written, read as the editor reads a file.
  ReadResult ReadLevel(std::size_t index) const;

  // ---- Changes; each returns an error text, empty on success, and is one undo step.
  // A new level at `index` (LevelCount() to add it at the end); the levels from there move up.
  std::string NewLevel(std::size_t index, const LevelDocument& doc = NewLevelDocument());
  // A copy of level `index` right after it.
  std::string DuplicateLevel(std::size_t index);
  std::string DeleteLevel(std::size_t index);
  // Level `from` becomes level `to`; the levels between move by one.
  std::string MoveLevel(std::size_t from, std::size_t to);

  // Saving an edited level writes its files in place; it is the document's history, not one
  // of the set's steps.
  std::string SaveLevel(std::size_t index, const LevelDocument& doc);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::string Undo();
  std::string Redo();

 private:
  struct Files {
    std::string level;
    std::optional<std::string> message;
    bool operator==(const Files&) const = default;
  };
  // Rewrites the niveaux folder from the order it holds to `order`.
  std::string Arrange(const std::vector<std::uint64_t>& order);
  std::string Change(std::vector<std::uint64_t> order);
  std::string RefuseReadOnly() const;
  std::filesystem::path PathFor(const std::string& name) const;

  std::filesystem::path folder_, niveaux_;
  bool readOnly_ = false;
  std::vector<std::uint64_t> order_;
  std::map<std::uint64_t, Files> files_;
  std::uint64_t nextId_ = 1;
  std::vector<std::vector<std::uint64_t>> undo_, redo_;
};

// Makes `folder` a new set with one new level (NewLevelDocument). Fails when the folder already
// holds a set.
std::string CreateEmptySet(const std::filesystem::path& folder);
// Copies the set in `from` to the new folder `to`: its levels, and with `ownContent` its own
// fonds and musiques folders too (the game's folder gives only its levels: the pictures and
// music stay the game's). The copy is made beside `to` and renamed into place at the end.
std::string CopySet(const std::filesystem::path& from, const std::filesystem::path& to,
                    bool ownContent);

}  // namespace korvalin
