// Text files as the game keeps them: Windows-1252 bytes on disk, CR LF line ends, UTF-8 in
// memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin {

std::string Cp1252ToUtf8(const std::string& bytes);
// Characters without a Windows-1252 code become '?'.
std::string Utf8ToCp1252(const std::string& utf8);
// Number of characters of a UTF-8 text.
size_t Utf8Length(const std::string& utf8);
// The first `n` characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& utf8, size_t n);

// Splits bytes into lines at CR LF (a lone LF ends a line too); a last line without a line end
// counts, an empty tail after the last line end does not.
std::vector<std::string> SplitLines(const std::string& bytes);

// Reads a whole file, or says why not in `why`: a folder or anything else that is no file, a
// file larger than `maxBytes`, a read error. Never throws.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes,
                                         std::string& why);

// Reads a whole text file and returns its lines in UTF-8; nothing when it cannot be read (the
// reason in `why` when given). Files larger than `maxBytes` are refused.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file,
                                                      size_t maxBytes = 16u << 20,
                                                      std::string* why = nullptr);

// Writes the lines (UTF-8) as Windows-1252 with CR LF after each, through WriteFileAtomically.
// Returns an error text, empty on success.
std::string WriteTextLinesAtomically(const std::filesystem::path& file,
                                     const std::vector<std::string>& lines);

}  // namespace korvalin
