/*
 * Turns face names into font file paths, trying a small text cache before the costly fontconfig
 * lookup. FontFiles reads the cache, accepts it only when its first line equals the current stamp,
 * and sends just the unanswered queries to FindFontFile. After any miss it rewrites the cache with
 * the new answers and the old ones still known. The stamp and the keys tie the two halves
 * together: both must be built the same way on reading and on writing.
 */
#include "display/font_files.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/atomic_file.h"

namespace korvalin {

std::string FindFontFile(FcConfig* config, const char* face, bool bold) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
  if (pattern == nullptr) return file;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch: they add the configuration's aliases and the
  // default values that the match compares.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match != nullptr) {
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied into the string before the pattern is
    // destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

namespace {

namespace fs = std::filesystem;

// Relative values are passed over; with no absolute one the path is empty, and FontFiles then
// works without a cache file.
fs::path CacheHome() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x != nullptr && x[0] == '/') return x;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/')
    return fs::path(h) / ".cache";
  return {};
}

// What changes when fonts come or go: the font caches fontconfig keeps, and its settings.
std::string Stamp(const fs::path& cacheHome) {
  std::ostringstream s;
  for (const fs::path& p :
       {fs::path("/etc/fonts"), fs::path("/var/cache/fontconfig"), cacheHome / "fontconfig"}) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      s << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' ';
    } else {
      // An absent directory has its own mark, so its later appearance changes the stamp too.
      s << "- ";
    }
  }
  return s.str();
}

std::string Key(const FontQuery& q) {
  return (q.bold ? "bold\t" : "regular\t") + q.face;
}

}  // namespace

std::vector<std::string> FontFiles(const std::vector<FontQuery>& queries) {
  std::vector<std::string> files(queries.size());
  const fs::path home = CacheHome();
  const fs::path cacheFile = home.empty() ? fs::path() : home / "korvalin" / "fonts.txt";
  // Taken before fontconfig is read: a change during the lookup leaves an older stamp in the file,
  // and the next call asks again.
  const std::string stamp = Stamp(home);
  // Lines: the stamp, then "bold|regular TAB face TAB file".
  std::vector<std::pair<std::string, std::string>> known;
  if (!cacheFile.empty()) {
    std::ifstream in(cacheFile);
    std::string line;
    if (std::getline(in, line) && line == stamp) {
      while (std::getline(in, line)) {
        // The key holds a tab of its own, so the line is split at the last one: "bold TAB Verdana
        // TAB /a/b.ttf" gives the key "bold TAB Verdana".
        const auto tab = line.rfind('\t');
        if (tab == std::string::npos || tab == 0) continue;
        known.emplace_back(line.substr(0, tab), line.substr(tab + 1));
      }
    }
  }
  bool missed = false;
  for (size_t i = 0; i < queries.size(); ++i) {
    const std::string key = Key(queries[i]);
    for (const auto& [k, file] : known) {
      std::error_code ec;
      // The error code overload keeps a file that cannot be examined from throwing; it counts as a
      // miss.
      if (k == key && fs::is_regular_file(file, ec)) files[i] = file;
    }
    missed = missed || files[i].empty();
  }
  if (!missed) return files;
  FcConfig* config = FcInitLoadConfigAndFonts();
  for (size_t i = 0; i < queries.size(); ++i)
    if (files[i].empty()) files[i] = FindFontFile(config, queries[i].face.c_str(), queries[i].bold);
  if (config != nullptr) FcConfigDestroy(config);
  if (cacheFile.empty()) return files;
  // A reader never sees half a cache. A cache that cannot be written only means fontconfig is
  // asked again next time.
  std::error_code ec;
  fs::create_directories(cacheFile.parent_path(), ec);
  std::ostringstream out;
  out << stamp << '\n';
  std::vector<std::string> written;
  auto write = [&](const std::string& key, const std::string& file) {
    // A tab or line break in a path would break the line format, so such an answer is left out and
    // looked up each time.
    if (file.empty() || file.find_first_of("\t\n") != std::string::npos) return;
    for (const std::string& w : written)
      if (w == key) return;
    written.push_back(key);
    out << key << '\t' << file << '\n';
  };
  // The first entry for a key wins, so this call's answers go before the old ones and replace an
  // entry whose file has gone.
  for (size_t i = 0; i < queries.size(); ++i) write(Key(queries[i]), files[i]);
  for (const auto& [k, file] : known) write(k, file);
  std::string ignored;
  WriteFileAtomically(cacheFile, out.str(), ignored);
  return files;
}

}  // namespace korvalin
