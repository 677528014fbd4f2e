// A level set as it travels between a player and the server: a gzip-compressed tar of the set
// folder's files, flat (level and message files, the set's own pictures and music). Unpacked
// with limits into a folder laid out as the game reads a set (niveaux/, fonds/, musiques/),
// checked with the level checker: the same rules on the server and on the player's side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/level_check.h"

namespace korvalin::online {

struct ArchiveLimits {
  std::size_t maxFiles = 400;
  std::uint64_t maxFileBytes = 4u << 20;
  std::uint64_t maxTotalBytes = 32u << 20;  // unpacked
};

struct UnpackedSet {
  std::uint64_t digest = 0;  // LevelsDigest of its niveaux folder: the set's id
  int levels = 0;            // niv00001.bri to nivN.bri without a gap
  // The checker's faults (not its warnings), named as a player of the set knows its files.
  std::vector<Finding> findings;
};

// The faults one line each, "niv00002.bri:4: ...", in `language` (nullptr: French).
std::vector<std::string> FindingLines(const std::vector<Finding>& findings,
                                      const Translations* language = CurrentLanguage());

// Unpacks `archive` into `folder` (which must not exist; it is made, and removed again on a
// refusal). Refused, with the reason in `error`: not a gzip tar, a name with a folder part,
// "..", a link or any other non-regular entry, a name that is not a level, message, picture or
// music file, a name twice (letter case aside), too many files, too many bytes, no
// niv00001.bri, a gap in the levels' numbers. The checker's faults do not refuse the set: they
// come back in `findings`, for the caller to decide (and remove `folder` if it refuses).
std::optional<UnpackedSet> UnpackSet(std::string_view archive, const std::filesystem::path& folder,
                                     const std::filesystem::path& content,
                                     const ArchiveLimits& limits, std::string& error);

// Renames a folder without ever replacing: a set folder made meanwhile by someone else is kept.
bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to);

// The id a set is known by on the server, from the digest of its levels: 16 lowercase hex
// digits.
std::string SetId(std::uint64_t digest);
bool IsSetId(const std::string& text);

// Packs a set folder's files (flat) as UnpackSet reads them: for the tests and the level tools.
// Throws std::runtime_error when a file cannot be read.
std::string PackSet(const std::filesystem::path& setFolder);

}  // namespace korvalin::online
