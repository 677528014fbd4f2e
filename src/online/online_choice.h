// Whether a run plays online, and with which server: off until the player turns it on, for
// good (`korvalin --online URL`, the setting `server`) or for one run (`--server URL|off`).
#pragma once

#include <optional>
#include <string>

#include "data/settings.h"

namespace korvalin::online {

inline constexpr const char* kServerSetting = "server";

// The server this run sends its games to: `forRun` when given ("off": none), else the kept
// setting. Nothing means offline; a bad address too, with the reason in `why`.
std::optional<std::string> ChosenServer(const std::optional<std::string>& forRun,
                                        const Settings& settings, std::string& why);

// `korvalin --online URL|off`: keeps the choice in the settings. True with what was done in
// `said` (one line), else false with the reason there.
bool KeepServerChoice(const std::string& value, Settings& settings, std::string& said);

}  // namespace korvalin::online
