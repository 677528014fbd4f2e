// The line the game-over screen shows under the table after an online game, in French as it
// always read and in English from the built catalogue, the rank where each language puts it.
#include <gtest/gtest.h>

#include <optional>

#include "core/tr.h"
#include "data/language.h"
#include "online/game_post.h"

namespace korvalin::online {
namespace {

TEST(VerdictLine, FrenchAsItWasAndEnglishWithItsRank) {
  std::string warning;
  const std::optional<Translations> english =
      LoadLanguage({"en"}, {KORVALIN_PROGRAM_DIR "/locale"}, warning);
  ASSERT_TRUE(english) << warning;
  const struct {
    Verdict v;
    const char *french, *inEnglish;
  } cases[] = {
      {{1, "verified", "", "default", 900, 1},
       "Partie vérifiée : 1re du classement mondial",
       "Game verified: #1 in the world table"},
      {{2, "verified", "", "default", 900, 23},
       "Partie vérifiée : 23e du classement mondial",
       "Game verified: #23 in the world table"},
      {{3, "verified", "", "default", 900, 0}, "Partie vérifiée", "Game verified"},
      {{4, "pending", "", "", 0, 0},
       "Partie envoyée, en attente de vérification",
       "Game sent, waiting to be verified"},
      {{5, "rejected", "", "", 0, 0},
       "Partie refusée par le serveur",
       "Game refused by the server"},
      {{6, "rejected", "score 12 \x01 expected 40", "", 0, 0},
       "Partie refusée : score 12   expected 40",
       "Game refused: score 12   expected 40"},
  };
  for (const auto& c : cases) {
    SetLanguage(nullptr);
    EXPECT_EQ(VerdictLine(c.v), c.french);
    SetLanguage(&*english);
    EXPECT_EQ(VerdictLine(c.v), c.inEnglish);
  }
  SetLanguage(nullptr);
}

}  // namespace
}  // namespace korvalin::online
