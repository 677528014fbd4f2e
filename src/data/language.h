#pragma once
// Choosing the player's language as gettext does: the --lang option, else LANGUAGE (a list),
// else the first of LC_ALL, LC_MESSAGES and LANG that is set. French is the game's own language
// and needs no catalogue; the others are read from LOCALE_FOLDER/LANG/LC_MESSAGES/korvalin.mo.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tr.h"

namespace korvalin {

// The languages the program knows, French first.
const std::vector<std::string>& KnownLanguages();

// The language names to try, in order ("en_GB", "en", ...), from an option (may be empty) and
// the environment. A "C", "POSIX" or French entry ends the list: French is wanted there.
std::vector<std::string> WantedLanguages(
    const std::string& option, const std::function<const char*(const char*)>& environment);

// The folders a program's catalogues may be in: the program folder's "locale" (a build or an
// unpacked folder) and the system's, beside the installed content (share/locale).
std::vector<std::filesystem::path> LocaleFolders(const std::filesystem::path& contentFolder);

// The first catalogue found for `wanted` (nothing: French). A catalogue that exists but cannot
// be read gives French and a line in `warning` naming the file and why.
std::optional<Translations> LoadLanguage(const std::vector<std::string>& wanted,
                                         const std::vector<std::filesystem::path>& folders,
                                         std::string& warning);

// All of it for a program: the catalogue `option` or the environment asks for, kept for the
// program's life and made current (SetLanguage). Returns the warning, empty when none.
std::string ChooseLanguage(const std::string& option, const std::filesystem::path& contentFolder);

}  // namespace korvalin
