#include "editor/file_ops.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "data/atomic_file.h"

namespace korvalin {

namespace fs = std::filesystem;

namespace {

// A name beside `file` that no other change of this run uses.
fs::path TempBeside(const fs::path& file, const char* kind, std::size_t n) {
  fs::path t = file.parent_path() / ("." + file.filename().string() + "." + kind + "-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(n));
  return t;
}

// The new content beside `file`, written and synced; its path, or nothing and the error.
std::optional<fs::path> WriteNew(const fs::path& file, const std::string& bytes,
                                 std::string& error) {
  int err = 0;
  auto temp = WriteTempBeside(file, bytes, err);
  if (!temp) error = Impossible(N_("d'écrire dans"), file.parent_path(), std::strerror(err));
  return temp;
}

std::atomic<int> failRename{-1};  // a save and a verdict may write at once

// 0, or the system's error number.
int Rename(const fs::path& from, const fs::path& to, int& count, int failAt) {
  if (count++ == failAt) return EIO;
  int err = 0;
  return RenameAndSync(from, to, err) ? 0 : err;
}

}  // namespace

std::string Impossible(const std::string& what, const fs::path& file, const std::string& reason) {
  std::string out = Tr("impossible ") + Tr(what) + " " + file.string();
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
        return Impossible(N_("de lire"), changes[i].file);
      }
    }
    if (!changes[i].bytes) continue;
    std::string error;
    const auto temp = WriteNew(changes[i].file, *changes[i].bytes, error);
    if (!temp) {
      cleanUp();
      return error;
    }
    steps[i].temp = *temp;
  }
  // Then the renames; a failure puts back what was already changed.
  std::string error;
  int renames = 0;
  const int failAt = failRename.exchange(-1);
  for (std::size_t i = 0; i < changes.size() && error.empty(); ++i) {
    Step& s = steps[i];
    const fs::path& file = changes[i].file;
    if (changes[i].bytes) {
      if (const int err = Rename(s.temp, file, renames, failAt))
        error = Impossible(N_("de remplacer"), file, std::strerror(err));
      else
        s.temp.clear(), s.done = true;
    } else if (s.old) {
      s.backup = TempBeside(file, "old", i);
      if (const int err = Rename(file, s.backup, renames, failAt)) {
        error = Impossible(N_("de retirer"), file, std::strerror(err));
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
    int err = 0;
    std::error_code ec;
    if (!s.backup.empty()) {
      RenameAndSync(s.backup, file, err);
    } else if (s.old) {
      std::string ignored;
      if (const auto back = WriteNew(file, *s.old, ignored);
          back && !RenameAndSync(*back, file, err))
        fs::remove(*back, ec);
    } else {
      fs::remove(file, ec);
    }
  }
  cleanUp();
  return error;
}

}  // namespace korvalin
