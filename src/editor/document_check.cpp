/*
 * Passes the lines of the level in memory to the level checker, so nothing is saved first; message
 * lines go along only when a brick has a letter.
 */
#include "editor/document_check.h"

#include "core/tr.h"

namespace korvalin {

LevelReport CheckDocument(const LevelDocument& doc, const std::filesystem::path& levelFile,
                          const CheckOptions& options) {
  const std::vector<std::string> message = doc.MessageLines();
  return CheckLevelLines(levelFile, doc.LevelLines(), MessageFileFor(levelFile),
                         doc.HasLetters() ? &message : nullptr, options);
}

std::string FindingText(const Finding& finding) {
  return finding.Text();
}

}  // namespace korvalin
