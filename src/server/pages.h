// The server's pages, in French like the game or in `lang` (nullptr: French), readable without
// JavaScript (the game itself aside). Each is made from plain values; everything a player typed
// is escaped. An error page's text comes translated already.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/tr.h"
#include "server/store.h"

namespace korvalin::server {

// Text made safe inside HTML, attributes included.
std::string EscapeHtml(std::string_view text);

// "/": the table of the game's own levels and the newest sets.
std::string HomePage(const std::vector<BoardLine>& board, const std::vector<SetRow>& sets,
                     const Translations* lang = nullptr);
// "/sets": every published set, newest first.
std::string SetsPage(const std::vector<SetRow>& sets, const Translations* lang = nullptr);
// "/sets/ID": the set's table, its levels' pictures (LevelPicturePath), "Jouer dans le
// navigateur" and "Télécharger".
std::string SetPage(const SetRow& set, const std::vector<BoardLine>& board,
                    const Translations* lang = nullptr);
// "/games/ID": the game's line and its replay watched in the browser version.
std::string GamePage(const GameRow& game, const Translations* lang = nullptr);
// A page for a status other than 200: "Partie introuvable"...
std::string ErrorPage(int status, const std::string& text, const Translations* lang = nullptr);

// "/sets/ID/levels/N.svg": level N of a set as the game draws it when the level starts (its
// background and bricks), from the game's own level drawing code. `setFolder` is the unpacked
// set, `content` the game's own content; pictures are named by their address under
// "/content/" (the game's) or "/sets/ID/files/" (the set's). Nothing for a level the set has
// not.
std::optional<std::string> LevelPicture(const std::filesystem::path& setFolder,
                                        const std::filesystem::path& content, const SetRow& set,
                                        int level);
std::string LevelPicturePath(const std::string& setId, int level);

}  // namespace korvalin::server
