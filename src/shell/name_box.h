// The player's name box of the menu window, without its drawing: the text, the caret, the
// selection and what typing, erasing and the caret keys do to them.
#pragma once

#include <cstddef>
#include <string>

namespace korvalin {

// UTF-8 to code points; a broken sequence loses its first byte and reading goes on.
std::u32string DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);

// The text, caret and selection of a one-line box that takes Windows-1252 characters only
// (the name is saved in that code page) and at most a fixed number of them.
class NameBox {
 public:
  explicit NameBox(std::size_t maxChars) : max_(maxChars) {}

  // Replaces the text as it is (no filtering) and puts the caret at its end.
  void SetText(const std::string& utf8);
  std::string Text() const;
  // The first `n` characters, for measuring where the caret goes.
  std::string Prefix(std::size_t n) const;
  std::size_t Length() const { return text_.size(); }
  std::size_t Caret() const { return caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::string Selected() const;

  // Editing; each returns true when the text changed. Typed or pasted text replaces the
  // selection; characters outside the code page and control characters are left out, and
  // whatever does not fit in the box is dropped.
  bool Insert(const std::string& utf8);
  bool Backspace();
  bool Delete();
  bool EraseSelection();

  // Caret moves; with `extend` the selection grows or shrinks from its other end.
  void MoveTo(std::size_t pos, bool extend);
  void Left(bool extend, bool word);
  void Right(bool extend, bool word);
  void Home(bool extend) { MoveTo(0, extend); }
  void End(bool extend) { MoveTo(text_.size(), extend); }
  void SelectAll();

  // True for a character the box accepts from the keyboard.
  static bool Accepts(char32_t c);

 private:
  std::u32string text_;
  std::size_t caret_ = 0, anchor_ = 0;
  std::size_t max_;
};

}  // namespace korvalin
