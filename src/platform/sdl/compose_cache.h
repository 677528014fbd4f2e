// Xlib reads the keyboard's compose table, half a megabyte of text, whenever a program opens its
// first window: two thirds of the time before the menu shows. It keeps a compiled copy of the
// table in the folder XCOMPOSECACHE names (for every user but root, who gets only the system's
// copy), and maps that copy on later starts.
#pragma once

#include <filesystem>

namespace korvalin {

// The folder for that copy: $XDG_CACHE_HOME/korvalin/compose, else ~/.cache/korvalin/compose;
// empty without either. Null or relative entries count as unset, as the XDG rules say.
std::filesystem::path ComposeCacheFolder(const char* xdgCacheHome, const char* home);

// Before the first window: points XCOMPOSECACHE at our folder, made if need be, unless the
// player has chosen a folder of their own. Nothing changes when the folder cannot be made.
void UseComposeCache();

}  // namespace korvalin
