#include "editor/file_ops.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// A name beside `file` that no other change of this run uses.
fs::path TempBeside(const fs::path& file, const char* kind, std::size_t n) {
  fs::path t = file.parent_path() / ("." + file.filename().string() + "." + kind + "-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(n));
  return t;
}

std::string WriteNew(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Impossible("d'écrire dans", file.parent_path(), std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(file.c_str());
      return Impossible("d'écrire dans", file.parent_path(), why);
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0 || !synced) {
    ::unlink(file.c_str());
    return Impossible("d'écrire dans", file.parent_path(), std::strerror(synced ? errno : err));
  }
  return {};
}

std::atomic<int> failRename{-1};  // a save and a verdict may write at once

int Rename(const fs::path& from, const fs::path& to, int& count, int failAt) {
  if (count++ == failAt) {
    errno = EIO;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
}

}  // namespace

std::string Impossible(const std::string& what, const fs::path& file, const std::string& reason) {
  std::string out = "impossible " + what + " " + file.string();
  if (!reason.empty()) out += " (" + reason + ")";
  return out;
}

void FailRenameForTesting(int number) {
  failRename = number;
}

std::optional<std::string> ReadFileBytes(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string ApplyFileChanges(const std::vector<FileChange>& changes) {
  struct Step {
    fs::path temp;    // the new content, ready to be renamed into place
    fs::path backup;  // a removed file, kept until every change is made
    bool done = false;
    std::optional<std::string> old;  // what the file held before
  };
  std::vector<Step> steps(changes.size());
  auto cleanUp = [&] {
    for (Step& s : steps) {
      std::error_code ec;
      if (!s.temp.empty()) fs::remove(s.temp, ec);
    }
  };
  // First every new content is written aside; nothing is touched yet.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(changes[i].file, ec))) {
      steps[i].old = ReadFileBytes(changes[i].file);
      if (!steps[i].old) {
        cleanUp();
        return Impossible("de lire", changes[i].file);
      }
    }
    if (!changes[i].bytes) continue;
    steps[i].temp = TempBeside(changes[i].file, "new", i);
    const std::string error = WriteNew(steps[i].temp, *changes[i].bytes);
    if (!error.empty()) {
      steps[i].temp.clear();
      cleanUp();
      return error;
    }
  }
  // Then the renames; a failure puts back what was already changed.
  std::string error;
  int renames = 0;
  const int failAt = failRename.exchange(-1);
  for (std::size_t i = 0; i < changes.size() && error.empty(); ++i) {
    Step& s = steps[i];
    const fs::path& file = changes[i].file;
    if (changes[i].bytes) {
      if (Rename(s.temp, file, renames, failAt) != 0)
        error = Impossible("de remplacer", file, std::strerror(errno));
      else
        s.temp.clear(), s.done = true;
    } else if (s.old) {
      s.backup = TempBeside(file, "old", i);
      if (Rename(file, s.backup, renames, failAt) != 0) {
        error = Impossible("de retirer", file, std::strerror(errno));
        s.backup.clear();
      } else {
        s.done = true;
      }
    }
  }
  if (error.empty()) {
    for (Step& s : steps) {
      std::error_code ec;
      if (!s.backup.empty()) fs::remove(s.backup, ec);
    }
    return {};
  }
  for (std::size_t i = changes.size(); i-- > 0;) {
    Step& s = steps[i];
    if (!s.done) continue;
    const fs::path& file = changes[i].file;
    if (!s.backup.empty()) {
      std::rename(s.backup.c_str(), file.c_str());
    } else if (s.old) {
      const fs::path back = TempBeside(file, "back", i);
      if (WriteNew(back, *s.old).empty()) std::rename(back.c_str(), file.c_str());
    } else {
      std::error_code ec;
      fs::remove(file, ec);
    }
  }
  cleanUp();
  return error;
}

}  // namespace korvalin
