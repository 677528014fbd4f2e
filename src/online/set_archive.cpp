/*
 * Unpacks a player's .tar.gz of levels into a new folder, checking it on the way. ReadEntries
 * chains two libarchive readers, one for gzip and one for tar, with ReadInflated between them to
 * count the bytes; Reader then judges each entry and writes it into a staging folder. UnpackSet
 * counts, digests and checks the levels there, and renames the folder into place as the last step.
 * Any earlier return lets Staging delete it, so the target name never shows a half-made set.
 */
#include "online/set_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>

#include "check/level_check.h"
#include "data/level_sets.h"
#include "data/paths.h"
#include "online/set_files.h"
#include "replay/recorder.h"

namespace korvalin::online {

namespace fs = std::filesystem;

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// Tar's own bytes around the files' (headers, padding, the end blocks) on top of the files'
// limit: what the decompressed stream may hold before it is cut, whatever the tar inside says.
std::uint64_t StreamBudget(const ArchiveLimits& limits) {
  // Allows 4096 bytes of tar overhead per file, for two files more than the limit, plus 64 KiB.
  // With 100 files and 1000000 bytes allowed, that is 1000000 + 417792 + 65536 = 1483328 bytes.
  return limits.maxTotalBytes + (limits.maxFiles + 2) * std::uint64_t{4096} + 65536;
}

// The gzip layer on its own, read as one raw stream and counted, so a bomb is cut after the
// budget however the tar inside is made (long names, pax records, padding).
struct Inflater {
  archive* gzip = nullptr;
  std::uint64_t budget = 0;
  std::uint64_t streamed = 0;
  std::string error;  // why the stream stopped, when it did
  std::array<char, 65536> buffer{};
};

// Read callback of the tar reader: hands over the next inflated block, 0 at the end of the stream.
// The block stays in Inflater's own buffer because libarchive goes on using it after the return.
// The reason for a stop is also kept in `error`, as the tar reader may report the failure in other
// words.
la_ssize_t ReadInflated(archive* tar, void* data, const void** out) {
  auto& in = *static_cast<Inflater*>(data);
  const la_ssize_t n = archive_read_data(in.gzip, in.buffer.data(), in.buffer.size());
  if (n < 0) {
    in.error = std::string("damaged gzip data (") + archive_error_string(in.gzip) + ")";
    archive_set_error(tar, EIO, "%s", in.error.c_str());
    return -1;
  }
  in.streamed += static_cast<std::uint64_t>(n);
  // Tested before the block is handed over, so the tar reader never sees a byte of the block that
  // crosses the budget.
  if (in.streamed > in.budget) {
    in.error = "more than " + std::to_string(in.budget) + " bytes once unpacked";
    archive_set_error(tar, EFBIG, "%s", in.error.c_str());
    return -1;
  }
  *out = in.buffer.data();
  return n;
}

// A folder beside `folder`, removed again unless kept.
struct Staging {
  fs::path path;
  bool keep = false;
  ~Staging() {
    std::error_code ec;
    if (!keep && !path.empty()) fs::remove_all(path, ec);
  }
};

bool MakeStaging(const fs::path& folder, Staging& staging, std::string& error) {
  // Beside the target and not in the system's temporary folder, because the final rename works
  // only within one file system.
  const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
  std::string pattern =
      (parent / ("." + folder.filename().string() + ".unpacking-XXXXXX")).string();
  // mkdtemp replaces the X's in `pattern` itself, so the string holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder beside " + folder.string();
    return false;
  }
  staging.path = pattern;
  return true;
}

// The paths a finding names, as a player of the set knows them: its files by their names, the
// folders as the set and the game.
void Unroot(Finding& f, const fs::path& staging, const fs::path& content) {
  f.file = fs::path(f.file).filename().string();
  const std::string inside = staging.string() + "/";
  for (Wording::Part& part : f.said.parts)
    for (Wording::Blank& b : part.blanks) {
      if (b.translated) continue;
      // The exact folder is tested before the prefix: `inside` ends in a slash and would not match
      // the folder alone. Under a staging folder /s/x, the value /s/x/niveaux/a becomes niveaux/a.
      if (b.value == staging.string())
        b = Wording::Blank::Text(N_("l'ensemble"));
      else if (!content.empty() && b.value == content.string())
        b = Wording::Blank::Text(N_("le jeu"));
      else if (b.value.starts_with(inside))
        b.value.erase(0, inside.size());
    }
}

