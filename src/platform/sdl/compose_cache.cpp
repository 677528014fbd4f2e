/*
 * Chooses a cache folder from the environment, creates it, sets it to owner-only and passes it to
 * Xlib through XCOMPOSECACHE, which takes effect only if set before Xlib loads its compose table.
 */
#include "platform/sdl/compose_cache.h"

#include <cstdlib>
#include <system_error>

namespace korvalin {

namespace fs = std::filesystem;

fs::path ComposeCacheFolder(const char* xdgCacheHome, const char* home) {
  // Only absolute paths pass: XDG_CACHE_HOME "cache" with HOME "/home/u" gives
  // /home/u/.cache/korvalin/compose.
  if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/')
    return fs::path(xdgCacheHome) / "korvalin" / "compose";
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".cache" / "korvalin" / "compose";
  return {};
}

void UseComposeCache() {
  if (const char* chosen = std::getenv("XCOMPOSECACHE"); chosen != nullptr && chosen[0] != 0)
    return;
  const fs::path folder = ComposeCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (folder.empty()) return;
  // The error_code overloads report failure without throwing, so the game starts without the
  // cache.
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return;
  // Only its owner writes there; Xlib checks the copies it finds against the table itself.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace korvalin
