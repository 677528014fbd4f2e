/*
 * Finds, reads or creates the secret that identifies a player. LoadOrMakeKey takes the first line
 * of an existing file and returns it only if IsKeyForm accepts it; with no file there, RandomKey
 * draws a key and WritePrivate puts it on disk before it is returned, so a key that could not be
 * kept is never used.
 */
#include "online/player_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/filled.h"
#include "core/tr.h"

namespace korvalin::online {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> RandomKey() {
  std::array<unsigned char, 32> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    // A signal may interrupt the call and a call may give fewer bytes than asked, so the loop goes
    // on until all 32 are there.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string key;
  std::uint32_t bits = 0;
  int held = 0;
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b;
    held += 8;
    // Cuts the byte stream into groups of 6 bits: a first byte of 0xFF gives 63, so '_', and
    // leaves 2 bits for the next round. The 32 bytes make 42 groups with 4 bits over, which the
    // last character carries shifted left by 2.
    while (held >= 6) {
      held -= 6;
      key += kAlphabet[(bits >> held) & 63];
    }
  }
  if (held > 0) key += kAlphabet[(bits << (6 - held)) & 63];
  return key;  // 43 characters, 256 bits
}

bool WritePrivate(const fs::path& file, const std::string& key, std::string& why) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temporary = file.string() + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = file.string() + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0600);  // an older file of the same name may have had looser rights
  const std::string text = key + "\n";
  // Flushed to disk before the rename, so that the final name does not come to stand for a file
  // whose contents were never written.
  const bool written =
      write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  close(fd);
  if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
    why = file.string() + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool IsKeyForm(const std::string& key) {
  if (key.size() < 32 || key.size() > 128) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

fs::path DefaultKeyFile() {
  // A relative XDG_CONFIG_HOME is passed over, as an empty one is, in favour of HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
    return fs::path(xdg) / "korvalin" / "player-key";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".config" / "korvalin" / "player-key";
  return {};
}

std::optional<std::string> LoadOrMakeKey(const fs::path& file, std::string& why) {
  if (file.empty()) {
    why = Tr("aucun dossier personnel où garder la clé de joueur");
    return std::nullopt;
  }
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::string key;
    std::getline(in, key);
    // Reaching the end of the file is no read error: a key without a newline is fine, and an empty
    // file goes on to be refused by IsKeyForm.
    if (!in && !in.eof()) {
      why = Filled(Tr("{1} : illisible"), {file.string()});
      return std::nullopt;
    }
    if (!IsKeyForm(key)) {
      why =
          Filled(Tr("{1} : pas une clé de joueur (effacez ce fichier pour en faire une nouvelle)"),
                 {file.string()});
      return std::nullopt;
    }
    struct stat st {};
    // 077 covers the group's and others' rights: 0644 leaves 044 and is tightened, 0600 leaves 0.
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) chmod(file.c_str(), 0600);
    return key;
  }
  const std::optional<std::string> key = RandomKey();
  if (!key) {
    why = Tr("la source de hasard du système n'a rien donné");
    return std::nullopt;
  }
  if (!WritePrivate(file, *key, why)) return std::nullopt;
  return key;
}

}  // namespace korvalin::online
