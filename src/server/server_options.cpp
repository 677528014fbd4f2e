/*
 * Turns the command line into a ServerArgs and holds the help text. The parser walks the arguments
 * once, splits or fetches each option's value, checks it and stores it, so a repeated option keeps
 * its last value. The first mistake ends the walk with Action::Error and a reason; nothing is
 * printed here, the caller does that.
 */
#include "server/server_options.h"

#include <cstring>

#include "server/http_front.h"

namespace korvalin::server {

namespace {

// Accepts plain digits only, so signs and spaces are refused. The cap of six characters keeps stoi
// from overflowing, as 999999 fits an int; it counts leading zeros too, so 0000010 is refused.
// With most = 256, 256 passes and 257 gives nothing.
std::optional<int> Count(const std::string& text, int most) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int n = std::stoi(text);
  if (n > most) return std::nullopt;
  return n;
}

}  // namespace

std::string ServerUsage() {
  // The defaults named here are written out by hand; the address and the rate must match the
  // initial values in ServerArgs.
  return "Usage: korvalin-server [OPTION]...\n"
         "Korvalin en ligne: the world table of games the server has played again itself, and "
         "the players' level sets.\n"
         "\n"
         "  --listen ADDR:PORT  where to take connections (default 127.0.0.1:8080; port 0: any\n"
         "                      free port). The address is the first line on stderr.\n"
         "  --data DIR          the game's own content (default: found as the game finds it)\n"
         "  --state DIR         the server's files (default $XDG_STATE_HOME/korvalin/server,\n"
         "                      else ~/.local/state/korvalin/server)\n"
         "  --database URL      postgresql://... instead of SQLite in the state folder\n"
         "  --workers N         verification threads (default: the cores; 0: only accept)\n"
         "  --workers-only      verify only, no HTTP (more machines on one PostgreSQL)\n"
         "  --rate N            games a player key or an address may send a minute\n"
         "                      (default 10; 0: no limit)\n"
         "  --web DIR           the browser version, served at /play/\n"
         "  --help              this text\n";
}

ServerArgs ParseServerArgs(int argc, const char* const* argv) {
  ServerArgs args;
  const auto fail = [&](const std::string& why) {
    args.action = ServerArgs::Action::Error;
    args.error = why;
    return args;
  };
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    std::optional<std::string> value;
    if (const auto eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    // An option missing from this list is treated as a plain switch, so a new one that takes a
    // value must be added here as well as to the chain below.
    const auto takesValue = option == "--listen" || option == "--data" || option == "--state" ||
                            option == "--database" || option == "--workers" || option == "--rate" ||
                            option == "--web";
    if (takesValue && !value) {
      if (i + 1 >= argc) return fail(option + " needs a value");
      // Takes the next argument whatever it looks like and steps past it: --data --web makes --web
      // the folder name.
      value = argv[++i];
    } else if (!takesValue && value) {
      return fail(option + " takes no value");
    }
    if (option == "--help") {
      // Returns at once, so mistakes after --help go unreported, while one before it has already
      // ended the parse.
      args.action = ServerArgs::Action::Help;
      return args;
    } else if (option == "--workers-only") {
      args.workersOnly = true;
    } else if (option == "--listen") {
      // Parsed into a throwaway only to report a bad address now; the text is what is kept, and
      // main parses it again.
      FrontOptions front;
      if (!ParseListen(*value, front)) return fail("--listen wants ADDR:PORT, not " + *value);
      args.listen = *value;
    } else if (option == "--data") {
      args.data = *value;
    } else if (option == "--state") {
      args.state = *value;
    } else if (option == "--web") {
      args.web = *value;
    } else if (option == "--database") {
      args.database = *value;
    } else if (option == "--workers") {
      args.workers = Count(*value, 256);
      if (!args.workers) return fail("--workers wants a number from 0 to 256");
    } else if (option == "--rate") {
      const auto rate = Count(*value, 100000);
      if (!rate) return fail("--rate wants a number, 0 for no limit");
      args.rate = *rate;
    } else {
      return fail("unknown option " + option);
    }
  }
  // Checked after the loop because the two options may come in either order. Leaving --workers out
  // is fine, since main then picks at least one.
  if (args.workersOnly && args.workers && *args.workers == 0)
    return fail("--workers-only with --workers 0 would do nothing");
  return args;
}

}  // namespace korvalin::server
