// The top-10 file as a player or another program may leave it, read, sorted and written back
// by SaveHighScore. Nothing of the old table may be lost but what ranks below the tenth line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/high_scores.h"
#include "data/text_file.h"
#include "fuzz_support.h"

namespace {

using namespace korvalin;

void Check(bool ok, const std::string& what) {
  if (!ok) fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch folder("scores");
  FuzzedDataProvider in(data, size);
  const bool fileExists = in.ConsumeBool();
  const auto levelPoints = in.ConsumeIntegral<std::int32_t>();
  const auto bankedPoints = in.ConsumeIntegral<std::int32_t>();
  const auto level = in.ConsumeIntegral<std::int32_t>();
  // Names come from the configuration file, so they are text of its code page.
  const std::string name = Cp1252ToUtf8(in.ConsumeRandomLengthString(40));
  const std::string before = in.ConsumeRemainingBytesAsString();

  folder.Remove("Hscore.kvx.tmp");
  if (fileExists) {
    folder.Write("Hscore.kvx", before);
  } else {
    folder.Remove("Hscore.kvx");
  }
  fuzz::StartedGame hg(folder.path());
  Game& g = hg.game;
  g.PlayerName = name;
  g.LevelNumber = level;
  g.LevelPoints = levelPoints;
  g.BankedPoints = bankedPoints;
  try {
    g.SaveHighScore();
  } catch (const GameError&) {
    // Only a score beyond 32 bits is refused, and then the file is left as it was.
    const std::int64_t sum = std::int64_t{levelPoints} + bankedPoints;
    Check(sum != static_cast<std::int32_t>(sum), "a score in range was refused");
    Check(!fileExists || folder.Read("Hscore.kvx") == before, "a refused save changed the file");
    return 0;
  }
  Check(g.HighScoreSaved, "HighScoreSaved not set");

  // The expected table: the old lines as they were in the file, the new line in the file's
  // code page, the ten greatest in the table's order.
  std::vector<std::string> old = fileExists ? SplitLines(before) : std::vector<std::string>{};
  std::vector<std::string> all;
  for (const std::string& l : old) all.push_back(Cp1252ToUtf8(l));
  const std::string line = HighScoreLine(std::int64_t{levelPoints} + bankedPoints, name, level);
  all.push_back(line);
  const std::vector<std::string> want = BestTen(all);

  const std::string after = folder.Read("Hscore.kvx");
  const std::vector<std::string> written = SplitLines(after);
  Check(written.size() == want.size(), "the file holds " + std::to_string(written.size()) +
                                           " lines, not " + std::to_string(want.size()));
  for (std::size_t i = 0; i < written.size(); ++i) {
    Check(Cp1252ToUtf8(written[i]) == want[i], "line " + std::to_string(i + 1) + " differs");
    // An old line comes back byte for byte.
    if (want[i] != line)
      Check(std::find(old.begin(), old.end(), written[i]) != old.end(),
            "line " + std::to_string(i + 1) + " is not one of the old lines");
    // The order is that of the text as the game holds it, in UTF-8.
    if (i > 0) Check(!HighScoreLess(want[i - 1], want[i]), "lines out of order");
  }
  Check(after.size() == 0 || after.ends_with("\r\n"), "the last line has no line end");
  Check(g.HighScoreCount == static_cast<std::int32_t>(want.size()), "HighScoreCount is wrong");
  for (std::size_t i = 0; i < want.size(); ++i)
    Check(g.HighScoreLines[i + 1] == want[i], "the table shown differs from the file");
  Check(!std::filesystem::exists(folder.path() / "Hscore.kvx.tmp"), "a temporary file remains");
  return 0;
}
