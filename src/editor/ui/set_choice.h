// Which level set the editor opens: the game's own levels (read-only), a set of the player's
// named or given as a folder, or a new empty set of the player's.
#pragma once

#include <string>

#include "editor_app.h"
#include "editor_cli.h"

namespace korvalin {

// Fills the set of `start` from the command line; false with the reason in `error`.
bool ChooseSet(const EditorCommandLine& cl, EditorStart& start, std::string& error);

// The folder a new set of the player's called `name` goes to; nothing, with the reason in
// `error`, for a name the game cannot keep or a set of that name already there.
std::optional<std::filesystem::path> NewPlayerSetFolder(const std::string& name,
                                                        std::string& error);

}  // namespace korvalin
