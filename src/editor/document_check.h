// Live checking of the level being edited, by the same checks as `korvalin-levels check`.
#pragma once

#include <filesystem>

#include "check/level_check.h"
#include "editor/level_document.h"

namespace korvalin {

// Checks `doc` as it would be saved to `levelFile` (the names the findings give; the file need
// not exist). Backgrounds and music are looked up in options.contentFolders: the set's folder
// first, then the game's.
LevelReport CheckDocument(const LevelDocument& doc, const std::filesystem::path& levelFile,
                          const CheckOptions& options);

// A finding as the author reads it, in the editor's language.
std::string FindingText(const Finding& finding);

}  // namespace korvalin
