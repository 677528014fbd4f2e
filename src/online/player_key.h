// The player's key: made once with the system's random source, kept in a file only its owner
// can read, sent with each game and set so the server knows the same player again. It is
// never printed or logged; a lost key means a new player name on the server, nothing worse.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvalin::online {

// $XDG_CONFIG_HOME/korvalin/player-key, else ~/.config/korvalin/player-key; empty without a
// home folder.
std::filesystem::path DefaultKeyFile();

// The key kept in `file`, made (0600, through a temporary file and a rename) when there is
// none yet. A file holding something that is not a key is left alone: nothing, with the
// reason in `why` naming the file. A kept key readable by others is made private again.
std::optional<std::string> LoadOrMakeKey(const std::filesystem::path& file, std::string& why);

// 32 to 128 characters of A-Z a-z 0-9 _ -, as the server takes them.
bool IsKeyForm(const std::string& key);

}  // namespace korvalin::online