// State for one archive: names, files and the byte total grow from entry to entry, so a Reader
// must not be used for a second one. It holds references, and what they refer to must outlive it.
struct Reader {
  const ArchiveLimits& limits;
  const fs::path& staging;
  std::string& error;
  std::set<std::string> lowerNames;
  std::vector<std::pair<std::string, SetFile>> files;
  std::uint64_t total = 0;

  bool Refuse(std::string why) {
    error = std::move(why);
    return false;
  }

  // Nothing is written until the count, the type and the name have passed; in particular, the name
  // becomes part of a path only after ClassifySetFile has accepted it. A refusal ends the whole
  // archive, so files already written need no undoing here.
  bool Entry(archive* tar, archive_entry* entry) {
    const char* raw = archive_entry_pathname(entry);
    const std::string name = raw ? raw : "";
    if (files.size() + 1 > limits.maxFiles)
      return Refuse("more than " + std::to_string(limits.maxFiles) + " files");
    const bool link = archive_entry_hardlink(entry) || archive_entry_symlink(entry);
    if (link || archive_entry_filetype(entry) != AE_IFREG)
      return Refuse(Printable(name) + ": " + (link ? "a link" : "not a plain file") +
                    " (a set holds plain files only)");
    std::string why;
    const auto kind = ClassifySetFile(name, why);
    if (!kind) return Refuse(why);
    std::string lower = name;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // Names differing only in case would be one file on a file system that ignores case. Only A to
    // Z are folded; other letters compare byte for byte.
    if (!lowerNames.insert(lower).second)
      return Refuse(Printable(name) + ": a second file of that name (letter case aside)");
    // An early refusal that spares the copying when the header admits to being too big. A missing
    // or negative size is let through, since Copy counts the real bytes anyway.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
      const auto declared = static_cast<std::uint64_t>(archive_entry_size(entry));
      if (declared > limits.maxFileBytes) return TooBig(name);
      if (total + declared > limits.maxTotalBytes) return TooMuch();
    }
    files.emplace_back(name, *kind);
    return Copy(tar, name, staging / kind->folder);
  }

  bool TooBig(const std::string& name) {
    return Refuse(Printable(name) + ": more than " + std::to_string(limits.maxFileBytes) +
                  " bytes");
  }
  bool TooMuch() {
    return Refuse("more than " + std::to_string(limits.maxTotalBytes) + " bytes in all");
  }

  // Counted as it is read: a header's size is the sender's word only.
  bool Copy(archive* tar, const std::string& name, const fs::path& folder) {
    std::error_code ec;
    // The folder often exists from an earlier entry; a real failure shows when the file is opened.
    fs::create_directory(folder, ec);
    const fs::path target = folder / name;
    // The "x" makes fopen fail if the file exists, so no entry can overwrite another.
    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(target.c_str(), "wbx"), fclose);
    if (!out) return Refuse(Printable(name) + ": cannot write it here");
    std::array<char, 65536> buffer{};
    std::uint64_t size = 0;
    for (;;) {
      const la_ssize_t n = archive_read_data(tar, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) return Refuse(Printable(name) + ": " + archive_error_string(tar));
      size += static_cast<std::uint64_t>(n);
      total += static_cast<std::uint64_t>(n);
      if (size > limits.maxFileBytes) return TooBig(name);
      if (total > limits.maxTotalBytes) return TooMuch();
      if (fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out.get()) !=
          static_cast<std::size_t>(n))
        return Refuse(Printable(name) + ": cannot write it here");
    }
    // Closed by hand because buffered bytes may only reach the disk now, and a full disk would go
    // unnoticed in the unique_ptr's deleter. release() keeps that deleter from closing it twice.
    if (fclose(out.release()) != 0) return Refuse(Printable(name) + ": cannot write it here");
    return true;
  }
};

