// The checker's findings in both languages: every kind of finding, met in a faulty level, says
// its French text, the game's own, and the build's English catalogue gives its English.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/level_check.h"
#include "data/level_parse.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// "ciel.bmp", music and the bricks given as x, y, code triples.
std::string Level(const std::vector<std::string>& bricks,
                  const std::string& background = "ciel.bmp",
                  const std::string& music = "musiques\\air.ogg") {
  std::string text = background + "\r\n" + music + "\r\n";
  for (const auto& b : bricks) text += b + "\r\n";
  return text;
}

// Words that would give away an English text in the editor.
bool LooksEnglish(const std::string& text) {
  // A plain search that minds capitals and spaces: "brick " and "music " with their space do not
  // match "brique" or "musique", and " is " has to stand as a word of its own.
  for (const char* word : {"the ", "brick ", " line", "cannot", "not found", "out of range",
                           "missing", "never", "warning", "music ", "picture", " is "})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

// Each case writes one level, has it checked, and looks for one finding by its whole English text.
// The French text and the flag for stopping the game are then compared on that same finding, so a
// right text on the wrong finding does not pass.
TEST(FrenchFindings, EveryKindOfFindingHasItsFrenchText) {
  // Pictures and music shared by all the cases. geant.bmp is larger than 800 × 600 and casse.bmp
  // has the name of a picture but not the content. nuit.BMP and absente.ogg must stay out of this
  // folder, as two cases need them missing.
  testing::TempDir dir;
  dir.Write("fonds/ciel.bmp", SolidBmp(8, 8, 0));
  dir.Write("fonds/geant.bmp", SolidBmp(1024, 768, 0));
  dir.Write("fonds/casse.bmp", "BM not a picture");
  dir.Write("musiques/air.ogg", "OggS");
  // The findings about missing files quote this folder, so the expected texts are put together at
  // run time.
  const std::string where = dir.path().string();
  // The ending shared by most French texts of findings that stop the game. In the table below the
  // name means this string; the field of the same name in Case is a separate bool.
  const std::string stops = " : le jeu s'arrêterait ici";
  struct Case {
    const char* what;
    std::string name;  // the level file, under the folder
    // An empty message means that no message file is written. Otherwise it holds x, y and letter,
    // one to a line, for a brick; the case of the short file gives these for the first of two
    // letter bricks, so the finding names the x line of brick 2.
    std::string level, message;
    // Compared with ==, so a change of one space or quotation mark in a finding's text has to be
    // made here too.
    std::string en, fr;  // one finding's texts, whole
    // A row that leaves this out still checks the flag: its finding must then not be marked as
    // stopping the game.
    bool stops = false;  // the game would refuse the level or stop in it
  } cases[] = {
      {"a name without five digits", "niveaux/niv1.bri", Level({"100", "40", "1"}), "",
       "the game loads only levels named niv + the level number with five digits + .bri "
       "(niv00001.bri)",
       "le jeu ne charge que les niveaux nommés niv + le numéro du niveau sur cinq chiffres + "
       ".bri (niv00001.bri)"},
      {"a level outside a niveaux folder", "autres/niv00001.bri", Level({"100", "40", "1"}), "",
       "not in a niveaux folder: the game looks for its levels there",
       "hors d'un dossier niveaux : c'est là que le jeu cherche ses niveaux"},
      {"a missing background", "niveaux/niv00001.bri", Level({"100", "40", "1"}, "nuit.BMP"), "",
       "background picture fonds/nuit.BMP not found in " + where + ": the game would stop here",
       "image de fond fonds/nuit.BMP introuvable dans " + where + stops, true},
      {"a background that is no picture", "niveaux/niv00001.bri",
       Level({"100", "40", "1"}, "casse.bmp"), "",
       "background picture " + (dir.path() / "fonds" / "casse.bmp").string() +
           " cannot be loaded (not a BMP picture): the game would stop here",
       "l'image de fond " + (dir.path() / "fonds" / "casse.bmp").string() +
           " ne peut pas être chargée (ce n'est pas une image BMP)" + stops,
       true},
      {"a background too large", "niveaux/niv00001.bri", Level({"100", "40", "1"}, "geant.bmp"), "",
       "background picture geant.bmp is 1024 × 768: only pictures up to 800 × 600 are drawn",
       "l'image de fond geant.bmp mesure 1024 × 768 : seules les images jusqu'à 800 × 600 "
       "s'affichent"},
      {"a name read as a colour", "niveaux/niv00001.bri", Level({"100", "40", "1"}, "ciel.bmp "),
       "", "\"ciel.bmp \" is not a .bmp name: it is read as the colour 0 (0 is black)",
       "« ciel.bmp  » n'est pas un nom de .bmp : il se lit comme la couleur 0 (0 est le noir)"},
      {"a colour too large", "niveaux/niv00001.bri", Level({"100", "40", "1"}, "&H1FFFFFFFF"), "",
       "colour number too large for 32 bits: the game would stop here",
       "numéro de couleur trop grand pour 32 bits" + stops, true},
      {"missing music", "niveaux/niv00001.bri",
       Level({"100", "40", "1"}, "ciel.bmp", "musiques\\absente.ogg"), "",
       "music musiques\\absente.ogg not found in " + where + ": the level plays in silence",
       "musique musiques\\absente.ogg introuvable dans " + where +
           " : le niveau se joue en silence"},
      {"music outside the program folder", "niveaux/niv00001.bri",
       Level({"100", "40", "1"}, "ciel.bmp", "..\\air.ogg"), "",
       "music ..\\air.ogg is outside the program folder: the level plays in silence",
       "la musique ..\\air.ogg est hors du dossier du programme : le niveau se joue en silence"},
      {"no music", "niveaux/niv00001.bri", Level({"100", "40", "1"}, "ciel.bmp", "  "), "",
       "no music: the level plays in silence", "pas de musique : le niveau se joue en silence"},
      {"a brick outside the walls", "niveaux/niv00001.bri", Level({"19", "40", "1"}), "",
       "brick 1 at (19, 40) is outside the walls (x from 20, x + 44 up to 780, y from 20, "
       "y + 20 up to 600)",
       "la brique 1 en (19, 40) sort des murs (x à partir de 20, x + 44 jusqu'à 780, y à partir "
       "de 20, y + 20 jusqu'à 600)"},
      {"a brick off the screen", "niveaux/niv00001.bri",
       Level({"100", "40", "1", "100", "900", "5"}), "",
       "brick 2 at (100, 900) is outside the walls (x from 20, x + 44 up to 780, y from 20, "
       "y + 20 up to 600): its 5 points can never be earned, so the level can never be cleared",
       "la brique 2 en (100, 900) sort des murs (x à partir de 20, x + 44 jusqu'à 780, y à "
       "partir de 20, y + 20 jusqu'à 600) : ce qu'elle rapporte (5) ne pourra jamais être "
       "gagné, le niveau ne pourra donc jamais être effacé"},
      {"overlapping bricks", "niveaux/niv00001.bri", Level({"100", "40", "1", "120", "50", "2"}),
       "", "brick 2 overlaps brick 1 (line 3)", "la brique 2 chevauche la brique 1 (ligne 3)"},
      {"an invisible brick", "niveaux/niv00001.bri", Level({"100", "40", "25"}), "",
       "code 25 has no picture: brick 1 is invisible",
       "le code 25 n'a pas d'image : la brique 1 est invisible"},
      {"points past the score's limit", "niveaux/niv00001.bri",
       Level({"100", "40", "2000000000", "200", "40", "2000000000"}), "",
       "the bricks' points can pass the score's limit of 2147483647: the game would stop",
       "les points des briques peuvent dépasser la limite du score, 2147483647 : le jeu "
       "s'arrêterait",
       true},
      {"a code too large for one strike", "niveaux/niv00001.bri", Level({"100", "40", "5e9"}), "",
       "code 5000000000 is too large: its strike would stop the game",
       "code 5000000000 trop grand : frapper la brique arrêterait le jeu", true},
      {"a total of 0", "niveaux/niv00001.bri", Level({"100", "40", "0"}), "",
       "the level's total is 0: it is cleared as soon as it starts",
       "le total du niveau est 0 : il est effacé dès qu'il commence"},
      {"a letter on a brick that shows none", "niveaux/niv00001.bri", Level({"100", "40", "5"}),
       "110\r\n50\r\nB\r\n",
       "letter B of brick 1 never shows: only letter bricks (code 20) show theirs",
       "la lettre B de la brique 1 ne s'affiche jamais : seules les briques à lettre (code 20) "
       "montrent la leur"},
      {"a letter without a picture", "niveaux/niv00001.bri", Level({"100", "40", "20"}),
       "110\r\n50\r\n?\r\n", "letter ? of brick 1 never shows: only A to Z have a picture",
       "la lettre ? de la brique 1 ne s'affiche jamais : seules les lettres de A à Z ont une "
       "image"},
      {"a level without bricks", "niveaux/niv00001.bri", Level({}), "",
       "the level has no brick: the game needs one at least: the game would stop here",
       "le niveau n'a aucune brique : le jeu en veut au moins une" + stops, true},
      {"a value read only in part", "niveaux/niv00001.bri", Level({"100", "4O", "1"}), "",
       "brick 1: the y \"4O\" is not a number: the game reads it as 4",
       "brique 1 : le y « 4O » n'est pas un nombre : le jeu le lit comme 4"},
      {"an empty code line", "niveaux/niv00001.bri", Level({"100", "40", "1", "200", "40", ""}), "",
       "brick 2: the code \"\" is not a number: the game reads it as 0",
       "brique 2 : le code «  » n'est pas un nombre : le jeu le lit comme 0"},
      {"a letter's place that is not a number", "niveaux/niv00001.bri", Level({"100", "40", "20"}),
       "ici\r\n50\r\nA\r\n",
       "brick 1: the letter's x \"ici\" is not a number: the game reads it as 0",
       "brique 1 : le x de la lettre « ici » n'est pas un nombre : le jeu le lit comme 0"},
      {"a brick where the paddle runs", "niveaux/niv00001.bri", Level({"100", "560", "1"}), "",
       "brick 1 at (100, 560) is where the paddle runs (y from 566): the ball gets there only "
       "as it is lost, so the level may never be cleared",
       "la brique 1 en (100, 560) est là où court la raquette (y à partir de 566) : la balle "
       "n'y arrive qu'en se perdant, le niveau risque de ne jamais être effacé"},
      {"a message file too short", "niveaux/niv00001.bri",
       Level({"100", "40", "20", "200", "40", "20"}), "110\r\n50\r\nA\r\n",
       "missing letter x line of brick 2: the game would stop here",
       "il manque la ligne du x de la lettre de la brique 2" + stops, true},
      {"a position out of range", "niveaux/niv00001.bri", Level({"1e10", "40", "1"}), "",
       "position out of range: the game would stop here", "position hors limites" + stops, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so a message file written for one level is not there for the next.
    testing::TempDir level;  // the level's own folder; pictures and music come from `dir`
    level.Write(c.name, c.level);
    // The message file goes beside the level and carries its number, 1. The rows that give a
    // message all name their level niv00001.bri; a row with another number would need another name
    // here.
    if (!c.message.empty()) level.Write(fs::path(c.name).parent_path() / "mes00001.niv", c.message);
    CheckOptions options;
    // The level's own folder holds no pictures or music, so whatever a level names has to be found
    // through this list. The check of the file's name stays at its default, which the first two
    // cases depend on.
    options.contentFolders = {dir.path()};
    const LevelReport r = CheckLevel(level.path() / c.name, options);
    const Translations* english = testing::English();
    // Gathers every finding in both languages, so that a failure shows what the checker said
    // instead.
    std::string all;
    for (const Finding& f : r.findings) all += f.Text(english) + " | " + f.Text(nullptr) + "\n";
    bool met = false;
    // A level may give more findings than the one its case is about. Each of them must have a
    // French text without English words, but only the one whose English text matches is compared
    // whole.
    for (const Finding& f : r.findings) {
      EXPECT_FALSE(f.Text(nullptr).empty()) << all;
      EXPECT_FALSE(LooksEnglish(f.Text(nullptr))) << f.Text(nullptr);
      // The English text comes from the catalogue and the French from passing nullptr, so this
      // match also fails if the catalogue lacks the entry.
      if (f.Text(english) == c.en) {
        met = true;
        EXPECT_EQ(f.Text(nullptr), c.fr);
        EXPECT_EQ(f.stopsGame, c.stops);
      }
    }
    // Without this a case whose finding is no longer reported would pass, because the comparisons
    // inside the loop would not run.
    EXPECT_TRUE(met) << all;
  }
}

// A folder bearing the level's name makes the path exist while its content cannot be read as a
// file.
TEST(FrenchFindings, AnUnreadableFileIsSaidInFrench) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "niveaux" / "niv00001.bri");  // a folder, not a file
  const LevelReport r = CheckLevel(dir.path() / "niveaux" / "niv00001.bri");
  // Exactly one finding: once reading fails, nothing is said about the background, music or
  // bricks. ASSERT also keeps the indexing below from running on an empty list.
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].Text(testing::English()), "cannot read the file");
  EXPECT_EQ(r.findings[0].Text(nullptr), "impossible de lire le fichier");
}

