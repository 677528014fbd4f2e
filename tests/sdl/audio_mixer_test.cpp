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
  // The samples written to the output, without the silence before and after the sound.
  std::vector<std::int16_t> Heard() const {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    auto nonzero = [](std::int16_t v) { return v != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), nonzero);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), nonzero).base();
    return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>{};
  }
  // The piece sounds, streamed by the mixer or by the game, or from memory.
  bool Sounding() const {
    return Mix_PlayingMusic() != 0 || Mix_Playing(SdlMixer::kMusicChannel) != 0 ||
           (media != nullptr && media->Sounding());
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

// Sounds are kept converted between plays: a file changed on disk plays as it now is, one
// gone or damaged since plays nothing new, and a long game's many sounds stay within bounds.
TEST_F(Mixer, AFileSoundPlaysAsTheFileNowIsThoughKeptBetweenPlays) {
  sound->Open();
  const std::uint32_t beep = MixedLength("beep.wav"), blip = MixedLength("blip.wav");
  const auto hit = dir / "hit.wav";
  std::filesystem::copy_file(Fixture("beep.wav"), hit);
  ASSERT_TRUE(sound->PlayFile(hit.string()));
  ASSERT_TRUE(sound->PlayFile(hit.string()));
  EXPECT_EQ(ChunkLength(SdlMixer::kFileChannel), beep);
  // Replaced by another sound: in place, and by a new file under the same name.
  std::filesystem::copy_file(Fixture("blip.wav"), hit,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(sound->PlayFile(hit.string()));
  EXPECT_EQ(ChunkLength(SdlMixer::kFileChannel), blip);
  std::filesystem::remove(hit);
  std::filesystem::copy_file(Fixture("beep.wav"), hit);
  ASSERT_TRUE(sound->PlayFile(hit.string()));
  EXPECT_EQ(ChunkLength(SdlMixer::kFileChannel), beep);
  // Damaged, then gone: nothing new plays, the older sound plays on.
  std::ofstream(hit, std::ios::trunc) << "RIFF\x10\x00\x00\x00WAVEnot really a sound";
  EXPECT_FALSE(sound->PlayFile(hit.string()));
  std::filesystem::remove(hit);
  EXPECT_FALSE(sound->PlayFile(hit.string()));
  EXPECT_EQ(ChunkLength(SdlMixer::kFileChannel), beep);
  EXPECT_EQ(Mix_Playing(SdlMixer::kFileChannel), 1);
  // Many different files, each played once: the last still plays whole.
  for (int i = 0; i < 200; ++i) {
    const auto each = dir / ("each" + std::to_string(i) + ".wav");
    std::filesystem::copy_file(Fixture(i % 2 == 0 ? "beep.wav" : "blip.wav"), each);
    ASSERT_TRUE(sound->PlayFile(each.string())) << i;
  }
  EXPECT_EQ(ChunkLength(SdlMixer::kFileChannel), blip);
  EXPECT_EQ(Mix_Playing(SdlMixer::kFileChannel), 1);
}

TEST_F(Mixer, APieceReachesTheOutputAndTheWatchdogCommandsRestartIt) {
  // An MP3 streamed, then decoded ahead (as the menu's intro); an Ogg Vorbis piece in the
  // device's format (as the levels' pieces), which the game streams itself, and one in mono
  // at 22.05 kHz, which the mixer streams. A folder with a blank in its name: the open
  // command takes the path as it comes.
  std::filesystem::create_directories(dir / "mes musiques");
  const struct {
    const char* file;
    bool inMemory;
  } cases[] = {
      {"tune.mp3", false}, {"tune.mp3", true}, {"tune.ogg", false}, {"tune-mono.ogg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.inMemory ? " decoded ahead" : " streamed"));
    const bool inMemory = c.inMemory;
    const auto piece = dir / "mes musiques" / c.file;
    std::filesystem::copy_file(kFixtures / c.file, piece,
                               std::filesystem::copy_options::overwrite_existing);
    media->KeepInMemory(inMemory);
    EXPECT_EQ(media->Send("open " + piece.string() + " alias sequence"), "");
    EXPECT_EQ(media->Send("Window sequence handle 1"), "");
    EXPECT_EQ(media->Send("status sequence position"), "0");
    media->Send("play sequence");
    ASSERT_TRUE(Sounding());
    EXPECT_EQ(media->FromMemory(), inMemory);
    // The position moves while the piece plays and stays put once it has ended. It moves by
    // whole decoded blocks (the mono 22.05 kHz MP3, doubled for the device, by 186 ms): the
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
    if (std::string(c.file) == "tune.ogg") {
      EXPECT_EQ(seen.back(), 1500) << "its length";
    }
    // Playing on from the end plays nothing; from the start it plays again.
    media->Send("play sequence");
    EXPECT_FALSE(Sounding());
    media->Send("seek sequence to start");
    EXPECT_EQ(media->Send("status sequence position"), "0");
    media->Send("play sequence");
    EXPECT_TRUE(Sounding());
    EXPECT_LT(std::stol(media->Send("status sequence position")), seen.back());
    media->Send("close sequence");
    EXPECT_FALSE(Sounding());
    EXPECT_EQ(media->Send("status sequence position"), "") << "nothing open";
  }
  Close();
  EXPECT_GT(Peak(), 5000);
}

TEST_F(Mixer, APieceDecodedAheadSoundsAsStreamedAndGoesOnStreamedWhenMemoryIsLetGo) {
  // The same tune streamed, from memory, and from memory let go of while it plays.
  auto hear = [&](bool inMemory, bool letGo) {
    Close();
    mixer = std::make_unique<SdlMixer>();
    sound = std::make_unique<SdlSound>(*mixer);
    media = std::make_unique<SdlMedia>(*mixer);
    media->KeepInMemory(inMemory);
    media->Send("open " + Fixture("tune.mp3") + " alias sequence");
    media->Send("play sequence");
    EXPECT_EQ(media->FromMemory(), inMemory);
    SDL_Delay(300);
    const long before = std::stol(media->Send("status sequence position"));
    if (letGo) {
      media->KeepInMemory(false);
      EXPECT_FALSE(media->FromMemory());
      EXPECT_TRUE(Sounding());
      EXPECT_GE(std::stol(media->Send("status sequence position")), before);
    }
    for (int i = 0; i < 40 && Sounding(); ++i) SDL_Delay(100);
    EXPECT_GT(std::stol(media->Send("status sequence position")), before);
    Close();
    return Heard();
  };
  const std::vector<std::int16_t> streamed = hear(false, false);
  ASSERT_GT(streamed.size(), 44100u);
  EXPECT_TRUE(hear(true, false) == streamed) << "not the same samples";
  // Let go of: it goes on where it stood, give or take a decoded block.
  const std::vector<std::int16_t> moved = hear(true, true);
  EXPECT_NEAR(static_cast<double>(moved.size()), static_cast<double>(streamed.size()), 2 * 4096.0);
  const std::size_t start = 44100 / 5 * 2;  // the first 200 ms, from memory
  ASSERT_GT(moved.size(), start);
  EXPECT_TRUE(std::equal(moved.begin(), moved.begin() + start, streamed.begin()));
}

TEST_F(Mixer, AnOggPieceTheGameStreamsSoundsSampleForSampleAsDecodedWhole) {
  // 1.5 s: longer than one decoded burst, so that the second one must follow on exactly.
  media->Send("open " + Fixture("tune.ogg") + " alias sequence");
  media->Send("play sequence");
  ASSERT_TRUE(media->Sounding());
  ASSERT_EQ(Mix_PlayingMusic(), 0) << "not the game's own stream";
  Mix_Chunk* whole = Mix_LoadWAV(Fixture("tune.ogg").c_str());
  ASSERT_NE(whole, nullptr);
  std::vector<std::int16_t> expected(whole->alen / 2);
  std::memcpy(expected.data(), whole->abuf, expected.size() * 2);
  Mix_FreeChunk(whole);
  for (int i = 0; i < 40 && media->Sounding(); ++i) SDL_Delay(100);
  EXPECT_FALSE(media->Sounding()) << "it never ended";
  Close();
  auto nonzero = [](std::int16_t v) { return v != 0; };
  expected.erase(expected.begin(), std::find_if(expected.begin(), expected.end(), nonzero));
  expected.erase(std::find_if(expected.rbegin(), expected.rend(), nonzero).base(), expected.end());
  ASSERT_GT(expected.size(), 44100u * 2);
  const std::vector<std::int16_t> heard = Heard();
  EXPECT_EQ(heard.size(), expected.size());
  EXPECT_TRUE(heard == expected) << "not the same samples";
}

TEST_F(Mixer, ClosingStopsThePieceAndFilesThatCannotPlayStaySilent) {
  const std::string tune = Fixture("tune.mp3");
  media->Send("open " + tune + " alias sequence");
  media->Send("play sequence");
  EXPECT_TRUE(Sounding());
  media->Send("close sequence");
  EXPECT_FALSE(Sounding());
  const auto notVorbis = dir / "damaged.ogg";
  std::ofstream(notVorbis) << "OggS\x00\x02not really a piece";
  for (const std::string& bad : {Damaged(), (dir / "missing.ogg").string(), notVorbis.string()}) {
    media->Send("open " + bad + " alias sequence");
    media->Send("play sequence");
    EXPECT_FALSE(Sounding()) << bad;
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
  EXPECT_NE(err.find("aucun périphérique de son"), std::string::npos) << err;
}

}  // namespace
}  // namespace korvalin
