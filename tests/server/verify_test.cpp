// The server's verification: the golden replays end as expected.txt says, four at once; a
// changed input drifts at its pass; cut, foreign and over-long files are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <vector>

#include "data/user_files.h"
#include "replay/format.h"
#include "server/support/recorded_games.h"
#include "server/support/replay_files.h"
#include "server/verify.h"

namespace korvalin::server {
namespace {

namespace fs = std::filesystem;
using testing::GoldenBytes;
using testing::Options;

// Words the verdict exactly as expected.txt does, since the two are compared as whole strings; a
// change of wording has to be made in both.
std::string Figures(const Verdict& v) {
  return "score " + std::to_string(v.score) + ", level " + std::to_string(v.level) + ", passes " +
         std::to_string(v.passes);
}

// EXPECT is used because ASSERT can't return from a function with a result. A replay that can't be
// read marks the test failed and comes back empty.
replay::Replay Parsed(const std::string& bytes) {
  std::string error;
  auto r = replay::Read(bytes, error);
  EXPECT_TRUE(r) << error;
  return r ? *r : replay::Replay{};
}

// Every file of a folder with its size and time, to see that nothing was written there.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(e.path().string() + " " +
                  std::to_string(e.is_regular_file() ? e.file_size() : 0) + " " +
                  std::to_string(e.last_write_time().time_since_epoch().count()));
  // Directory iteration has no set order, so two listings can be compared only once sorted.
  std::sort(out.begin(), out.end());
  return out;
}

