// Which font file stands for a face name: fontconfig maps "Verdana" or "Courier New" to the
// closest face installed.
#pragma once

#include <string>

typedef struct _FcConfig FcConfig;

namespace korvalin {

// The file fontconfig gives for `face` in upright style, bold or regular; empty when it gives
// none. `config` null means the default configuration.
std::string FindFontFile(FcConfig* config, const char* face, bool bold);

}  // namespace korvalin
