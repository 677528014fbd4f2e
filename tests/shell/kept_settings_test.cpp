/*
 * Checks that the switches a player flips are kept in a settings file and used at the next start.
 * ReadSwitches turns loaded settings into switches, and SwitchKeeper writes changes back when
 * Observe sees them, returning an error text or an empty string. The last test follows kept
 * switches into the menu and the start step.
 */
#include "shell/kept_settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_game.h"

namespace korvalin {
namespace {

TEST(KeptSettings, SwitchesAreReadWithTheGamesDefaultsForAnythingMissingOrUnknown) {
  testing::TempDir dir;
  const auto file = dir.path() / "settings";
  // The file doesn't exist yet; loading it still works and gives the defaults.
  EXPECT_EQ(ReadSwitches(Settings::Load(file)), PlayerSwitches{});
  dir.Write("settings", "sound=0\nmusic=off\ncontrol=keyboard\nfps=0\nfullscreen=0\n");
  // In order: sound, music, keyboard, frame rate, full screen. Both "0" and "off" count as off.
  EXPECT_EQ(ReadSwitches(Settings::Load(file)), (PlayerSwitches{false, false, true, false, false}));
  dir.Write("settings", "sound=maybe\ncontrol=joystick\nlevel_set=mine\n");
  EXPECT_EQ(ReadSwitches(Settings::Load(file)), PlayerSwitches{});
}

TEST(KeptSettings, TheKeeperWritesWhatThePlayerSwitchedAndNothingElse) {
  testing::TempDir dir;
  const auto file = dir.path() / "korvalin" / "settings";
  Settings settings = Settings::Load(file);
  testing::TestGame tg;
  Game& g = tg.game;
  tg.StartValues();
  g.SoundOn = g.MusicOn = true;
  SwitchKeeper keeper(settings);
  // Before the window shows, and at its first showing (a run with --windowed): nothing kept.
  EXPECT_EQ(keeper.Observe(g, std::nullopt), "");
  EXPECT_EQ(keeper.Observe(g, false), "");
  EXPECT_FALSE(std::filesystem::exists(file));

  g.OnKeyDown(vk::F5);  // music off
  g.OnKeyDown(vk::F3);  // the keyboard steers
  EXPECT_EQ(keeper.Observe(g, false), "");
  // Just the two switches that changed are written, and the missing folder is created. The
  // window's state is left out, since its first showing was not a change.
  EXPECT_EQ(dir.Read("korvalin/settings"),
            "# Korvalin's settings, rewritten by the game when one changes.\n"
            "control=keyboard\nmusic=0\n");
  EXPECT_EQ(keeper.Observe(g, true), "");          // Alt+Enter
  EXPECT_EQ(keeper.Observe(g, std::nullopt), "");  // the window released: no change
  g.OnKeyDown(vk::F10);
  g.OnKeyDown(vk::F4);
  EXPECT_EQ(keeper.Observe(g, true), "");
  EXPECT_EQ(ReadSwitches(Settings::Load(file)), (PlayerSwitches{false, false, true, false, true}));
}

TEST(KeptSettings, AFailedWriteIsToldOnceAndTheGameKeepsItsSwitches) {
  testing::TempDir dir;
  // A plain file stands where the folder belongs, so the folder can't be made and the write fails.
  dir.Write("blocker", "a file where the settings folder should be");
  Settings settings = Settings::Load(dir.path() / "blocker" / "settings");
  testing::TestGame tg;
  Game& g = tg.game;
  tg.StartValues();
  SwitchKeeper keeper(settings);
  keeper.Observe(g, true);
  g.OnKeyDown(vk::F10);
  EXPECT_NE(keeper.Observe(g, true), "");
  g.OnKeyDown(vk::F10);
  // Another change, but the failure has been told already.
  EXPECT_EQ(keeper.Observe(g, true), "");
  EXPECT_EQ(g.ShowFps, kTrue);
}

TEST(KeptSettings, TheIntroAndTheStartStepBeginFromTheKeptSwitches) {
  testing::TempDir dir;
  // The intro file exists, so the silence checked below comes from the switch and not from a
  // missing file.
  dir.Write("musiques/intro.mp3", "not really music");
  testing::TestGame tg;
  Game& g = tg.game;
  g.AppPath = dir.path();
  g.startSwitches = {.sound = false, .music = false, .keyboard = true, .fps = false};
  g.MenuLoad();
  tg.clock.Advance(1);
  g.RunTimers();
  EXPECT_FALSE(g.SoundOn);
  EXPECT_FALSE(g.MusicOn);
  // A match at position 0 would be a command that opens music.
  for (const std::string& c : g.musicLog) EXPECT_EQ(c.rfind("open ", 0), std::string::npos);
  // The start step's own values; the empty folder then ends the run, which matters not here.
  ::testing::internal::CaptureStderr();
  try {
    g.StartStep();
  } catch (const ProgramEnd&) {
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.ControlMode, "Clavier");
  EXPECT_EQ(g.ShowFps, kFalse);
}

}  // namespace
}  // namespace korvalin
