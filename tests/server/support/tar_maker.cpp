/*
 * Builds archives wholly in memory, in two ways. MakeArchive hands its entries to libarchive,
 * whose output Append gathers in a std::string. The two bomb makers instead write ustar headers by
 * hand and join them with ready-compressed zeros, each piece a gzip member of its own made by
 * Gzip. A libarchive call checked by Must ends in an exception when it fails.
 */
#include "server/support/tar_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace korvalin::testing {

namespace {

// The write callback of libarchive: `data` is the string given to archive_write_open, and the
// count returned tells the library that the whole block was taken.
la_ssize_t Append(archive*, void* data, const void* bytes, size_t size) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size);
  return static_cast<la_ssize_t>(size);
}

// The message comes from the archive's own error state, so `a` must be the archive the failed call
// was made on.
void Must(bool ok, archive* a) {
  if (!ok) throw std::runtime_error(archive_error_string(a));
}

// A ustar header block, written by hand so its size need not be followed by real bytes here.
std::string UstarHeader(const std::string& name, std::uint64_t size, char type) {
  std::string h(512, '\0');
  // The name field is 100 bytes; copying 99 at most keeps a closing NUL, and longer names are cut.
  std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 99));
  std::snprintf(h.data() + 100, 8, "%07o", 0644);
  std::snprintf(h.data() + 108, 8, "%07o", 0);
  std::snprintf(h.data() + 116, 8, "%07o", 0);
  // Sizes are octal text, eleven digits and a NUL: 1 MiB becomes 00004000000. The field therefore
  // holds sizes below 8 GiB.
  std::snprintf(h.data() + 124, 12, "%011llo", static_cast<unsigned long long>(size));
  std::snprintf(h.data() + 136, 12, "%011o", 0);
  // The checksum is summed with its own eight bytes counted as spaces, so they are blanked before
  // the loop and filled in after it.
  std::memset(h.data() + 148, ' ', 8);
  h[156] = type;
  std::memcpy(h.data() + 257, "ustar", 6);
  std::memcpy(h.data() + 263, "00", 2);
  unsigned sum = 0;
  for (const char c : h) sum += static_cast<unsigned char>(c);
  // Six digits and a NUL leave the eighth byte as the space set above. The largest sum, 512 × 255,
  // still fits in six octal digits.
  std::snprintf(h.data() + 148, 8, "%06o", sum);
  return h;
}

// Gzip members one after the other make one gzip stream of their bytes one after the other:
// a mebibyte of zeros compressed once stands for as many as wanted.
std::string ZeroMebibytes(std::uint64_t mebibytes) {
  static const std::string one = Gzip(std::string(1u << 20, '\0'));
  std::string out;
  for (std::uint64_t i = 0; i < mebibytes; ++i) out += one;
  return out;
}

}  // namespace

std::string Gzip(const std::string& bytes) {
  std::string out;
  // Declared after `out` so that it is destroyed first: freeing an archive still open, as when
  // Must throws, can write its last bytes into `out`.
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(a.get());
  archive_write_set_format_raw(a.get());
  // A last block of 1 means no padding. Padding after the compressed data would come between the
  // members when the bomb makers join them.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  Must(archive_write_open(a.get(), &out, nullptr, Append, nullptr) == ARCHIVE_OK, a.get());
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                             archive_entry_free);
  // The raw format writes only the data, without name or size, but still wants one entry, and that
  // a regular file.
  archive_entry_set_pathname(e.get(), "data");
  archive_entry_set_filetype(e.get(), AE_IFREG);
  Must(archive_write_header(a.get(), e.get()) == ARCHIVE_OK, a.get());
  Must(archive_write_data(a.get(), bytes.data(), bytes.size()) >= 0, a.get());
  Must(archive_write_close(a.get()) == ARCHIVE_OK, a.get());
  return out;
}

std::string MakeArchive(const std::vector<TarEntry>& entries, Wrapping w) {
  std::string out;
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  if (w == Wrapping::GzipTar) archive_write_add_filter_gzip(a.get());
  if (w == Wrapping::Zip)
    archive_write_set_format_zip(a.get());
  else
    archive_write_set_format_pax_restricted(a.get());
  Must(archive_write_open(a.get(), &out, nullptr, Append, nullptr) == ARCHIVE_OK, a.get());
  for (const TarEntry& t : entries) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                               archive_entry_free);
    archive_entry_set_pathname(e.get(), t.name.c_str());
    archive_entry_set_filetype(e.get(), t.type);
    archive_entry_set_perm(e.get(), 0644);
    if (!t.symlink.empty()) archive_entry_set_symlink(e.get(), t.symlink.c_str());
    if (!t.hardlink.empty()) archive_entry_set_hardlink(e.get(), t.hardlink.c_str());
    if (t.type == AE_IFCHR) archive_entry_set_rdev(e.get(), 0x0103);  // like /dev/null
    // The size is written in the tar header, ahead of the data, so it must be set before
    // archive_write_header.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(t.data.size()));
    Must(archive_write_header(a.get(), e.get()) == ARCHIVE_OK, a.get());
    if (!t.data.empty())
      Must(archive_write_data(a.get(), t.data.data(), t.data.size()) >= 0, a.get());
  }
  Must(archive_write_close(a.get()) == ARCHIVE_OK, a.get());
  return out;
}

std::string ZeroFilesBomb(int files, std::uint64_t fileBytes) {
  std::string out;
  for (int n = 1; n <= files; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "niv%05d.bri", n);
    out += Gzip(UstarHeader(name, fileBytes, '0'));
    // The shift counts whole mebibytes: 3145728 >> 20 is 3. A remainder would be lost, and a
    // reader would then take the next header for file data.
    out += ZeroMebibytes(fileBytes >> 20);
  }
  // Two 512-byte blocks of zeros mark the end of a tar.
  return out + Gzip(std::string(1024, '\0'));
}

std::string PaxHeadersBomb(int files) {
  std::string out;
  for (int n = 1; n <= files; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "niv%05d.bri", n);
    // Type 'x' is a pax header describing the entry after it; its body is the mebibyte of zeros
    // that follows.
    out += Gzip(UstarHeader("PaxHeader", 1u << 20, 'x')) + ZeroMebibytes(1);
    out += Gzip(UstarHeader(name, 0, '0'));
  }
  return out + Gzip(std::string(1024, '\0'));
}

}  // namespace korvalin::testing
