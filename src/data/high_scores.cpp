// The top-10 table kept in Hscore.kvx.
#include "data/high_scores.h"

#include <algorithm>
#include <iostream>

#include "data/paths.h"
#include "data/text_file.h"
#include "shell/game.h"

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

void Game::SaveHighScore() {
  HighScoreSaved = true;
  // The score with whatever this pass has earned, including the pass that lost the last ball.
  const std::int32_t score = Add32(LevelPoints, BankedPoints, "Score");
  const std::string name = "\\Hscore.kvx";
  std::vector<std::string> lines;
  bool canWrite = true;
  std::string why;
  const auto existing = ScoresFileToRead(name);
  if (existing) {
    auto read = ReadTextLines(*existing);
    if (read) {
      lines = std::move(*read);
    } else {
      // Never write over a table that could not be read: its scores would be lost.
      canWrite = false;
      why = existing->string() + ": cannot be read";
    }
  }
  lines.push_back(HighScoreLine(score, PlayerName, LevelNumber));
  const std::vector<std::string> best = BestTen(std::move(lines));

  if (canWrite) {
    if (const auto target = ScoresFileToWrite(name, why))
      why = WriteTextLinesAtomically(*target, best);
  }
  if (!why.empty()) std::cerr << "korvalin: high scores not saved: " << why << '\n';

  HighScoreCount = 0;
  for (auto& l : HighScoreLines) l.clear();
  for (const std::string& l : best) HighScoreLines[++HighScoreCount] = l;
}

}  // namespace korvalin
