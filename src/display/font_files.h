// Which font file stands for a face name: fontconfig maps "Verdana" or "Courier New" to the
// closest face installed.
#pragma once

#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace korvalin {

// The file fontconfig gives for `face` in upright style, bold or regular; empty when it gives
// none. `config` null means the default configuration.
std::string FindFontFile(FcConfig* config, const char* face, bool bold);

struct FontQuery {
  std::string face;
  bool bold = false;
};

// The same for several faces, answered from the game's cache of earlier answers
// ($XDG_CACHE_HOME/korvalin/fonts.txt) while it holds: its files are there and the font
// caches of the system and of the user have not changed since it was written. Reading
// fontconfig's whole configuration costs more than showing the menu; only a miss pays for
// it, with a configuration of its own released at once, and the cache is written again.
std::vector<std::string> FontFiles(const std::vector<FontQuery>& queries);

}  // namespace korvalin
