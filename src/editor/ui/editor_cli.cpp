#include "editor_cli.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "data/language.h"

namespace korvalin {

namespace {

// A whole number from `low` to `high` written in plain digits, else nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text[0] == '-' ||
      value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace

EditorCommandLine ParseEditorCommandLine(int argc, const char* const* argv) {
  EditorCommandLine cl;
  auto fail = [&cl](std::string why) {
    cl.action = EditorCommandLine::Action::Error;
    cl.error = std::move(why);
    return cl;
  };
  bool helpOrVersion = false, levelGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option with its value, as "--name VALUE" or "--name=VALUE".
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (arg == name) {
        if (i + 1 >= argc) return std::string();
        return std::string(argv[++i]);
      }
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
      if (v->empty()) return fail("--levels needs a set name or a folder");
      cl.levels = *v;
    } else if (auto n = value("--new-set")) {
      if (n->empty()) return fail("--new-set needs a set name");
      cl.newSet = *n;
    } else if (auto m = value("--measure")) {
      const auto frames = NumberIn(*m, 1, 1000000);
      if (!frames) return fail("--measure needs a number of frames");
      cl.measureFrames = *frames;
    } else if (auto l = value("--lang")) {
      const auto& known = KnownLanguages();
      if (std::find(known.begin(), known.end(), *l) == known.end())
        return fail("--lang needs fr or en, not \"" + *l + "\"");
      cl.language = *l;
    } else if (arg == "--print-layout") {
      cl.printLayout = true;
    } else if (arg.starts_with("-")) {
      return fail("unknown option " + std::string(arg));
    } else {
      const auto level = NumberIn(arg, 1, 99999);
      if (!level) return fail("not a level number: " + std::string(arg));
      if (levelGiven) return fail("one level at a time: " + std::string(arg));
      cl.level = *level;
      levelGiven = true;
    }
  }
  if (cl.newSet && cl.levels) return fail("--new-set and --levels cannot go together");
  return cl;
}

std::string EditorUsageText() {
  return "Usage: korvalin-editor [--levels NAME|DIR] [--lang fr|en] [LEVEL]\n"
         "       korvalin-editor --new-set NAME\n"
         "       korvalin-editor --help | --version\n"
         "\n"
         "The Korvalin level editor. It opens level LEVEL (1 by default) of a level set:\n"
         "the game's own levels, read-only, unless --levels names a set of yours.\n"
         "\n"
         "  --levels NAME|DIR  a set of yours by its name ($XDG_DATA_HOME/korvalin/sets/NAME,\n"
         "                     normally ~/.local/share/korvalin/sets/NAME), or any set folder\n"
         "  --new-set NAME     starts a new, empty set of yours called NAME and opens it\n"
         "  --measure FRAMES   draws FRAMES frames, each with the playfield redrawn, prints\n"
         "                     the time per frame and the memory in use, and quits\n"
         "  --lang fr|en       the language of the editor's texts (normally as the locale\n"
         "                     says: LANGUAGE, LC_ALL, LC_MESSAGES, LANG; French by default)\n"
         "  --print-layout     prints where the playfield lies in the window (for tests)\n"
         "  --help             show this help\n"
         "  --version          show the version\n"
         "\n"
         "F9 plays the level as it stands; Escape in the game comes back to the editor.\n";
}

}  // namespace korvalin
