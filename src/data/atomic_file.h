// Every file the programs write goes through here: the new content goes to a temporary file in
// the target's folder, is synced to the disk, is renamed over the target, and the folder is synced
// so the rename itself survives a power cut. A reader sees the old file or the new one, never
// half of one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvalin {

// Replaces `file` with `bytes` (creating it when it is new). On failure returns false and sets
// `error` to one line naming the file and the reason; the old file is then whole and no
// temporary file is left behind.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error);

// The two halves of WriteFileAtomically, for changes to several files that land together (the
// editor writes every new content first, then renames them all). On failure both set `err` to
// the system's error number and leave nothing behind.
//
// Writes and syncs `bytes` to a new temporary file beside `target`; its path.
std::optional<std::filesystem::path> WriteTempBeside(const std::filesystem::path& target,
                                                     std::string_view bytes, int& err);
// Renames `from` over `to`, then asks for their folder to be synced (by then the new content is
// in place, so only the rename's failure counts).
bool RenameAndSync(const std::filesystem::path& from, const std::filesystem::path& to, int& err);

}  // namespace korvalin
