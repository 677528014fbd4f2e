// The two effect channels: SoundOn, missing and damaged files, what each channel hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "platform/headless/headless_game.h"
#include "shell/game.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

// A sound device that keeps, for each channel, the sound it is playing now: a new sound on a
// channel replaces the one before, and loading a new buffer silences the old one.
class ChannelSound final : public SoundOut {
 public:
  bool PlayFile(const std::string& path) override {
    if (IsDamaged(path)) return false;
    fileChannel = path;
    return true;
  }
  bool LoadBuffer(const std::string& path) override {
    if (IsDamaged(path)) return false;
    loaded = path;
    bufferChannel.clear();
    return true;
  }
  void PlayBuffer() override {
    bufferChannel = loaded;
    ++bufferPlays;
  }

  std::set<std::string> damaged;  // file names that cannot be decoded
  std::string fileChannel, bufferChannel, loaded;
  int bufferPlays = 0;

 private:
  bool IsDamaged(const std::string& path) const {
    return damaged.count(std::filesystem::path(path).filename().string()) != 0;
  }
};

class SoundEffects : public ::testing::Test {
 protected:
  SoundEffects() {
    folder = std::filesystem::temp_directory_path() /
             ("korvalin-sound-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    // The sounds folder with its files in mixed letter case, as old packs have them.
    for (const char* name : {"Sons/dur.wav", "Sons/PALETTE.WAV", "Sons/super.wav", "Sons/bonus.wav",
                             "Sons/broken.wav", "outside.wav"}) {
      std::filesystem::create_directories((folder / name).parent_path());
      std::ofstream(folder / name) << "RIFF";
    }
    game.AppPath = folder;
    game.SoundOn = true;
  }
  ~SoundEffects() override { std::filesystem::remove_all(folder); }

  // A buffer-channel effect as the game's callers ask for it.
  void Buffer(const std::string& gameName) {
    game.LoadSoundBuffer(folder.string() + gameName);
    game.PlaySoundBuffer();
  }
  std::vector<std::string> Log() {
    std::vector<std::string> out;
    for (const auto& e : game.soundLog)
      out.push_back((e.bufferChannel ? "buffer " : "file ") + e.file);
    game.soundLog.clear();
    return out;
  }

  std::filesystem::path folder;
  ChannelSound sound;
  HeadlessGame headless{1, {.sound = &sound}};
  Game& game = headless.game;
};

TEST_F(SoundEffects, EachChannelFindsItsFileInTheSoundsFolderInAnyLetterCase) {
  game.PlayWav("DUR.WAV");
  EXPECT_EQ(sound.fileChannel, (folder / "Sons/dur.wav").string());
  // The buffer channel's callers join the folder and the game name as text, or as a path.
  game.LoadSoundBuffer(folder.string() + "\\sons\\SUPER.wav");
  game.PlaySoundBuffer();
  EXPECT_EQ(sound.bufferChannel, (folder / "Sons/super.wav").string());
  game.LoadSoundBuffer(folder / "sons" / "bonus.wav");
  game.PlaySoundBuffer();
  EXPECT_EQ(sound.bufferChannel, (folder / "Sons/bonus.wav").string());
  EXPECT_EQ(Log(), (std::vector<std::string>{"file DUR.WAV", "buffer \\sons\\SUPER.wav",
                                             "buffer \\sons\\bonus.wav"}));
}

TEST_F(SoundEffects, ABrickHitAndACatchInOnePassAreBothHeard) {
  game.PlayWav("DUR.WAV");
  Buffer("\\sons\\bonus.wav");
  EXPECT_EQ(sound.fileChannel, (folder / "Sons/dur.wav").string());
  EXPECT_EQ(sound.bufferChannel, (folder / "Sons/bonus.wav").string());
}

TEST_F(SoundEffects, TwoCatchesInOnePassLeaveOnlyTheLaterBufferSounding) {
  Buffer("\\sons\\super.wav");
  Buffer("\\sons\\bonus.wav");
  EXPECT_EQ(sound.bufferChannel, (folder / "Sons/bonus.wav").string());
  EXPECT_EQ(sound.fileChannel, "");
}

TEST_F(SoundEffects, SoundOffSilencesBothChannelsUntilItIsOnAgain) {
  game.SoundOn = false;
  game.PlayWav("DUR.WAV");
  Buffer("\\sons\\super.wav");
  EXPECT_EQ(sound.fileChannel, "");
  EXPECT_EQ(sound.bufferChannel, "");
  EXPECT_EQ(sound.loaded, "") << "nothing is even read while sound is off";
  EXPECT_TRUE(Log().empty());
  game.SoundOn = true;
  Buffer("\\sons\\super.wav");
  game.PlayWav("PALETTE.WAV");
  EXPECT_EQ(Log(), (std::vector<std::string>{"buffer \\sons\\super.wav", "file PALETTE.WAV"}));
}

TEST_F(SoundEffects, AMissingBufferFileDoesNotReplayTheOneBefore) {
  // The very first buffer sound of a run with its file missing: nothing, and no failure.
  Buffer("\\sons\\vie.wav");
  EXPECT_EQ(sound.bufferPlays, 0);
  Buffer("\\sons\\super.wav");
  Buffer("\\sons\\vie.wav");
  EXPECT_EQ(sound.bufferPlays, 1);
  EXPECT_EQ(sound.bufferChannel, (folder / "Sons/super.wav").string()) << "it plays on";
  EXPECT_EQ(Log(), (std::vector<std::string>{"buffer \\sons\\super.wav"}));
}

TEST_F(SoundEffects, FilesThatCannotBePlayedOrLieOutsideTheFolderAreSilent) {
  sound.damaged = {"broken.wav"};
  Buffer("\\sons\\super.wav");
  game.PlayWav("DUR.WAV");
  struct Case {
    const char* what;
    std::function<void()> play;
  };
  const Case cases[] = {
      {"missing file", [&] { game.PlayWav("PERDUE.WAV"); }},
      {"damaged file", [&] { game.PlayWav("broken.wav"); }},
      {"name leaving the folder", [&] { game.PlayWav("..\\outside.wav"); }},
      {"damaged buffer", [&] { Buffer("\\sons\\broken.wav"); }},
      {"buffer leaving the folder", [&] { Buffer("\\sons\\..\\outside.wav"); }},
  };
  game.soundLog.clear();
  for (const Case& c : cases) {
    c.play();
    EXPECT_EQ(sound.fileChannel, (folder / "Sons/dur.wav").string()) << c.what;
    EXPECT_EQ(sound.bufferChannel, (folder / "Sons/super.wav").string()) << c.what;
    EXPECT_EQ(sound.bufferPlays, 1) << c.what;
    EXPECT_TRUE(Log().empty()) << c.what;
  }
}

}  // namespace
}  // namespace korvalin

namespace korvalin {
namespace {

// Tests of the other rules run without a program folder: what would sound is still recorded.
TEST(SoundInTestGames, EveryEffectAndPieceCountsAsPresent) {
  testing::TestGame tg;
  tg.StartValues();
  Game& g = tg.game;
  g.PlayWav("DUR.WAV");
  g.LoadSoundBuffer(g.GamePath("\\sons\\vie.wav"));
  g.PlaySoundBuffer();
  EXPECT_EQ(tg.TakeSounds(), (std::vector<std::string>{"DUR.WAV", "\\sons\\vie.wav"}));
  g.PlayMusic("\\musiques\\niv1.ogg");
  ASSERT_EQ(g.musicLog.size(), 4u);
  EXPECT_EQ(g.musicLog[1],
            "open " + g.GamePath("\\musiques\\niv1.ogg").string() + " alias sequence");
}

}  // namespace
}  // namespace korvalin
