// The picture catalogue loaded into the display before the first frame.
#include "display/catalogue.h"
#include "shell/game.h"

namespace korvalin {

void Game::LoadSurfaces() {
  for (const CatalogueEntry& e : Catalogue()) {
    try {
      const auto file = ResolveGamePathOrThrow(e.file);
      sys.display.LoadBitmapSurface(e.sprite, file);
    } catch (const std::exception& err) {
      // A missing picture stops the loading there: the display goes and the program ends.
      AbortRun(err.what());
    }
  }
}

void Game::SetColorKeys() {
  for (const CatalogueEntry& e : Catalogue()) sys.display.SetSourceColorKey(e.sprite);
}

}  // namespace korvalin
