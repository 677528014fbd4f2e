// Changes to several files made together: every new content is written to a temporary file
// beside its target first, and only then renamed into place, so a failure leaves the files as
// they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/tr.h"

namespace korvalin {

struct FileChange {
  std::filesystem::path file;
  std::optional<std::string> bytes;  // nothing: the file is removed
};

// Applies the changes in order. Returns an error text naming the file and the reason, empty on
// success. On a failure no file is lost: temporary files are removed and the files already
// replaced get their old contents back.
std::string ApplyFileChanges(const std::vector<FileChange>& changes);

// For tests: the rename with this number (0-based) of the next ApplyFileChanges fails, as a
// full disk or a vanished folder would make it fail.
void FailRenameForTesting(int number);

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

}  // namespace korvalin

namespace korvalin {

// The editor's sentence for a failed file operation, in the player's language: "impossible
// <what> <file>", with the system's own reason in brackets when there is one ("impossible
// d'écrire dans", a folder, "Permission denied"). `what` is French, marked N_ by the caller.
std::string Impossible(const std::string& what, const std::filesystem::path& file,
                       const std::string& reason = "");

}  // namespace korvalin
