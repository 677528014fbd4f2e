/*
 * Converts text between Windows-1252 and UTF-8, cuts bytes into lines, and moves whole files in
 * and out of memory. Reading goes through ReadWholeFile, then SplitLines on the raw bytes, then
 * Cp1252ToUtf8 on each line; writing converts each line back and hands the joined bytes to
 * WriteFileAtomically. Both conversions share kHigh, one by index and the other by search, so each
 * byte read converts back to the same byte.
 */
#include "data/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "data/atomic_file.h"

namespace korvalin {

namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough, since the caller passes only byte values and kHigh entries, all below
// 0x10000. The euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    char32_t cp = b;
    // Undefined bytes keep their Latin-1 value, so nothing read is ever lost on a rewrite.
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) cp = kHigh[b - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b, len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // The text ends inside a sequence: one '?' stands for all the bytes left.
    if (i + len > utf8.size()) {
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A broken sequence uses up one byte only, so what follows is looked at again: C3 41 gives
    // "?A" and keeps the letter.
    i += ok ? len : 1;
    if (!ok) {
      out += '?';
      continue;
    }
    // Below 0x100 the code point is its own byte, unless kHigh gives that byte to another
    // character. U+0081 goes back to 0x81, but U+0080 becomes '?', because byte 0x80 would read
    // back as the euro sign.
    if (cp < 0x100 && !(cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] != 0)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == cp) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

size_t Utf8Length(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string Utf8Prefix(const std::string& utf8, size_t n) {
  size_t chars = 0, i = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      // Stopping at the lead byte of the next character, not after `n` lead bytes, keeps the last
      // character's continuation bytes. A text of `n` characters or fewer comes back whole.
      if (chars == n) break;
      ++chars;
    }
  }
  return utf8.substr(0, i);
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(std::move(cur));
  }
  return lines;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes,
                                         std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    why = "a folder, not a file";
    return std::nullopt;
  }
  // Refused before the open, because opening a named pipe for reading would wait for a writer.
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a regular file";
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  if (size > maxBytes) {
    why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
    return std::nullopt;
  }
  // Plain reads: a stream buffer throws when the read itself fails.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The reason is taken before the close, which may change errno.
      why = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // Checked again on the bytes really read, as the file can grow after file_size; `bytes` never
    // holds more than `maxBytes`.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file,
                                                      size_t maxBytes, std::string* why) {
  std::string reason;
  const auto bytes = ReadWholeFile(file, maxBytes, reason);
  if (!bytes) {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  }
  std::vector<std::string> lines = SplitLines(*bytes);
  // Converting after the split works because CR and LF are the same single bytes in both
  // encodings.
  for (std::string& l : lines) l = Cp1252ToUtf8(l);
  return lines;
}

std::string WriteTextLinesAtomically(const std::filesystem::path& file,
                                     const std::vector<std::string>& lines) {
  std::string bytes;
  // A line must not hold a line feed itself, or it would be read back as two.
  for (const std::string& l : lines) bytes += Utf8ToCp1252(l) + "\r\n";
  std::string error;
  WriteFileAtomically(file, bytes, error);
  return error;
}

}  // namespace korvalin
