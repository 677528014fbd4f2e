/*
 * Runs the start menu through two separate simulator sessions on the same program folder, so that
 * config.txt alone can carry the player's name from the first to the second. Each session takes a
 * text script, and the state it dumps is searched for fragments of JSON.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim_runner.h"
#include "support/temp_pack.h"

namespace korvalin {
namespace {

// Runs a script in the simulator on the folder and returns its output.
std::string RunScript(const std::filesystem::path& dir, const std::string& script) {
  SimRunner sim(dir, 1);
  std::istringstream in(script);
  std::ostringstream out, err;
  EXPECT_EQ(sim.Run(in, out, err), 0) << err.str();
  return out.str();
}

void ExpectHas(const std::string& dump, const std::string& part) {
  EXPECT_NE(dump.find(part), std::string::npos) << part << "\nin " << dump;
}

TEST(MenuStart, TheNameTypedOnTheFirstRunGreetsThePlayerOnTheNext) {
  testing::TempPack pack(KORVALIN_PROGRAM_DIR);

  // The second space belongs to the name, which keeps it in the menu, in the game and in the file.
  std::string dump = RunScript(pack.dir(), "start  Zoé Dupont\ndump\n");
  ExpectHas(dump, R"("Menu":{"Name":" Zoé Dupont","Prompt":"Entrez votre nom","PlayEnabled":true,)"
                  R"("GameStarted":true})");
  ExpectHas(dump, R"("EnteredName":" Zoé Dupont","PlayerName":" Zoé Dupont")");
  ExpectHas(dump, R"("Menu.Timer1":false,"Menu.Timer2":false)");
  ExpectHas(dump, R"("Lives":5,)");
  ExpectHas(dump, R"("SoundOn":true,"MusicOn":true)");
  // The name is UTF-8 in the script and the dump, but the file holds é as the single byte E9 and
  // ends the line with CR LF.
  EXPECT_EQ(pack.Read("config.txt"), " Zo\xe9 Dupont\r\n");

  dump = RunScript(pack.dir(), "start\ndump\n");
  ExpectHas(dump, R"("Menu":{"Name":" Zoé Dupont","Prompt":"Bon jeu","PlayEnabled":true,)");
  ExpectHas(dump, R"("PlayerName":" Zoé Dupont")");
  EXPECT_EQ(pack.Read("config.txt"), " Zo\xe9 Dupont\r\n");
}

}  // namespace
}  // namespace korvalin