// Reads every entry into `staging`; false with the reason in `error` at the first refusal.
bool ReadEntries(std::string_view bytes, const ArchiveLimits& limits, Reader& reader,
                 std::string& error) {
  const std::string notGzipTar = "not a gzip-compressed tar archive";
  ArchivePtr gzip(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(gzip.get());
  archive_read_support_format_raw(gzip.get());
  archive_entry* entry = nullptr;
  // The raw format takes any bytes as one entry, so the filter test is what turns away input that
  // is not gzip.
  if (archive_read_open_memory(gzip.get(), bytes.data(), bytes.size()) != ARCHIVE_OK ||
      archive_read_next_header(gzip.get(), &entry) != ARCHIVE_OK ||
      archive_filter_code(gzip.get(), 0) != ARCHIVE_FILTER_GZIP) {
    error = notGzipTar + " (not gzip)";
    return false;
  }

  Inflater inflater;
  inflater.gzip = gzip.get();
  inflater.budget = StreamBudget(limits);
  // Declared after `gzip` and `inflater`, so it is freed before them: its callback uses both.
  ArchivePtr tar(archive_read_new(), archive_read_free);
  archive_read_support_format_tar(tar.get());
  if (archive_read_open(tar.get(), &inflater, nullptr, ReadInflated, nullptr) != ARCHIVE_OK) {
    error = inflater.error.empty() ? notGzipTar : inflater.error;
    return false;
  }
  for (bool first = true;; first = false) {
    const int r = archive_read_next_header(tar.get(), &entry);
    if (r == ARCHIVE_EOF) return true;
    // A warning still leaves a usable entry, which then goes through the same checks as the
    // others.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      if (!inflater.error.empty())
        error = inflater.error;
      else if (first)
        error = notGzipTar + " (" + archive_error_string(tar.get()) + ")";
      else
        error = std::string("damaged tar: ") + archive_error_string(tar.get());
      return false;
    }
    if (!reader.Entry(tar.get(), entry)) {
      // The stream's own reason wins: a spent budget would otherwise be told as a read error of
      // whichever file was being copied.
      if (!inflater.error.empty()) error = inflater.error;
      return false;
    }
  }
}

}  // namespace

bool RenameNew(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  // The kernel tests and renames in one step. A plain rename would silently replace an empty
  // folder of that name.
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as something there.
  if (fs::exists(fs::symlink_status(to, ec))) return false;
  fs::rename(from, to, ec);
  return !ec;
#endif
}

std::string SetId(std::uint64_t digest) {
  // 16 digits and the closing zero. Leading zeros are kept, so 255 gives 00000000000000ff, the
  // form IsSetId accepts.
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(digest));
  return id;
}

bool IsSetId(const std::string& text) {
  if (text.size() != 16) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<UnpackedSet> UnpackSet(std::string_view archive, const fs::path& folder,
                                     const fs::path& content, const ArchiveLimits& limits,
                                     std::string& error) {
  std::error_code ec;
  // Refuses early, before any unpacking; RenameNew tests again at the end, as the folder may
  // appear in between. A path ending in a slash has no filename and is refused too.
  if (folder.filename().empty() || fs::exists(fs::symlink_status(folder, ec))) {
    error = folder.string() + ": already there";
    return std::nullopt;
  }
  Staging staging;
  if (!MakeStaging(folder, staging, error)) return std::nullopt;
  if (!fs::create_directory(staging.path / "niveaux", ec)) {
    error = "cannot make a folder beside " + folder.string();
    return std::nullopt;
  }
  Reader reader{limits, staging.path, error, {}, {}, 0};
  if (!ReadEntries(archive, limits, reader, error)) return std::nullopt;
  UnpackedSet set;
  const auto levels = CountLevels(reader.files, error);
  if (!levels) return std::nullopt;
  set.levels = *levels;

  set.digest = replay::LevelsDigest(staging.path / "niveaux");
  CheckOptions options;
  options.contentFolders = {staging.path, content};
  for (int n = 1; n <= set.levels; ++n) {
    const auto level = ResolveGamePath(staging.path, LevelFileName(n));
    if (!level) continue;  // counted above: always there
    for (Finding f : CheckLevel(*level, options).findings) {
      // Errors are reported but do not stop the unpacking: the caller gets the set with its
      // findings and decides. Warnings are dropped.
      if (f.warning) continue;
      // Named as in the archive the player sent, which is flat.
      Unroot(f, staging.path, content);
      set.findings.push_back(std::move(f));
    }
  }

  if (!RenameNew(staging.path, folder)) {
    error = folder.string() + ": cannot put the set there (made meanwhile?)";
    return std::nullopt;
  }
  // Only after the rename has worked; until then each return must leave the staging folder to be
  // deleted.
  staging.keep = true;
  return set;
}

std::vector<std::string> FindingLines(const std::vector<Finding>& findings,
                                      const Translations* language) {
  std::vector<std::string> lines;
  for (const Finding& f : findings) lines.push_back(FormatFinding(f, language));
  return lines;
}

}  // namespace korvalin::online
