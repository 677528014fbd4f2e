// PackSet: a set folder's files as one flat gzip tar, the way UnpackSet reads them.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/paths.h"
#include "data/text_file.h"
#include "online/set_archive.h"

namespace korvalin::online {

namespace fs = std::filesystem;

namespace {

// libarchive's write callback: `data` is the string given to archive_write_open, and returning the
// full size reports that every byte was taken.
la_ssize_t Append(archive*, void* data, const void* bytes, size_t size) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size);
  return static_cast<la_ssize_t>(size);
}

}  // namespace

std::string PackSet(const fs::path& setFolder) {
  // The files of the set's three folders, in name order so the same set packs the same bytes.
  std::vector<fs::path> files;
  for (const char* sub : {"\\niveaux", "\\fonds", "\\musiques"}) {
    const auto folder = ResolveGamePath(setFolder, sub);
    // A folder that does not resolve is skipped, so a set without music or pictures still packs.
    if (!folder) continue;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Compares the file name alone, since the folder part does not go into the archive.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });

  std::string out;
  // Declared after `out` so that it is destroyed first: when an exception leaves this function,
  // freeing the open archive may still call Append on that string.
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(a.get());
  archive_write_set_format_pax_restricted(a.get());
  if (archive_write_open(a.get(), &out, nullptr, Append, nullptr) != ARCHIVE_OK)
    throw std::runtime_error(std::string("cannot pack: ") + archive_error_string(a.get()));
  for (const fs::path& file : files) {
    std::string why;
    // At most 2 GiB a file; the shift is done on 64 bits because 1 << 31 does not fit an int.
    const auto bytes = ReadWholeFile(file, std::uint64_t{1} << 31, why);
    if (!bytes) throw std::runtime_error(file.string() + ": " + why);
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                               archive_entry_free);
    // Only the bare name is stored, so the archive is flat and a file's kind has to be found again
    // from its name.
    archive_entry_set_pathname(e.get(), file.filename().c_str());
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    // Tar writes the size in the header, ahead of the data, so it must be known before
    // archive_write_header.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes->size()));
    if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
        archive_write_data(a.get(), bytes->data(), bytes->size()) < 0)
      throw std::runtime_error(std::string("cannot pack: ") + archive_error_string(a.get()));
  }
  // Closing writes the end of the tar and what gzip still holds; before it `out` is incomplete, so
  // its failure counts like any other.
  if (archive_write_close(a.get()) != ARCHIVE_OK)
    throw std::runtime_error(std::string("cannot pack: ") + archive_error_string(a.get()));
  return out;
}

}  // namespace korvalin::online
