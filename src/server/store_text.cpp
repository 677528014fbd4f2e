// The text the databases may hold, and what of a database URL may be shown.
#include <stdexcept>
#include <vector>

#include "server/store_backends.h"

namespace korvalin::server {
namespace {

// The length of the UTF-8 sequence starting at `at`, 0 when it is not one (overlong forms,
// surrogates and values past U+10FFFF included) or when it is a NUL.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead == 0) return 0;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t value = 0, least = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2, value = lead & 0x1f, least = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, value = lead & 0x0f, least = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3f);
  }
  if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return length;
}

}  // namespace

bool IsCleanText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string CleanText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    out += length ? text.substr(at, length) : std::string_view("?");
    at += length ? length : 1;
  }
  return out;
}

void RequireCleanText(const char* what, std::string_view text) {
  if (!IsCleanText(text))
    throw std::invalid_argument(std::string(what) + " is not UTF-8 text without a NUL");
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// scheme://user:password@host/db?password=...: the password may sit in either place.
std::vector<std::string> Passwords(const std::string& url) {
  std::vector<std::string> found;
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return found;
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?", start);
  const std::string authority =
      url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = authority.find(':');
  if (at != std::string::npos && colon < at)
    found.push_back(authority.substr(colon + 1, at - colon - 1));
  for (std::size_t key = url.find("password=", start); key != std::string::npos;
       key = url.find("password=", key + 1)) {
    const std::size_t from = key + 9;
    found.push_back(url.substr(from, url.find('&', from) - from));
  }
  return found;
}

}  // namespace

std::string HidePassword(const std::string& url, std::string text) {
  for (const std::string& password : Passwords(url)) {
    ReplaceAll(text, password, "***");
    ReplaceAll(text, PercentDecoded(password), "***");
  }
  return text;
}

}  // namespace korvalin::server
