// The picture catalogue: which file fills which surface, in the order they are loaded.
#pragma once

#include <string>
#include <vector>

#include "core/tr.h"
#include "display/display.h"

namespace korvalin {

struct CatalogueEntry {
  SpriteRef sprite;
  std::string file;  // a game path: backslashes, relative to the program folder
};

// Every file LoadSurfaces loads, in its order (246 files into 252 surfaces).
const std::vector<CatalogueEntry>& Catalogue();

// The start and end screens' picture, which has the subtitle drawn in, as files to try in turn:
// the language's own (Textures\en\debut.bmp), then the French one. Loaded before the others,
// to show while they load.
std::vector<std::string> StartPictureFiles(const Translations* language);

// The brick picture of a code, 0 for codes that are never drawn (13 is animated apart).
int BrickPictureFor(double code);

}  // namespace korvalin
