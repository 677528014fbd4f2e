// Archives made for the tests, good and hostile: tars of any entry kind, and gzip bombs that
// unpack to far more than they weigh, made by streaming so they stay small in memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvalin::testing {

struct TarEntry {
  std::string name;
  std::string data;
  unsigned type = 0100000;  // AE_IFREG; AE_IFDIR, AE_IFLNK, AE_IFCHR...
  std::string symlink;      // for AE_IFLNK
  std::string hardlink;     // a hard link to this earlier name
};

inline TarEntry File(std::string name, std::string data) {
  return {std::move(name), std::move(data), 0100000, {}, {}};
}
inline TarEntry OfKind(std::string name, unsigned type) {
  return {std::move(name), {}, type, {}, {}};
}
inline TarEntry Symlink(std::string name, std::string target) {
  return {std::move(name), {}, 0120000, std::move(target), {}};
}
inline TarEntry HardLink(std::string name, std::string target) {
  return {std::move(name), {}, 0100000, {}, std::move(target)};
}

enum class Wrapping { GzipTar, PlainTar, Zip };

std::string MakeArchive(const std::vector<TarEntry>& entries, Wrapping w = Wrapping::GzipTar);

// `bytes` gzip-compressed, as one gzip member.
std::string Gzip(const std::string& bytes);

// A gzip tar of `files` entries niv00001.bri, niv00002.bri... each `fileBytes` of zeros: the
// tar would unpack to files × fileBytes. fileBytes is a multiple of 512 and of 1 MiB.
std::string ZeroFilesBomb(int files, std::uint64_t fileBytes);

// A gzip tar of empty files niv00001.bri, niv00002.bri... each after a pax header of a
// mebibyte of zeros: the files hold nothing, so only the bytes the gzip layer lets through
// can stop it.
std::string PaxHeadersBomb(int files);

}  // namespace korvalin::testing