// Checks the table of reasons both ways, from English to French and back, then makes the loader
// throw to see that its actual wording is covered by the translation.
TEST(FrenchFindings, EveryReasonOfTheLoaderHasItsFrenchText) {
  // The brick numbers differ from row to row, so a translation has to carry the number over: brick
  // 12 must come out as "la brique 12".
  const struct {
    const char *en, *fr;
  } reasons[] = {
      {"number out of range", "nombre hors limites"},
      {"position out of range", "position hors limites"},
      {"missing background line", "il manque la ligne du fond"},
      {"missing music line", "il manque la ligne de la musique"},
      {"missing x line of brick 12", "il manque la ligne du x de la brique 12"},
      {"missing y line of brick 1", "il manque la ligne du y de la brique 1"},
      {"missing code line of brick 3", "il manque la ligne du code de la brique 3"},
      {"missing letter x line of brick 4", "il manque la ligne du x de la lettre de la brique 4"},
      {"missing letter y line of brick 5", "il manque la ligne du y de la lettre de la brique 5"},
      {"missing letter line of brick 6", "il manque la ligne de la lettre de la brique 6"},
      {"more than 300 bricks", "plus de 300 briques"},
  };
  // The first check calls the translation directly; the second wraps the reason as a finding's
  // wording does and asks for English, which must give back the loader's text unchanged.
  for (const auto& r : reasons) {
    EXPECT_EQ(FrenchLoaderReason(r.en), r.fr);
    // Back in English through the catalogue, as the loader said it.
    EXPECT_EQ(Wording{{LoaderReason(r.en)}}.In(testing::English()), r.en);
  }
  // The loader's own words, as it throws them, are among those known.
  const std::vector<std::vector<std::string>> broken = {
      {}, {"a.bmp"}, {"a.bmp", "m"}, {"a.bmp", "m", "1e999"}, {"a.bmp", "m", "1", "2"}};
  // Each list must make the loader throw: no lines at all, a background without music, an x of
  // 1e999, which is more than a double can hold, and a brick with x and y but no code.
  for (const auto& lines : broken) {
    try {
      // The header is parsed first because its result is handed on to the brick parser. Either
      // call may throw; which one does makes no difference to the test.
      ParsedLevel parsed = ParseLevelHeader(lines, "f");
      ParseLevelBricks(parsed, lines, "f", nullptr, "");
      // Reached only when neither call threw. It records the failure and lets the loop go on to
      // the next list.
      ADD_FAILURE() << "no failure for " << lines.size() << " lines";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      // Keeps what follows the first ": ", so a text such as "f: missing music line" becomes
      // "missing music line". The name passed to the parser must therefore not contain ": "
      // itself.
      const std::string reason = what.substr(what.find(": ") + 2);
      // Only a difference is asked for: a reason that comes back as it went in counts as unknown.
      // The exact French texts are checked in the table above.
      EXPECT_NE(FrenchLoaderReason(reason), reason) << reason;
    }
  }
  // Reasons for a picture that does not load have a translation of their own. This first one is
  // the text in brackets in the casse.bmp finding of the table above.
  EXPECT_EQ(FrenchPictureError("not a BMP picture"), "ce n'est pas une image BMP");
  EXPECT_EQ(FrenchPictureError("unknown BMP header"), "en-tête BMP inconnu");
  EXPECT_EQ(FrenchPictureError("bad BMP header"), "en-tête BMP invalide");
}

}  // namespace
}  // namespace korvalin
