// A recorded game watched in the page: the page fetched the replay into the game's files and
// named it; the viewer's keys (Space, the right arrow, 1/2/4/8, Escape) come as the game's own.
#pragma once

#include <string>

#include "shell/game.h"

namespace korvalin {

class WebPacer;

// Plays the replay at `file` on the content at `programFolder` (and on the published set the
// page unpacked at `levelSet`, when not empty); returns the page's status (0
// for a whole replay or one the viewer ended, 1 for one refused or drifting). How it ended is
// handed to the page in one line.
int WatchReplayInPage(const std::string& file, const std::string& programFolder,
                      const std::string& levelSet, const std::string& cacheFolder,
                      Services services, WebPacer& pacer);

}  // namespace korvalin
