#include "data/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// A name of its own for each write, so two writers of one file (two games, a save and a verdict)
// never write into the same temporary file. Hidden, so no listing of a folder shows it.
fs::path TempName(const fs::path& target) {
  static std::atomic<unsigned> serial{0};
  return target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(serial++));
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The folder's own entry list holds the rename. Asked for, not required: by then the new
// content is in place, and a file system that cannot sync a folder has nothing to lose there.
void SyncFolder(const fs::path& folder) {
  const fs::path f = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<fs::path> WriteTempBeside(const fs::path& target, std::string_view bytes, int& err) {
  const fs::path temp = TempName(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  bool ok = WriteAll(fd, bytes, err);
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  return temp;
}

bool RenameAndSync(const fs::path& from, const fs::path& to, int& err) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    err = errno;
    return false;
  }
  SyncFolder(to.parent_path());
  return true;
}

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string& error) {
  int err = 0;
  const auto temp = WriteTempBeside(file, bytes, err);
  if (!temp) {
    error = "cannot write " + file.string() + ": " + std::strerror(err);
    return false;
  }
  if (!RenameAndSync(*temp, file, err)) {
    ::unlink(temp->c_str());
    error = "cannot replace " + file.string() + ": " + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace korvalin
