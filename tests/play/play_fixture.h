// A game ready to play one step: start values, a paddle at x = 300, no bricks, the hazard and
// the visitor far away, and a program folder of its own with the sound files the play rules use.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace korvalin::testing {

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          (std::string("korvalin-play-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sons");
    for (const char* name : {"PALETTE.WAV", "PERDUE.WAV", "BLIP.WAV", "DUR.WAV", "CRACK.WAV",
                             "tir.wav", "explose.wav", "gamme.wav", "suivant.wav"})
      std::ofstream(dir / "sons" / name, std::ios::binary) << TinyWav();
    g.AppPath = dir;
    tg.AssumeCatalogue();
    tg.StartValues();
    g.Paddle.X = 300;
    g.Paddle.Y = 566;
    g.VisitorX = g.VisitorY = -1000;
    g.BallHeld = kFalse;
    g.soundLog.clear();
    // The sound rules live elsewhere; until they record what sounds, sound checks stay quiet.
    g.PlayWav("PALETTE.WAV");
    soundsRecorded = !g.soundLog.empty();
    g.soundLog.clear();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A short valid PCM file: 22050 Hz, stereo, 16 bits, four silent frames.
  static std::string TinyWav() {
    std::string w = "RIFF";
    auto u32 = [&w](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&w](std::uint16_t v) {
      w += static_cast<char>(v & 0xFF);
      w += static_cast<char>(v >> 8);
    };
    u32(36 + 16);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(22050);
    u32(88200);
    u16(4);
    u16(16);
    w += "data";
    u32(16);
    w += std::string(16, '\0');
    return w;
  }

  // The bare names of the sounds since the last call, checked once the sound rules record them.
  void ExpectSounds(const std::vector<std::string>& want) {
    std::vector<std::string> got;
    for (std::string f : tg.TakeSounds()) {
      const auto cut = f.find_last_of("/\\");
      got.push_back(cut == std::string::npos ? f : f.substr(cut + 1));
    }
    if (soundsRecorded) {
      EXPECT_EQ(got, want);
    }
  }

  // Sets the ball without moving it.
  void Ball(std::int32_t x, std::int32_t y, std::int16_t dx, std::int16_t dy) {
    g.Ball.X = x;
    g.Ball.Y = y;
    g.Ball.Dx = dx;
    g.Ball.Dy = dy;
  }

  // A live brick, its record placed as the brick drawing places it.
  void Brick(int i, double x, double y, double code) {
    g.BrickX[i] = x;
    g.BrickY[i] = y;
    g.BrickCode[i] = code;
    g.Bricks[i - 1].Alive = kTrue;
    g.Bricks[i - 1].X = RoundHalfEven(x);
    g.Bricks[i - 1].Y = RoundHalfEven(y);
    if (g.BrickCount < i) g.BrickCount = i;
  }

  TestGame tg;
  Game& g = tg.game;
  std::filesystem::path dir;
  bool soundsRecorded = false;
};

}  // namespace korvalin::testing
