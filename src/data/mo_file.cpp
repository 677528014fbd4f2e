/*
 * Turns the bytes of a compiled catalogue into a table from original text to translation.
 * ParseMoFile settles the byte order from the first word, checks the header, then walks two
 * parallel tables through Reader, whose bounds checks give nothing for a bad offset instead of
 * reading past the end. One bad entry rejects the whole catalogue.
 */
#include "data/mo_file.h"

#include <cstdint>

namespace korvalin {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

struct Reader {
  std::string_view bytes;
  bool swapped = false;

  // Builds the value byte by byte, so the machine's own byte order plays no part. Unswapped means
  // lowest byte first: 95 04 12 de reads as 0xde120495, which is kMagicSwapped.
  std::optional<std::uint32_t> Word(std::uint64_t at) const {
    if (at + 4 > bytes.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[at + (swapped ? i : 3 - i)]);
      v = (v << 8) | b;
    }
    return v;
  }

  // The string the table entry at `at` describes: its length, then its offset.
  std::optional<std::string_view> Text(std::uint64_t at) const {
    const auto length = Word(at), offset = Word(at + 4);
    if (!length || !offset) return std::nullopt;
    // Added in 64 bits, since the sum of two 32-bit words could wrap to a small end. The byte at
    // `end` must exist and be NUL, which also keeps substr within range.
    const std::uint64_t end = std::uint64_t{*offset} + *length;
    if (end >= bytes.size() || bytes[end] != '\0') return std::nullopt;
    return bytes.substr(*offset, *length);
  }
};

bool DeclaresUtf8(std::string_view header) {
  const auto at = header.find("charset=");
  // A header that names no charset is accepted as UTF-8.
  if (at == std::string_view::npos) return true;
  const std::string_view rest = header.substr(at + 8, 5);
  return rest == "UTF-8" || rest == "utf-8";
}

}  // namespace

std::optional<Translations> ParseMoFile(std::string_view bytes, std::string& why) {
  Reader r{bytes};
  const auto magic = r.Word(0);
  if (magic == kMagicSwapped)
    r.swapped = true;
  else if (magic != kMagic) {
    why = "not a gettext catalogue (.mo)";
    return std::nullopt;
  }
  const auto revision = r.Word(4), count = r.Word(8), originals = r.Word(12),
             translations = r.Word(16);
  if (!revision || !count || !originals || !translations) {
    why = "the catalogue's header is cut short";
    return std::nullopt;
  }
  // The upper half is the major revision: 1 passes as a minor change, 0x10000 is refused.
  if ((*revision >> 16) != 0) {
    why = "unknown catalogue revision " + std::to_string(*revision);
    return std::nullopt;
  }
  // Each entry takes 8 bytes in both tables: a count beyond the file is a lie, not a big file.
  if (std::uint64_t{*count} * 8 > bytes.size()) {
    why = "the catalogue counts more texts than it holds";
    return std::nullopt;
  }
  Translations t;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto id = r.Text(std::uint64_t{*originals} + 8ull * i);
    const auto text = r.Text(std::uint64_t{*translations} + 8ull * i);
    if (!id || !text) {
      why = "text " + std::to_string(i + 1) + " lies outside the catalogue";
      return std::nullopt;
    }
    if (id->empty()) {
      if (!DeclaresUtf8(*text)) {
        why = "the catalogue is not in UTF-8";
        return std::nullopt;
      }
      continue;
    }
    // A NUL joins a singular to its plural, and \x04 a context to its text.
    if (id->find('\0') != std::string_view::npos || id->find('\x04') != std::string_view::npos)
      continue;
    t.texts.emplace(std::string(*id), std::string(*text));
  }
  return t;
}

}  // namespace korvalin
