#include "server/set_folders.h"

#include <unistd.h>

#include <atomic>

namespace korvalin::server {

namespace fs = std::filesystem;

SetFolders::SetFolders(Store& store, fs::path stateDir, fs::path content)
    : store_(store), root_(std::move(stateDir) / "sets"), content_(std::move(content)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  SweepLeftovers(std::chrono::hours(1));
}

void SetFolders::SweepLeftovers(std::chrono::seconds olderThan) {
  // Unpacking happens in hidden folders beside the sets, renamed into place when done; a
  // process killed meanwhile leaves one behind. One that old is nobody's work in progress
  // (an unpacking takes seconds), even with other processes sharing this folder.
  const auto before = fs::file_time_type::clock::now() - olderThan;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] != '.') continue;
    std::error_code old;
    if (fs::last_write_time(it->path(), old) < before && !old) Discard(it->path());
  }
}

std::optional<fs::path> SetFolders::Folder(const std::string& id, std::string& error) {
  if (!IsSetId(id)) {
    error = "no such set";
    return std::nullopt;
  }
  const fs::path folder = root_ / id;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  // One unpacking at a time in this process; another process's finished folder is taken as is.
  const std::lock_guard<std::mutex> lock(mutex_);
  if (fs::is_directory(folder, ec)) return folder;
  const auto archive = store_.SetArchive(id);
  if (!archive) {
    error = "no such set";
    return std::nullopt;
  }
  const fs::path scratch = Scratch();
  if (!online::UnpackSet(*archive, scratch, content_, online::ArchiveLimits{}, error)) {
    Discard(scratch);
    error = "set " + id + " does not unpack: " + error;
    return std::nullopt;
  }
  Keep(scratch, id);
  if (!fs::is_directory(folder, ec)) {
    error = "cannot keep set " + id + " in " + root_.string();
    return std::nullopt;
  }
  return folder;
}

fs::path SetFolders::Scratch() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return root_ / (".incoming-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                  "-" + std::to_string(stamp));
}

void SetFolders::Keep(const fs::path& scratch, const std::string& id) {
  std::error_code ec;
  // A rename onto a folder that exists fails: the set was unpacked meanwhile, keep that one.
  fs::rename(scratch, root_ / id, ec);
  if (ec) Discard(scratch);
}

void SetFolders::Discard(const fs::path& scratch) {
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace korvalin::server
