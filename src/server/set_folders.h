// Where published sets lie unpacked: STATE/sets/ID. A machine that lacks a set's folder (a
// worker sharing the database from elsewhere) unpacks it from the archive the store keeps.
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "online/set_archive.h"
#include "server/store.h"

namespace korvalin::server {

// A set id as replays name it: 16 lowercase hex digits, and so a safe folder name.
using online::IsSetId;

class SetFolders {
 public:
  SetFolders(Store& store, std::filesystem::path stateDir, std::filesystem::path content);

  // The folder of a published set, unpacked now when it is missing; nothing, with the reason,
  // for an id the store does not know or an archive that no longer unpacks.
  std::optional<std::filesystem::path> Folder(const std::string& id, std::string& error);

  // A fresh folder to unpack a sent archive into (not yet made), and putting it in place once
  // the set is kept: an existing folder of that id stays and the fresh one goes.
  std::filesystem::path Scratch();
  void Keep(const std::filesystem::path& scratch, const std::string& id);
  static void Discard(const std::filesystem::path& scratch);
  // Removes the hidden folders of unpackings that a killed process left, once they are older
  // than `olderThan` (done at start, with an hour).
  void SweepLeftovers(std::chrono::seconds olderThan);

 private:
  Store& store_;
  std::filesystem::path root_, content_;
  std::mutex mutex_;
};

}  // namespace korvalin::server
