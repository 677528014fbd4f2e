// Writes the whole content pack into the program folder.
#pragma once

#include <string>

namespace kc {

struct PackOptions {
  std::string out;   // program folder
  std::string work;  // scratch folder for the music masters
  std::string lame = "lame";
  std::string oggenc = "oggenc";
  bool music = true;
};

// Returns the number of files written; throws on any failure.
int write_pack(const PackOptions& o);

// Contact sheets of every picture and previews of every level, as PNG files in `dir`.
int write_sheets(const std::string& dir);

}  // namespace kc
