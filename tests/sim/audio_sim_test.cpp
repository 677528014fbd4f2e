// The simulator plays music in virtual time and lists the media commands in its dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "sim_runner.h"

namespace korvalin {
namespace {

TEST(SimulatorAudio, APieceLoopsInVirtualTimeAndTheDumpListsWhatWasSent) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("korvalin-sim-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "musiques");
  std::filesystem::create_directories(dir / "sons");
  std::ofstream(dir / "musiques" / "intro.mp3") << "ID3";
  std::ofstream(dir / "sons" / "fin.wav") << "RIFF";
  {
    // The inner block destroys the simulator before the folder it was given is removed.
    SimRunner sim(dir, 1);
    sim.game.MusicOn = sim.game.SoundOn = true;
    // The loop below advances 300 × 10 = 3000 virtual ms, twice this length, so the piece runs out
    // during the test and has to be restarted.
    sim.media.defaultLengthMs = 1500;
    sim.game.PlayMusic("\\musiques\\intro.mp3");
    sim.game.PlayWav("fin.wav");
    sim.game.PlayWav("abandon.wav");  // not in the folder: silent
    for (int i = 0; i < 300; ++i) {
      sim.clock.Advance(10);
      sim.game.RunTimers();
    }
    std::ostringstream out, err;
    EXPECT_EQ(sim.Execute("dump", 1, out, err), -1) << err.str();
    const std::string dump = out.str();
    // The pattern has no closing quote because the open command goes on after the path.
    EXPECT_NE(dump.find("\"open " + (dir / "musiques" / "intro.mp3").string()), std::string::npos);
    EXPECT_NE(dump.find("\"seek sequence to start\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"file\":\"fin.wav\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("abandon.wav"), std::string::npos);
    // Played once, the piece would have ended at 1500 ms; still sounding at 3000 ms, it must have
    // looped.
    EXPECT_TRUE(sim.media.IsSounding());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvalin
