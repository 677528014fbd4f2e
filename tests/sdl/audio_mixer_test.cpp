// The effect channels and the music commands on SDL's real mixer, with the disk audio driver
// writing what would be heard to a file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_audio.h"

namespace korvalin {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KORVALIN_FIXTURES) / "audio";

class Mixer : public ::testing::Test {
 protected:
  Mixer() {
    dir = std::filesystem::temp_directory_path() /
          ("korvalin-mixer-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    output = dir / "heard.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    mixer = std::make_unique<SdlMixer>();
    sound = std::make_unique<SdlSound>(*mixer);
    media = std::make_unique<SdlMedia>(*mixer);
  }
  ~Mixer() override {
    Close();
    std::filesystem::remove_all(dir);
  }

  // Closes the device, so that everything mixed so far is in the output file.
  void Close() {
    media.reset();
    sound.reset();
    mixer.reset();
  }
  // The loudest sample written to the output, which must be 16-bit.
  int Peak() const {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      std::int16_t s = 0;
      std::memcpy(&s, &bytes[i], 2);
      peak = std::max(peak, std::abs(int{s}));
    }
    return peak;
  }
  // The length in bytes a file has once it is converted for the device.
  static std::uint32_t MixedLength(const std::string& name) {
    Mix_Chunk* c = Mix_LoadWAV((kFixtures / name).c_str());
    const std::uint32_t n = c != nullptr ? c->alen : 0;
    if (c != nullptr) Mix_FreeChunk(c);
    return n;
  }
  static std::uint32_t ChunkLength(int channel) {
    Mix_Chunk* c = Mix_GetChunk(channel);
    return c != nullptr ? c->alen : 0;
  }
  std::string Fixture(const std::string& name) const { return (kFixtures / name).string(); }
  std::string Damaged() const {
    const auto p = dir / "damaged.wav";
    std::ofstream(p) << "RIFF\x10\x00\x00\x00WAVEnot really a sound";
    return p.string();
  }
  void ExpectSixteenBitOutput() const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
    // The music's own rate, so that it plays without resampling.
    EXPECT_EQ(freq, SdlMixer::kRate);
    EXPECT_EQ(channels, 2);
  }

  std::filesystem::path dir, output;
  std::unique_ptr<SdlMixer> mixer;
  std::unique_ptr<SdlSound> sound;
  std::unique_ptr<SdlMedia> media;
};

TEST_F(Mixer, EffectsOnBothChannelsSoundTogetherAndReachTheOutput) {
  sound->Open();
  ExpectSixteenBitOutput();
  ASSERT_TRUE(sound->PlayFile(Fixture("beep.wav")));
  ASSERT_TRUE(sound->LoadBuffer(Fixture("blip.wav")));
  sound->PlayBuffer();
  EXPECT_EQ(Mix_Playing(SdlMixer::kFileChannel), 1);
  EXPECT_EQ(Mix_Playing(SdlMixer::kBufferChannel), 1);
  // Converted once to the device's rate, an effect lasts as long as its file says (it plays
  // at its own pitch): beep.wav is 1654 frames of mono at 11025 Hz.
  const double seconds = MixedLength("beep.wav") / 4.0 / SdlMixer::kRate;
  EXPECT_NEAR(seconds, 1654.0 / 11025.0, 0.002);
  SDL_Delay(300);
  Close();
  EXPECT_GT(Peak(), 5000);
}

TEST_F(Mixer, TheNewestSoundOnAChannelCutsOffTheOlderAndADamagedFileChangesNothing) {
  sound->Open();
  const std::uint32_t beep = MixedLength("beep.wav"), blip = MixedLength("blip.wav");
  ASSERT_NE(beep, blip);
  ASSERT_TRUE(sound->LoadBuffer(Fixture("blip.wav")));
  sound->PlayBuffer();
  ASSERT_TRUE(sound->LoadBuffer(Fixture("beep.wav")));
  sound->PlayBuffer();
  sound->PlayFile(Fixture("blip.wav"));
  sound->PlayFile(Fixture("beep.wav"));
  for (int channel : {SdlMixer::kFileChannel, SdlMixer::kBufferChannel}) {
    EXPECT_EQ(ChunkLength(channel), beep) << channel;
    EXPECT_EQ(Mix_Playing(channel), 1) << channel;
  }
  // A file that exists but is not a sound: the older sound plays on.
  EXPECT_FALSE(sound->LoadBuffer(Damaged()));
  EXPECT_FALSE(sound->PlayFile(Damaged()));
  for (int channel : {SdlMixer::kFileChannel, SdlMixer::kBufferChannel}) {
    EXPECT_EQ(ChunkLength(channel), beep) << channel;
    EXPECT_EQ(Mix_Playing(channel), 1) << channel;
  }
}

TEST_F(Mixer, AnMp3PieceReachesTheOutputAndTheWatchdogCommandsRestartIt) {
  // A folder with a blank in its name: the open command takes the path as it comes.
  std::filesystem::create_directories(dir / "mes musiques");
  const auto piece = dir / "mes musiques" / "intro.mp3";
  std::filesystem::copy_file(kFixtures / "tune.mp3", piece);
  EXPECT_EQ(media->Send("open " + piece.string() + " alias sequence"), "");
  EXPECT_EQ(media->Send("Window sequence handle 1"), "");
  EXPECT_EQ(media->Send("status sequence position"), "0");
  media->Send("play sequence");
  ASSERT_EQ(Mix_PlayingMusic(), 1);
  // The position moves while the piece plays and stays put once it has ended. It moves by
  // whole decoded blocks (this mono 22.05 kHz piece, doubled for the device, by 186 ms): the
  // questions come a little further apart than that, the game's come a second apart.
  std::vector<long> seen;
  for (int i = 0; i < 20 && (seen.size() < 2 || seen.back() != seen[seen.size() - 2]); ++i) {
    SDL_Delay(250);
    seen.push_back(std::stol(media->Send("status sequence position")));
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_GT(seen[1], seen[0]);
  EXPECT_EQ(seen.back(), seen[seen.size() - 2]) << "the piece never ended";
  EXPECT_GE(seen.back(), 500);
  // Playing on from the end plays nothing; from the start it plays again.
  media->Send("play sequence");
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  media->Send("seek sequence to start");
  media->Send("play sequence");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_LT(std::stol(media->Send("status sequence position")), seen.back());
  media->Send("close sequence");
  EXPECT_EQ(media->Send("status sequence position"), "") << "nothing open";
  Close();
  EXPECT_GT(Peak(), 5000);
}

TEST_F(Mixer, ClosingStopsThePieceAndFilesThatCannotPlayStaySilent) {
  const std::string tune = Fixture("tune.mp3");
  media->Send("open " + tune + " alias sequence");
  media->Send("play sequence");
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  media->Send("close sequence");
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  for (const std::string& bad : {Damaged(), (dir / "missing.ogg").string()}) {
    media->Send("open " + bad + " alias sequence");
    media->Send("play sequence");
    EXPECT_EQ(Mix_PlayingMusic(), 0) << bad;
    EXPECT_EQ(media->Send("status sequence position"), "") << bad;
  }
}

TEST_F(Mixer, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  sound->Open();
  EXPECT_FALSE(sound->PlayFile(Fixture("beep.wav")));
  EXPECT_FALSE(sound->LoadBuffer(Fixture("beep.wav")));
  sound->PlayBuffer();
  media->Send("open " + Fixture("tune.mp3") + " alias sequence");
  media->Send("play sequence");
  EXPECT_EQ(media->Send("status sequence position"), "");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
}

}  // namespace
}  // namespace korvalin
