/*
 * Keeps the edited name as code points, so the caret, the anchor and the length limit count
 * characters, not bytes; UTF-8 is decoded on the way in and encoded on the way out. The selection
 * lies between anchor_ and caret_, and an edit ends with both at the same place. Insert, Backspace
 * and Delete deal with a selection first, and Left and Right finish in MoveTo, which clamps the
 * position.
 */
#include "shell/name_box.h"

#include <algorithm>

#include "data/text_file.h"

namespace korvalin {

namespace {

bool IsWordChar(char32_t c) {
  return c != U' ' && c != U'\t';
}

}  // namespace

std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    // The lead byte gives its low bits and each following byte six more: C3 A9 starts as 3, then 3
    // << 6 | 0x29 is E9.
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    if ((b & 0xC0) == 0x80 || b >= 0xF8 || i + len > utf8.size()) {
      ++i;  // a broken sequence: skip its first byte
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto n = static_cast<unsigned char>(utf8[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    // Skipping one byte, not the whole length, keeps a good character that follows a broken lead:
    // C3 41 still yields "A".
    if (!ok) {
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Example: 20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool NameBox::Accepts(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  if (c < 0x100) return true;
  // A real question mark was accepted above, so "?" here can only mean that the code page lacks
  // the character.
  return Utf8ToCp1252(EncodeUtf8(std::u32string(1, c))) != "?";
}

void NameBox::SetText(const std::string& utf8) {
  text_ = DecodeUtf8(utf8);
  caret_ = anchor_ = text_.size();
}

std::string NameBox::Text() const {
  return EncodeUtf8(text_);
}

std::string NameBox::Prefix(std::size_t n) const {
  return EncodeUtf8(text_.substr(0, std::min(n, text_.size())));
}

std::string NameBox::Selected() const {
  return EncodeUtf8(text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

bool NameBox::EraseSelection() {
  if (!HasSelection()) return false;
  const size_t from = SelectionStart();
  text_.erase(from, SelectionEnd() - from);
  caret_ = anchor_ = from;
  return true;
}

bool NameBox::Insert(const std::string& utf8) {
  std::u32string typed;
  for (char32_t c : DecodeUtf8(utf8))
    if (Accepts(c)) typed += c;
  // Leaves before the selection is erased, so refused characters do not delete selected text.
  if (typed.empty()) return false;
  bool changed = EraseSelection();
  // Counted after the erase, so a full box can still be typed over. SetText does not apply max_,
  // and without the test a longer text would make the unsigned subtraction wrap.
  const size_t room = text_.size() < max_ ? max_ - text_.size() : 0;
  if (typed.size() > room) typed.resize(room);
  text_.insert(caret_, typed);
  caret_ += typed.size();
  anchor_ = caret_;
  return changed || !typed.empty();
}

bool NameBox::Backspace() {
  if (EraseSelection()) return true;
  if (caret_ == 0) return false;
  text_.erase(--caret_, 1);
  anchor_ = caret_;
  return true;
}

bool NameBox::Delete() {
  if (EraseSelection()) return true;
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

void NameBox::MoveTo(std::size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
}

void NameBox::Left(bool extend, bool word) {
  // A plain arrow with a selection goes to its edge instead of moving one character.
  if (HasSelection() && !extend && !word) return MoveTo(SelectionStart(), false);
  size_t p = caret_;
  // Blanks first, then the word: in "ab cd" the caret goes from 5 to 3, then to 0.
  if (word) {
    while (p > 0 && !IsWordChar(text_[p - 1])) --p;
    while (p > 0 && IsWordChar(text_[p - 1])) --p;
  } else if (p > 0) {
    --p;
  }
  MoveTo(p, extend);
}

void NameBox::Right(bool extend, bool word) {
  if (HasSelection() && !extend && !word) return MoveTo(SelectionEnd(), false);
  size_t p = caret_;
  // The word first, then its blanks, so the caret lands on the next word's start: from 0 to 3 in
  // "ab cd".
  if (word) {
    while (p < text_.size() && IsWordChar(text_[p])) ++p;
    while (p < text_.size() && !IsWordChar(text_[p])) ++p;
  } else if (p < text_.size()) {
    ++p;
  }
  MoveTo(p, extend);
}

void NameBox::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

}  // namespace korvalin
