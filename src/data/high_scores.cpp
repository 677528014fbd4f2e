// The top-10 table kept in Hscore.kvx.
#include "data/high_scores.h"

#include <algorithm>

#include "core/types.h"
#include "data/text_file.h"

namespace korvalin {

namespace {

constexpr size_t kNameColumns = 13;
constexpr size_t kScoreColumns = 15;

std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Where a character stands in the table's order. Letters compare without regard to case;
// anything else keeps the order of its code, after the letters.
int Rank(unsigned char c) {
  if (c == ' ') return 0;
  if (c == '.') return 1;
  if (c >= '0' && c <= '9') return 10 + (c - '0');
  if (c >= 'a' && c <= 'z') return 30 + (c - 'a');
  if (c >= 'A' && c <= 'Z') return 30 + (c - 'A');
  return 100 + c;
}

}  // namespace

std::string HighScoreLine(std::int64_t score, const std::string& name, std::int64_t level) {
  std::string scoreText = NumberText(score);
  scoreText.erase(std::remove(scoreText.begin(), scoreText.end(), ' '), scoreText.end());
  // A hand-edited name longer than its columns keeps its first characters, so the columns hold.
  // A line break inside the name would split the entry in two in the file.
  std::string oneLine = name;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
  const std::string trimmed = Utf8Prefix(TrimBlanks(oneLine), kNameColumns);
  const size_t nameLength = Utf8Length(trimmed);
  return std::string(kScoreColumns - std::min(kScoreColumns, scoreText.size()), ' ') + scoreText +
         "....." + std::string(kNameColumns - nameLength, '.') + trimmed + " ... Niveau " +
         NumberText(level);
}

bool HighScoreLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ra = Rank(static_cast<unsigned char>(a[i])),
              rb = Rank(static_cast<unsigned char>(b[i]));
    if (ra != rb) return ra < rb;
  }
  return a.size() < b.size();
}

std::vector<std::string> BestTen(std::vector<std::string> lines) {
  // Lines equal but for letter case keep a fixed order, so a table never shuffles.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    if (HighScoreLess(b, a)) return true;
    if (HighScoreLess(a, b)) return false;
    return a > b;
  });
  if (lines.size() > 10) lines.resize(10);
  return lines;
}

}  // namespace korvalin