// TMPDIR belongs to the whole process and temp_directory_path reads it, so it is changed before
// the threads start and put back after the last one has finished.
TEST(VerifyReplay, GoldenReplaysVerifyFourAtOnceAndWriteNothingLeft) {
  // The scratch folders go below a temporary folder of this test's own.
  const fs::path tmp = fs::temp_directory_path() / ("verify-test-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  const char* before = std::getenv("TMPDIR");
  // A copy, because setenv may invalidate the pointer getenv gave. From here on `before` is only
  // tested for null.
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // Taken before the runs and compared after them; with the time in each line, a file rewritten at
  // the same size shows too.
  const auto content = Listing(KORVALIN_PROGRAM_DIR);

  const auto expected = testing::GoldenFigures();
  // GoldenFigures gives an empty map when its file can't be read, and the loops below would then
  // check nothing.
  ASSERT_EQ(expected.size(), 4u);
  std::vector<std::future<std::pair<std::string, Outcome>>> runs;
  for (const auto& [file, figures] : expected) {
    const std::string bytes = GoldenBytes(file);
    // launch::async gives each run its own thread; the default policy could put them off until
    // get() and run them one by one. File and bytes are captured by copy because both end with
    // this turn of the loop.
    runs.push_back(std::async(std::launch::async, [file, bytes] {
      return std::pair{file, VerifyReplay(bytes, Options())};
    }));
  }
  std::map<std::string, Verdict> verdicts;
  for (auto& run : runs) {
    auto [file, outcome] = run.get();
    EXPECT_FALSE(outcome.retry) << file << ": " << outcome.verdict.reason;
    EXPECT_EQ(outcome.verdict.status, GameStatus::Verified)
        << file << ": " << outcome.verdict.reason;
    EXPECT_EQ(Figures(outcome.verdict), expected.at(file)) << file;
    verdicts[file] = outcome.verdict;
  }
  // Only the player's game over is fit for the table.
  EXPECT_TRUE(verdicts["scripted.kvr"].ranked) << verdicts["scripted.kvr"].reason;
  EXPECT_EQ(verdicts["attract.kvr"].reason, "not ranked: it ended by the recording stopping");
  EXPECT_EQ(verdicts["computer.kvr"].reason, "not ranked: it ended by the recording stopping");
  EXPECT_FALSE(verdicts["restart.kvr"].ranked);
  EXPECT_EQ(verdicts["scripted.kvr"].startLevel, 1);

  EXPECT_TRUE(fs::is_empty(tmp)) << "a scratch folder was left in " << tmp;
  EXPECT_EQ(Listing(KORVALIN_PROGRAM_DIR), content) << "the content folder was written";
  // An unset TMPDIR and an empty one are different states, so the one found at the start is
  // restored.
  if (before != nullptr)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  fs::remove_all(tmp);
}

TEST(VerifyReplay, ChangedInputDriftsAtTheFirstChecksumAfterIt) {
  replay::Replay r = Parsed(GoldenBytes("scripted.kvr"));
  // The pointer steers the paddle: the pass before a checksum leaves it elsewhere.
  ASSERT_GE(r.checks.size(), 3u);
  // A checksum's pass is the number of passes played before it. Were this one at 300, input 299
  // would be the last to affect it: the first two checksums still match and the drift is reported
  // at 300.
  const std::uint32_t firstCheck = r.checks[2].pass;
  r.passes[firstCheck - 1].cursor += 200;
  // Rewrite seals the altered passes correctly, so the file reads well and the difference only
  // shows once the game is played.
  const Outcome o = VerifyReplay(testing::Rewrite(r), Options());
  EXPECT_FALSE(o.retry);
  EXPECT_EQ(o.verdict.status, GameStatus::Rejected);
  // The colon is part of the search so that pass 30 isn't found in a message about pass 300.
  EXPECT_NE(o.verdict.reason.find("drifted at pass " + std::to_string(firstCheck) + ":"),
            std::string::npos)
      << o.verdict.reason;
}

TEST(VerifyReplay, RefusesWhatCannotBeVouchedFor) {
  const std::string golden = GoldenBytes("scripted.kvr");
  replay::Replay otherVersion = Parsed(golden);
  otherVersion.header.gameVersion = "0.0.1";
  replay::Replay otherLevels = Parsed(golden);
  // Flipping one bit is enough: the digest is compared for equality, not for nearness.
  otherLevels.header.levelsDigest ^= 1;
  replay::Replay ownSet = Parsed(golden);
  ownSet.header.levelsFolder = "/home/ann/sets/mine";
  VerifyOptions shortGames = Options();
  // Fewer passes than the golden game has, so the untouched replay itself becomes the over-long
  // one.
  shortGames.maxPasses = 1000;

  // Each reason is a fragment looked for in the verdict's text. The last row starts with the
  // golden bytes and gets its real ones below through cases[5], so a row added before it must move
  // that index.
  struct Case {
    const char* what;
    std::string bytes;
    VerifyOptions options;
    std::string reason;
  } cases[] = {
      {"not a replay", "GIF89a....", Options(), "not a Korvalin replay"},
      {"cut short", golden.substr(0, golden.size() - 10), Options(), "cut short after pass "},
      {"another version", testing::Rewrite(otherVersion), Options(), "another version"},
      {"other levels", testing::Rewrite(otherLevels), Options(), "other levels"},
      {"too long", golden, shortGames, "longer than 1000 passes"},
      {"its end figures changed", golden, Options(), "drifted: ends with score"},
  };
  // The end record claims more than the game made.
  {
    replay::Replay r = Parsed(golden);
    // Only the end record changes; passes and checksums stay true, so the game plays through and
    // fails on the final figures.
    r.ending->score += 1000;
    cases[5].bytes = testing::Rewrite(r);
  }
  for (const Case& c : cases) {
    const Outcome o = VerifyReplay(c.bytes, c.options);
    EXPECT_FALSE(o.retry) << c.what;
    EXPECT_EQ(o.verdict.status, GameStatus::Rejected) << c.what;
    EXPECT_NE(o.verdict.reason.find(c.reason), std::string::npos)
        << c.what << ": " << o.verdict.reason;
  }
  // A set's folder name is no levels of their own: the digest decides.
  EXPECT_EQ(VerifyReplay(testing::Rewrite(ownSet), Options()).verdict.status, GameStatus::Verified);
}

TEST(VerifyReplay, ASetPlaysOnItsOwnLevels) {
  // A set whose levels are the game's, with a message file of its own: another digest.
  const TemporaryFolder folder;
  const fs::path set = folder.path() / "mine";
  fs::create_directories(set / "niveaux");
  // Without the recursive option fs::copy takes only the files directly inside the folder.
  fs::copy(fs::path(KORVALIN_PROGRAM_DIR) / "niveaux", set / "niveaux");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the game or the digest can read it.
  std::ofstream(set / "niveaux" / "mes00003.niv") << "\r\n";

  testing::RecordedGames g(KORVALIN_PROGRAM_DIR);
  // The set is chosen before Start, so the game begins on it.
  g.game.LevelSetPath = set;
  g.Start("Fay");
  g.Frames(130);
  // Serves the ball. Only games whose ball was served are kept, so without the click `games` would
  // stay empty.
  g.Click();
  g.Frames(400);
  // Ends the recording while the game is still going, which is what puts it into `games`.
  g.Stop();
  ASSERT_EQ(g.games.size(), 1u);
  const std::string& bytes = g.games[0].bytes;
  const Intake intake = ReadIntake(bytes, KORVALIN_VERSION);
  EXPECT_FALSE(intake.ownLevels);

  VerifyOptions onSet = Options();
  // The same bytes are verified with the set's folder and then without it: they pass on the set
  // and are refused on the build's own levels.
  onSet.setFolder = set;
  const Outcome o = VerifyReplay(bytes, onSet);
  EXPECT_EQ(o.verdict.status, GameStatus::Verified) << o.verdict.reason;
  EXPECT_EQ(o.verdict.score, g.games[0].ending.score);
  EXPECT_NE(VerifyReplay(bytes, Options()).verdict.reason.find("other levels"), std::string::npos);
}

TEST(VerifyReplay, DamagedFilesAreRefusedWithoutRetry) {
  // Cut anywhere, or one byte changed anywhere: a refusal, never a crash nor a retry.
  const std::string golden = GoldenBytes("restart.kvr");
  // The step spreads at most 97 positions over the file, whatever its size: 9700 bytes give a step
  // of 101 and offsets 0 to 9696. Offset 0 also covers the empty file.
  for (std::size_t at = 0; at < golden.size(); at += 1 + golden.size() / 97) {
    std::string flipped = golden;
    // XOR with a mask that isn't zero always gives a different byte, so no round tests an
    // unchanged file.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    for (const std::string& bytes : {golden.substr(0, at), flipped}) {
      const Outcome o = VerifyReplay(bytes, Options());
      EXPECT_EQ(o.verdict.status, GameStatus::Rejected) << "at byte " << at;
      EXPECT_FALSE(o.retry) << "at byte " << at << ": " << o.verdict.reason;
    }
  }
}

