// A program folder of its own for one test: the default content linked in, its own levels,
// configuration and high scores.
#pragma once

#include <filesystem>
#include <string>

namespace korvalin::testing {

class TempPack {
 public:
  // Links every folder of `source` (the built default content) except niveaux, which is
  // copied, so a test may add, change or remove level files freely, and fonds, whose pictures
  // are linked one by one so the backgrounds the game writes stay in this folder.
  explicit TempPack(const std::filesystem::path& source);
  ~TempPack();
  TempPack(const TempPack&) = delete;
  TempPack& operator=(const TempPack&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Writes a file below the folder; `bytes` are written as they are (use \r\n line ends).
  void Write(const std::string& relative, const std::string& bytes);
  std::string Read(const std::string& relative) const;
  // Replaces a linked folder by a real copy, so the test may change or remove its files.
  void Unlink(const std::string& folder);

 private:
  std::filesystem::path dir_;
};

}  // namespace korvalin::testing
