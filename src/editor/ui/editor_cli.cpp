/*
 * Reads the editor's arguments into an EditorCommandLine and gives the error and help texts in the
 * editor's language. The parser goes through the arguments once and stops at the first fault,
 * keeping a French text and the value for its blank instead of a finished sentence.
 * EditorCommandLineError translates and fills that pair afterwards, so the language has to be
 * chosen between the two calls; the parser only records --lang.
 */
#include "editor_cli.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/filled.h"
#include "core/tr.h"
#include "data/language.h"

namespace korvalin {

namespace {

// A whole number from `low` to `high` written in plain digits, else nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12a" is caught by the end test,
  // and a number too big for int by ec. It takes a minus sign, refused here by hand, but neither a
  // plus nor leading blanks. "007" passes as 7.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text[0] == '-' ||
      value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace

EditorCommandLine ParseEditorCommandLine(int argc, const char* const* argv) {
  EditorCommandLine cl;
  // The French text is kept with its blank; it is put into the editor's language when said.
  auto fail = [&cl](const char* why, std::string value = {}) {
    // Replaces whatever action was set before: "--help --bogus" ends as Error, not Help.
    cl.action = EditorCommandLine::Action::Error;
    cl.error = why;
    cl.errorValue = std::move(value);
    return cl;
  };
  bool helpOrVersion = false, levelGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option with its value, as "--name VALUE" or "--name=VALUE".
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (arg == name) {
        // A missing value comes back as an empty string, not as nothing, so the option's own
        // branch is taken and gives its own message.
        if (i + 1 >= argc) return std::string();
        // Moves the outer loop's i past the value. The next argument is taken whatever it looks
        // like: "--levels --help" asks for a set called "--help".
        return std::string(argv[++i]);
      }
      // The size test keeps arg[name.size()] within the text. "--levels=" gives an empty value,
      // while "--levelsX" gives nothing and ends as an unknown option.
      if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      if (!helpOrVersion) cl.action = EditorCommandLine::Action::Help;
      helpOrVersion = true;
    } else if (arg == "--version") {
      if (!helpOrVersion) cl.action = EditorCommandLine::Action::Version;
      helpOrVersion = true;
    } else if (auto v = value("--levels")) {
      if (v->empty()) return fail(N_("--levels attend un nom d'ensemble ou un dossier"));
      cl.levels = *v;
    } else if (auto n = value("--new-set")) {
      if (n->empty()) return fail(N_("--new-set attend un nom d'ensemble"));
      cl.newSet = *n;
    } else if (auto m = value("--measure")) {
      // 0 is refused because measureFrames uses it for no measuring at all.
      const auto frames = NumberIn(*m, 1, 1000000);
      if (!frames) return fail(N_("--measure attend un nombre d'images"));
      cl.measureFrames = *frames;
    } else if (auto l = value("--lang")) {
      const auto& known = KnownLanguages();
      if (std::find(known.begin(), known.end(), *l) == known.end())
        return fail(N_("--lang attend fr ou en, pas « {1} »"), *l);
      cl.language = *l;
    } else if (arg == "--print-layout") {
      cl.printLayout = true;
    } else if (arg.starts_with("-")) {
      // Anything left that starts with a dash lands here, so "-5" is reported as an unknown option
      // and not as a bad level number.
      return fail(N_("option inconnue {1}"), std::string(arg));
    } else {
      const auto level = NumberIn(arg, 1, 99999);
      if (!level) return fail(N_("pas un numéro de niveau : {1}"), std::string(arg));
      // level is 1 from the start, so it can't tell by itself whether a number was given;
      // levelGiven does. With "3 4" the message names 4.
      if (levelGiven) return fail(N_("un niveau à la fois : {1}"), std::string(arg));
      cl.level = *level;
      levelGiven = true;
    }
  }
  // Tested after the loop so that the order of the two options doesn't matter.
  if (cl.newSet && cl.levels) return fail(N_("--new-set et --levels ne vont pas ensemble"));
  return cl;
}

std::string EditorCommandLineError(const EditorCommandLine& cl) {
  // For "--lang de" the blank {1} takes "de". Texts without a blank come with an empty errorValue.
  return Filled(Tr(cl.error), {cl.errorValue});
}

std::string EditorUsageText() {
  // TRANSLATORS: korvalin-editor --help; the options are typed as they are.
  return Tr(
      "Utilisation : korvalin-editor [--levels NOM|DOSSIER] [--lang fr|en] [NIVEAU]\n"
      "              korvalin-editor --new-set NOM\n"
      "              korvalin-editor --help | --version\n"
      "\n"
      "L'éditeur de niveaux de Korvalin. Il ouvre le niveau NIVEAU (1 par défaut) d'un\n"
      "ensemble de niveaux : les niveaux du jeu, en lecture seule, sauf si --levels nomme\n"
      "l'un de vos ensembles.\n"
      "\n"
      "  --levels NOM|DOSSIER  l'un de vos ensembles par son nom\n"
      "                        ($XDG_DATA_HOME/korvalin/sets/NOM, normalement\n"
      "                        ~/.local/share/korvalin/sets/NOM), ou tout dossier d'ensemble\n"
      "  --new-set NOM         commencer un nouvel ensemble à vous, vide, appelé NOM, et\n"
      "                        l'ouvrir\n"
      "  --measure IMAGES      dessiner IMAGES images, l'aire de jeu redessinée à chacune,\n"
      "                        afficher le temps par image et la mémoire utilisée, et\n"
      "                        quitter\n"
      "  --lang fr|en          la langue des textes de l'éditeur (sinon celle de la locale :\n"
      "                        LANGUAGE, LC_ALL, LC_MESSAGES, LANG ; le français par défaut)\n"
      "  --print-layout        afficher où se trouve l'aire de jeu dans la fenêtre (pour\n"
      "                        les tests)\n"
      "  --help                afficher cette aide\n"
      "  --version             afficher la version\n"
      "\n"
      "F9 joue le niveau tel qu'il est ; Échap dans le jeu revient à l'éditeur.\n");
}

}  // namespace korvalin
