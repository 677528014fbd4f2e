// The game's English texts fit where the French ones stand: each text drawn in a box of known
// width (the head-up row's cells between the frame's notches, the options page's two panels,
// the top-10 frame, the title plate, the menu window's buttons and labels) is measured in the
// game's own faces against the built English catalogue. A text drawn free on a picture may be
// no wider in English than in French.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/tr.h"
#include "core/types.h"
#include "data/language.h"
#include "display/soft_display.h"
#include "platform/headless/headless_game.h"
#include "platform/sdl/sdl_menu.h"
#include "platform/sdl/sdl_menu_layout.h"
#include "shell/game.h"
#include "shell/name_box.h"

namespace korvalin {
namespace {

struct Boxed {
  const char* french;
  std::string after;  // what the game draws after the text (a number), the same in both
  const char* face;
  std::int32_t x, right;  // where the text starts, and the box's inner right edge
};

// Measured on the game's pictures: the head-up row's notches (cadre3.bmp) at 181, 351, 511 and
// 684, its right border at 782; the options page's (options.bmp) left panel ends at 400, its
// right one at 700; the title plate at 508; the top-10 frame (hscore.bmp) at 600.
const Boxed kBoxed[] = {
    {"Balles : ", "5", "Verdana", 35, 179},
    {"Score : ", NumberText(9999999), "Verdana", 200, 349},
    {"Niveau : ", NumberText(99999), "Verdana", 370, 509},
    {"Options(F6)", "", "Verdana", 530, 682},
    {"FPS : ", "60", "Verdana", 705, 780},
    {"Korvalin v1.0 Préview", "", "Verdana", 320, 508},
    {"Korvalin v1.0 Préview", "", "Courier New", 320, 508},
    {"Options", "", "Verdana", 390, 700},
    {"F2   Mode Démo", "", "Verdana", 150, 398},
    {"F4   Effet Sonore On/Off", "", "Verdana", 150, 398},
    {"F5   Musique On/Off", "", "Verdana", 150, 398},
    {"F6   Options/Pause", "", "Verdana", 150, 398},
    {"F7   Recommencer", "", "Verdana", 150, 398},
    {"F10  Affichage des FPS On/Off", "", "Verdana", 150, 398},
    {"Esc  Quitter le Jeu", "", "Verdana", 150, 398},
    {"1 Balle en moins", "", "Verdana", 500, 698},
    {"Extra balle", "", "Verdana", 500, 698},
    {"Palette agrandie", "", "Verdana", 500, 698},
    {"Palette rétrécie", "", "Verdana", 500, 698},
    {"Balle collante", "", "Verdana", 500, 698},
    {"+  5000 points", "", "Verdana", 500, 698},
    {"-  500 points", "", "Verdana", 500, 698},
    {"- 1000 points", "", "Verdana", 500, 698},
    {"Perd une balle si touché", "", "Verdana", 500, 698},
    {"+ 2000 points", "", "Verdana", 500, 698},
    {"- 10000 points", "", "Verdana", 500, 698},
    {"+ 10000 points", "", "Verdana", 500, 698},
    {"Si touché avec la balle", "", "Verdana", 500, 698},
    {"Top 10", "", "Courier New", 390, 588},
    {"(Esc) pour continuer", "", "Courier New", 335, 600},
    // The replay viewer's note, left of the title plate.
    {"Replay ×{1}  pause", "", "Verdana", 35, 305},
};

// Drawn on a picture with no box of their own.
const char* const kFree[] = {"Chargement Niveau...", "Initialisation..."};

class GameTextWidth : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string warning;
    english_ = LoadLanguage({"en"}, {KORVALIN_PROGRAM_DIR "/locale"}, warning);
    ASSERT_TRUE(english_) << "no English catalogue in " KORVALIN_PROGRAM_DIR "/locale " << warning;
  }
  void TearDown() override { SetLanguage(nullptr); }

  std::string English(const char* french) const {
    const std::string english = english_->Find(std::string(french));
    EXPECT_NE(english_->texts.count(french), 0u) << "no English for \"" << french << "\"";
    return english;
  }

  std::optional<Translations> english_;
};

TEST_F(GameTextWidth, EveryBoxedTextHoldsItsEnglish) {
  SoftDisplay display;
  for (const Boxed& b : kBoxed) {
    const std::string french = Filled(b.french, {"8"}) + b.after;
    const std::string english = Filled(English(b.french), {"8"}) + b.after;
    const int room = b.right - b.x;
    ASSERT_GT(display.TextWidth(b.face, english), 0) << english;
    // The French fits as it always did: the box is measured right.
    EXPECT_LE(display.TextWidth(b.face, french), room) << "\"" << french << "\" in " << b.face;
    EXPECT_LE(display.TextWidth(b.face, english), room)
        << "\"" << english << "\" for \"" << french << "\" in " << b.face;
  }
  for (const char* french : kFree)
    EXPECT_LE(display.TextWidth("Verdana", English(french)), display.TextWidth("Verdana", french))
        << french;
}

TEST_F(GameTextWidth, TheTableLineKeepsItsColumnsAndTheOnlineLineItsLetters) {
  // The top-10 line is drawn in fixed-width letters: English as long as French.
  const std::string level = " ... Niveau ";
  EXPECT_EQ(English(level.c_str()).size(), level.size());
  // The online line holds 46 letters before it is cut; a rank of five digits is the longest.
  for (const char* french : {"Partie vérifiée : {1}re du classement mondial",
                             "Partie vérifiée : {1}e du classement mondial",
                             "Partie envoyée, en attente de vérification", "Partie déjà envoyée",
                             "Partie en cours d'envoi", "Partie refusée par le serveur",
                             "Serveur occupé : partie gardée, envoyée plus tard",
                             "Serveur injoignable : partie gardée, envoyée plus tard"}) {
    const std::u32string letters = DecodeUtf8(Filled(English(french), {"12345"}));
    EXPECT_LE(letters.size(), 46u) << french;
  }
}

TEST_F(GameTextWidth, TheMenuWindowsButtonsAndLabelsHoldTheirEnglish) {
  using namespace menu_layout;
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  HeadlessGame headless(1);
  auto menu = std::make_unique<SdlMenu>(headless.game);
  struct MenuText {
    const char* french;
    SdlMenu::Face face;
    int room;
  };
  // A button keeps its 3D edges and focus outline clear: 4 pixels each side.
  const MenuText texts[] = {
      {"Jouer", SdlMenu::kButtonFont, kJouer.w - 8},
      {"Quitter", SdlMenu::kButtonFont, kQuitter.w - 8},
      {"Entrez votre nom", SdlMenu::kPromptFont, kPrompt.w},
      {"Bon jeu", SdlMenu::kPromptFont, kPrompt.w},
      {"Décembre 2026", SdlMenu::kCreditFont, kCredit2.w},
      {"Logiciel libre — licence MIT", SdlMenu::kCreditFont, kCredit3.w},
      // The choice of levels between its arrows (21 wide, 4 apart), with the game's own set.
      {"Niveaux : ", SdlMenu::kBoxFont,
       313 - 2 * 25 - menu->TextWidth(SdlMenu::kBoxFont, "Korvalin")},
  };
  for (const MenuText& t : texts) {
    // The prompt's French runs two pixels past its label, as it always has: that is its bound.
    const int french = menu->TextWidth(t.face, t.french);
    ASSERT_GT(french, 0) << t.french;
    EXPECT_LE(menu->TextWidth(t.face, English(t.french)), std::max(t.room, french))
        << English(t.french);
  }
}

}  // namespace
}  // namespace korvalin
