// config.txt as the menu reads it: the first line, cut to the twelve characters of the name
// box, written back by "Jouer" and read again unchanged.
#include <string>

#include "data/text_file.h"
#include "fuzz_support.h"

namespace {

using namespace korvalin;

constexpr std::size_t kNameChars = 12;

void Check(bool ok, const char* what) {
  if (!ok) fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch folder("config");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  folder.Write("config.txt", bytes);
  const auto lines = ReadTextLines(folder.path() / "config.txt");
  Check(lines.has_value(), "a small file could not be read");
  // Every byte of the code page survives the trip through UTF-8.
  for (const std::string& l : *lines) Check(Utf8ToCp1252(l).size() == Utf8Length(l), "lost bytes");
  const std::string first = lines->empty() ? std::string() : lines->front();
  const std::string name = Utf8Prefix(first, kNameChars);
  Check(Utf8Length(name) <= kNameChars, "the name is longer than the box");
  Check(first.compare(0, name.size(), name) == 0, "the name is not the start of the line");
  Check(Utf8Length(first) <= kNameChars ? name == first : Utf8Length(name) == kNameChars,
        "the name was cut short");

  const std::string failure = WriteTextLinesAtomically(folder.path() / "config.txt", {name});
  Check(failure.empty(), "the name could not be saved");
  const auto again = ReadTextLines(folder.path() / "config.txt");
  Check(again.has_value() && !again->empty() && again->front() == name,
        "the saved name reads back differently");
  // Typed text goes through the same code page: what the box keeps is what the file keeps.
  Check(Cp1252ToUtf8(Utf8ToCp1252(name)) == name, "the name is not text of the code page");
  return 0;
}