TEST(VerifyReplay, OutOfTimeIsTriedAgainLater) {
  VerifyOptions o = Options();
  // With no time allowed the run can't finish. That says nothing about the replay, so the outcome
  // asks for a retry instead of a final refusal.
  o.maxSeconds = 0;
  const Outcome out = VerifyReplay(GoldenBytes("computer.kvr"), o);
  EXPECT_TRUE(out.retry);
  EXPECT_NE(out.verdict.reason.find("out of time"), std::string::npos) << out.verdict.reason;
}

TEST(ReadIntake, SaysAtOnceWhatTheFileIs) {
  const std::string golden = GoldenBytes("scripted.kvr");
  const Intake ok = ReadIntake(golden, KORVALIN_VERSION);
  EXPECT_EQ(ok.problem, Intake::Problem::None) << ok.reason;
  EXPECT_EQ(ok.name, "Zoë Dupont");
  EXPECT_TRUE(ok.ownLevels);
  EXPECT_EQ(SetId(ok.levelsDigest).size(), 16u);
  // A set id is the digest in sixteen hexadecimal digits, padded with zeros on the left.
  EXPECT_EQ(SetId(0x1234abcdull), "000000001234abcd");

  std::string otherFormat = golden;
  // The checksums aren't renewed here, yet the answer must be OtherVersion and not NotAReplay: the
  // format has to be judged before the file's integrity.
  otherFormat[4] = 9;
  EXPECT_EQ(ReadIntake(otherFormat, KORVALIN_VERSION).problem, Intake::Problem::OtherVersion);
  EXPECT_EQ(ReadIntake(golden, "0.0.1").problem, Intake::Problem::OtherVersion);
  EXPECT_EQ(ReadIntake("hello", KORVALIN_VERSION).problem, Intake::Problem::NotAReplay);
  std::string damaged = golden;
  damaged[20] ^= 1;
  EXPECT_EQ(ReadIntake(damaged, KORVALIN_VERSION).problem, Intake::Problem::NotAReplay);

  // A name is what the menu could have kept: the code page's characters, twelve at most.
  replay::Replay r = Parsed(golden);
  // One question mark replaces each character, not each byte: the two Japanese characters take six
  // bytes and give two marks, while stray bytes that aren't UTF-8 give one each. The third literal
  // is split because "abc" are hexadecimal digits and would otherwise join the \xfe escape.
  for (const auto& [given, kept] : std::vector<std::pair<std::string, std::string>>{
           {"Zoë\n<b>", "Zoë?<b>"},
           {"日本", "??"},
           {"\xff\xfe"
            "abc",
            "??abc"},
           {"Abcdefghijklmnop", "Abcdefghijkl"},
       }) {
    r.header.name = given;
    EXPECT_EQ(ReadIntake(testing::Rewrite(r), KORVALIN_VERSION).name, kept) << given;
  }
  // A folder name in the header is enough for ownLevels to be false; the digest is left as it was.
  r.header.levelsFolder = "/home/ann/sets/mine";
  EXPECT_FALSE(ReadIntake(testing::Rewrite(r), KORVALIN_VERSION).ownLevels);
}

}  // namespace
}  // namespace korvalin::server
