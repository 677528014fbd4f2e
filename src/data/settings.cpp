/*
 * Keeps small key=value texts in memory and in one file. Load parses the file into a sorted map,
 * Get and GetBool read that map, and Set loads the file afresh, merges it into the map, changes
 * one key and has Save write everything out. The path given to Load is kept even when the file is
 * absent or unreadable, because Set and Save use it later.
 */
#include "data/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/filled.h"
#include "core/tr.h"
#include "data/atomic_file.h"
#include "data/level_parse.h"
#include "data/shared_files.h"

namespace korvalin {

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

// Neither '=' nor '#' nor a blank can pass, so a key written by Save is read back by Load as the
// same key.
bool ValidKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace

std::filesystem::path Settings::DefaultFile(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && *xdgConfigHome && xdgConfigHome[0] == '/')
    return std::filesystem::path(xdgConfigHome) / "korvalin" / "settings";
  if (home && *home) return std::filesystem::path(home) / ".config" / "korvalin" / "settings";
  return {};
}

std::filesystem::path Settings::DefaultFile() {
  return DefaultFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

Settings Settings::Load(const std::filesystem::path& file, std::string* warning) {
  Settings s;
  s.file_ = file;
  if (file.empty()) return s;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return s;
  auto fail = [&](const std::string& why) {
    // Lines read before the faulty one are dropped as well, so the result is all of the file or
    // none of it.
    s.values_.clear();
    if (warning) *warning = Filled(Tr("{1} : {2} ; réglages par défaut"), {file.string(), why});
    return s;
  };
  if (!std::filesystem::is_regular_file(file, ec)) return fail(Tr("pas un fichier ordinaire"));
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return fail(ec.message());
  if (size > kMaxBytes) return fail(Tr("plus de 64 Ko"));
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(Tr("illisible"));
  size_t lineNo = 0, start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = Trim(bytes.substr(start, end - start));
    start = end + 1;
    // Blank and comment lines count too, so the number in the warning matches the one an editor
    // shows.
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    // Cut at the first '=': "a = b=c" gives key "a" and value "b=c". A line without one gets an
    // empty key, which ValidKey refuses before eq + 1 is used.
    const std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
    if (!ValidKey(key) || line.find('\0') != std::string::npos)
      return fail(
          Filled(Tr("la ligne {1} n'est pas de la forme clé=valeur"), {std::to_string(lineNo)}));
    // A key given twice keeps its last value.
    s.values_[key] = Trim(line.substr(eq + 1));
  }
  return s;
}

std::optional<std::string> Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
  const auto v = Get(key);
  if (!v) return fallback;
  // The match is exact and in lower case: "True" or an empty value gives the fallback.
  if (*v == "1" || *v == "true" || *v == "yes" || *v == "on") return true;
  if (*v == "0" || *v == "false" || *v == "no" || *v == "off") return false;
  return fallback;
}

std::string Settings::Set(const std::string& key, const std::string& value) {
  if (!ValidKey(key)) return "invalid setting name: " + key;
  std::string clean;
  // A line end inside the value would begin a new line in the file, and Load refuses a NUL.
  // Trimming then matches what Load does to a stored value, so the two can be compared below.
  for (char c : value)
    if (c != '\n' && c != '\r' && c != '\0') clean += c;
  clean = Trim(clean);
  // Another copy of the game may have changed other keys since this one read the file: only
  // this key changes, over what is stored now. A stored file that cannot be read is rewritten
  // whole from what this copy holds, as it always was.
  SharedFileWrite sharing;
  std::string warning;
  Settings stored = Load(file_, &warning);
  // What this copy failed to write earlier stays under what is stored.
  if (warning.empty())
    for (auto& [k, v] : stored.values_) values_[k] = std::move(v);
  auto it = values_.find(key);
  // Compared after the merge, so a value another copy has already stored is not written again.
  if (it != values_.end() && it->second == clean) return {};
  values_[key] = clean;
  // `sharing` is destroyed after Save returns, so reading, merging and writing all happen under
  // one guard.
  return Save();
}

std::string Settings::Save() const {
  if (file_.empty()) return Tr("aucun dossier pour les réglages (HOME n'est pas défini)");
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return file_.parent_path().string() + ": " + ec.message();
  // Only this heading and the map are written, so comments a player added by hand go at the next
  // change.
  std::string bytes = "# Korvalin's settings, rewritten by the game when one changes.\n";
  for (const auto& [k, v] : values_) bytes += k + "=" + v + "\n";
  std::string error;
  WriteFileAtomically(file_, bytes, error);
  return error;
}

}  // namespace korvalin
