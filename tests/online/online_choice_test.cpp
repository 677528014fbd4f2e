// Online play is off until the player turns it on: for good in the settings, or for one run.
#include "online/online_choice.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace korvalin::online {
namespace {

using korvalin::testing::TempDir;

TEST(OnlineChoice, OffUntilTurnedOnAndOneRunOverridesTheSetting) {
  TempDir dir;
  Settings settings = Settings::Load(dir.path() / "settings");
  std::string why;
  EXPECT_FALSE(ChosenServer(std::nullopt, settings, why)) << "off by default";
  // No reason is given when the player has simply not chosen a server; a bad address does give
  // one, as the next test shows.
  EXPECT_TRUE(why.empty());

  std::string said;
  ASSERT_TRUE(KeepServerChoice("http://127.0.0.1:8080/", settings, said)) << said;
  EXPECT_NE(said.find("http://127.0.0.1:8080"), std::string::npos) << said;
  // Loaded again from the file, so the choice is known to be on disk. The slash typed at the end
  // is gone.
  const Settings reread = Settings::Load(dir.path() / "settings");
  EXPECT_EQ(ChosenServer(std::nullopt, reread, why), "http://127.0.0.1:8080");
  // The first argument is the choice for this run and goes before the kept one, which stays as it
  // was.
  EXPECT_FALSE(ChosenServer("off", reread, why)) << "--server off for one run";
  EXPECT_EQ(ChosenServer("https://k.example", reread, why), "https://k.example");

  EXPECT_FALSE(KeepServerChoice("korvalin.example", settings, said));
  EXPECT_EQ(Settings::Load(dir.path() / "settings").Get(kServerSetting), "http://127.0.0.1:8080")
      << "a bad address changes nothing";
  ASSERT_TRUE(KeepServerChoice("off", settings, said)) << said;
  EXPECT_FALSE(ChosenServer(std::nullopt, Settings::Load(dir.path() / "settings"), why));
}

TEST(OnlineChoice, ABadKeptAddressMeansOfflineWithTheFileNamed) {
  TempDir dir;
  Settings settings = Settings::Load(dir.path() / "settings");
  // Set directly, since KeepServerChoice would refuse this address. It must then not be used, and
  // the reason names the settings file so the player can find it.
  settings.Set(kServerSetting, "gopher://old.example");
  std::string why;
  EXPECT_FALSE(ChosenServer(std::nullopt, settings, why));
  EXPECT_NE(why.find((dir.path() / "settings").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace korvalin::online
