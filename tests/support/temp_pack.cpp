/*
 * Builds a disposable program folder from a real one, copying only what tests change and linking
 * the rest. Levels are copied, backgrounds are linked one by one inside a real folder, and other
 * folders are linked whole. Writing through a link would reach the source, so `Unlink` must come
 * before a test changes anything in a linked folder.
 */
#include "support/temp_pack.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace korvalin::testing {

namespace fs = std::filesystem;

TempPack::TempPack(const fs::path& source) {
  static std::atomic<int> counter{0};
  dir_ = fs::temp_directory_path() /
         ("korvalin-pack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  for (const auto& entry : fs::directory_iterator(source)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory()) continue;  // binaries, config.txt and Hscore.kvx stay behind
    if (name == "niveaux") {
      fs::copy(entry.path(), dir_ / name, fs::copy_options::recursive);
    } else if (name == "fonds") {
      // The game writes its colour backgrounds here: a folder of its own, pictures linked.
      fs::create_directory(dir_ / name);
      for (const auto& f : fs::directory_iterator(entry.path()))
        fs::create_symlink(f.path(), dir_ / name / f.path().filename());
    } else {
      fs::create_directory_symlink(entry.path(), dir_ / name);
    }
  }
}

TempPack::~TempPack() {
  std::error_code ec;
  // Removing the tree deletes the links themselves and does not follow them, so the source folder
  // keeps its content.
  fs::remove_all(dir_, ec);
}

// Replaces any earlier content and creates missing parent folders; a file that cannot be opened
// throws here.
void TempPack::Write(const std::string& relative, const std::string& bytes) {
  const fs::path p = dir_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempPack::Read(const std::string& relative) const {
  std::ifstream in(dir_ / relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns a linked folder into a copy of its own. A folder that is already real is left alone, so
// calling this twice does no harm.
void TempPack::Unlink(const std::string& folder) {
  const fs::path p = dir_ / folder;
  if (!fs::is_symlink(p)) return;
  // The target has to be read before the link is removed, as nothing else here remembers it.
  const fs::path target = fs::read_symlink(p);
  fs::remove(p);
  fs::copy(target, p, fs::copy_options::recursive);
}

}  // namespace korvalin::testing
