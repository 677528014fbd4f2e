// The game's line sorted into the top-10 table, and the table written back.
#include <iostream>
#include <optional>

#include "core/filled.h"
#include "core/tr.h"
#include "data/high_scores.h"
#include "data/shared_files.h"
#include "data/text_file.h"
#include "shell/game.h"

namespace korvalin {

void Game::SaveHighScore() {
  HighScoreSaved = true;
  // The score with whatever this pass has earned, including the pass that lost the last ball.
  const std::int32_t score = Add32(LevelPoints, BankedPoints, "Score");
  const std::string name = "\\Hscore.kvx";
  std::vector<std::string> lines;
  bool canWrite = true;
  std::string why;
  // From the read to the write: another copy of the game (a second tab) may be ending a game
  // too; its line and this one both stay.
  std::optional<SharedFileWrite> sharing;
  if (!replayHighScores) sharing.emplace();
  const auto existing = replayHighScores ? std::nullopt : ScoresFileToRead(name);
  if (replayHighScores) {
    lines = *replayHighScores;
    canWrite = false;
  } else if (existing) {
    auto read = ReadTextLines(*existing);
    if (read) {
      lines = std::move(*read);
    } else {
      // Never write over a table that could not be read: its scores would be lost.
      canWrite = false;
      why = Filled(Tr("{1} : illisible"), {existing->string()});
    }
  }
  lines.push_back(HighScoreLine(score, PlayerName, LevelNumber));
  const std::vector<std::string> best = BestTen(std::move(lines));

  highScoreFile.clear();
  if (canWrite) {
    if (const auto target = ScoresFileToWrite(name, why)) {
      why = WriteTextLinesAtomically(*target, best);
      if (why.empty()) highScoreFile = *target;
    }
  }
  sharing.reset();
  if (!why.empty())
    std::cerr << "korvalin: " << Filled(Tr("les scores ne sont pas enregistrés : {1}"), {why})
              << '\n';

  HighScoreCount = 0;
  for (auto& l : HighScoreLines) l.clear();
  for (const std::string& l : best) HighScoreLines[++HighScoreCount] = l;
}

}  // namespace korvalin
