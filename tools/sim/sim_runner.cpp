/*
 * Drives a headless game in two ways: from a script of text commands, or from a recorded replay.
 * RunScript builds a SimRunner, points it at its folders and calls Run, which feeds the lines one
 * by one to Execute. A status of -1 means "go on"; the first value of 0 or more stops the script
 * and becomes the process status. The "set" command goes through Set, which finds a game field by
 * its name. ReplayHeadless uses none of this: it builds its own game and steps a replay::Player
 * until the replay ends, then judges the result.
 */
#include "sim_runner.h"

#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "core/game_fields.h"
#include "data/atomic_file.h"
#include "data/level_parse.h"
#include "dump.h"
#include "platform/sdl/png_file.h"
#include "replay/player.h"
#include "replay/viewer_controls.h"

namespace korvalin {

namespace {

// Carriage returns count as blanks, so a script with CRLF line ends reads the same. A string of
// nothing but blanks gives an empty one.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole string must be a number: with "12x" the end pointer stops on 'x' and the call fails. v
// is written even then, so callers must look at the result first.
bool ParseLong(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

bool ParseDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// -1 stands for true as in the game's own flags; "1" is refused. v is untouched when the text is
// refused.
bool ParseBool(const std::string& s, bool& v) {
  if (s == "true" || s == "-1" || s == "on") return v = true, true;
  if (s == "false" || s == "0" || s == "off") return v = false, true;
  return false;
}

// Virtual-key number and key-press character of a key name.
bool KeyByName(const std::string& name, int& key, int& ch) {
  // Stays 0 for function keys and arrows, which tells Execute that the key types no character.
  ch = 0;
  if (name.size() >= 2 && name[0] == 'F') {
    long n = 0;
    // "F5" gives vk::F1 + 4. "F13" falls through to the table below and is refused there; a plain
    // "F" is too short for this branch and is taken as a letter.
    if (ParseLong(name.substr(1), n) && n >= 1 && n <= 12) return key = vk::F1 + int(n) - 1, true;
  }
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    key = name[0];
    // The key number is that of the capital, the character is the small letter: "A" gives 65 and
    // 97.
    ch = name[0] - 'A' + 'a';
    return true;
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return key = ch = name[0], true;
  static const std::map<std::string, std::pair<int, int>> named = {
      {"Escape", {vk::Escape, 27}}, {"Space", {vk::Space, 32}}, {"Enter", {vk::Enter, 13}},
      {"Left", {vk::Left, 0}},      {"Right", {vk::Right, 0}},  {"Up", {vk::Up, 0}},
      {"Down", {vk::Down, 0}}};
  auto it = named.find(name);
  if (it == named.end()) return false;
  key = it->second.first;
  ch = it->second.second;
  return true;
}

// Reads through a double and casts, so "2.7" leaves 2 in an integer field. The field keeps its
// value when the text is no number.
template <typename T>
bool SetNumber(T& field, const std::string& value) {
  double v = 0;
  if (!ParseDouble(value, v)) return false;
  field = static_cast<T>(v);
  return true;
}

// The field's type picks the parser at compile time: words for a bool, the text as it is for a
// string, a number for the rest.
template <typename T>
bool SetValue(T& field, const std::string& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return ParseBool(value, field);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return field = value, true;
  } else {
    return SetNumber(field, value);
  }
}

}  // namespace

// headless_ receives pointers to display and recorder, so both must stay declared before it in the
// class: they are then built earlier and destroyed later.
SimRunner::SimRunner(const std::filesystem::path& dataDir, std::uint64_t seed)
    : headless_(seed, {.display = &display, .input = &recorder, .clockMusic = true}) {
  game.AppPath = dataDir;
  game.CachePath = scratch.path();
  display.KeepPresentedFrame(true);
  // Runs when a recording finishes. A game whose ball was not served leaves no file. A write error
  // cannot stop the script from inside a callback, so it is kept for Run to report.
  recorder.onFinished = [this](const replay::Finished& f) {
    if (!f.served || recordTo_.empty()) return;
    std::string why;
    if (!WriteFileAtomically(recordTo_, f.bytes, why)) recordError_ = why;
  };
}

int SimRunner::Fail(int lineNumber, const std::string& why, std::ostream& err) {
  err << "line " << lineNumber << ": " << why << '\n';
  return 2;
}

// Returns -1 once all n passes have run, so its result can be handed straight back by Execute; a
// count of 0 does nothing.
int SimRunner::RunFrames(long n) {
  for (long i = 0; i < n; ++i)
    if (!game.RunPass()) return game.exitStatus;
  return -1;
}

int SimRunner::Run(std::istream& script, std::ostream& out, std::ostream& err) {
  std::string line;
  int number = 0;
  int status = -1;
  while (status < 0 && std::getline(script, line)) {
    ++number;
    status = Execute(line, number, out, err);
  }
  // Must come before the test of recordError_, because finishing the last recording can still call
  // onFinished and fail to write.
  recorder.Finish(game.programEnded ? replay::EndKind::Quit : replay::EndKind::Stopped);
  if (!recordError_.empty()) {
    err << "cannot write the replay: " << recordError_ << '\n';
    // A lost recording outranks the script's own status, even a 2 from a bad line.
    return 1;
  }
  return status < 0 ? 0 : status;
}

int SimRunner::Execute(const std::string& rawLine, int number, std::ostream& out,
                       std::ostream& err) {
  const std::string line = Trim(rawLine);
  if (line.empty() || line[0] == '#') return -1;
  // Without a space, find gives npos and the whole line becomes the command.
  const auto space = line.find(' ');
  const std::string cmd = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : rawLine.substr(rawLine.find(' ') + 1);
  const std::string arg = Trim(rest);
  try {
    if (cmd == "start") {
      if (game.gameStarted) return Fail(number, "the game has already started", err);
      game.MenuLoad();
      if (space != std::string::npos) {
        // The name keeps its blanks; only the line end goes.
        std::string name = rest;
        while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
        game.MenuNameChanged(name);
      }
      game.MenuJouer();
      // The menu waits for its one-tick timers; the game window's timers count meanwhile.
      for (int i = 0; i < 1000 && !game.gameStarted; ++i) {
        // Moves virtual time on by one tick, then fires what is due; after 1000 ticks without a
        // game the start counts as failed.
        clock.Sleep(1);
        game.RunTimers();
      }
      if (!game.gameStarted) return Fail(number, "the menu did not start the game", err);
    } else if (cmd == "frames") {
      long n = 0;
      if (!ParseLong(arg, n) || n < 0) return Fail(number, "frames needs a count", err);
      if (!game.gameStarted) return Fail(number, "frames before start", err);
      return RunFrames(n);
    } else if (cmd == "mouse") {
      long x = 0;
      if (!ParseLong(arg, x)) return Fail(number, "mouse needs an x position", err);
      input.cursorX = static_cast<std::int32_t>(x);
    } else if (cmd == "click") {
      // Input is only queued here. No pass runs until a later "frames", so a script sees the
      // effect after that.
      input.Queue(InputKind::Click);
    } else if (cmd == "quit") {
      input.Queue(InputKind::CloseRequested);
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
      int key = 0, ch = 0;
      if (!KeyByName(arg, key, ch)) return Fail(number, "unknown key \"" + arg + "\"", err);
      // "key A" queues KeyDown 65, KeyPress 97 and KeyUp 65; "keydown A" only the first, "keyup A"
      // only the last. "key Left" has no KeyPress, its character being 0.
      if (cmd != "keyup") input.Queue(InputKind::KeyDown, key);
      if (cmd == "key" && ch != 0) input.Queue(InputKind::KeyPress, ch);
      if (cmd != "keydown") input.Queue(InputKind::KeyUp, key);
    } else if (cmd == "set") {
      // Only the first blank separates, so a text value may hold blanks itself.
      const auto sp = arg.find(' ');
      if (sp == std::string::npos) return Fail(number, "set needs a field and a value", err);
      const std::string field = arg.substr(0, sp), value = Trim(arg.substr(sp + 1));
      if (!Set(field, value))
        return Fail(number, "cannot set " + field + " to \"" + value + "\"", err);
    } else if (cmd == "record") {
      if (arg.empty()) return Fail(number, "record needs a file name", err);
      // Read when a recording finishes, not now: a second "record" also redirects a recording
      // still under way.
      recordTo_ = arg;
      recorder.Attach(game, KORVALIN_VERSION);
    } else if (cmd == "dump") {
      // Dumping empties the sound and music logs, so each dump shows what was played since the one
      // before.
      out << DumpJson(game, display.FramesPresented()) << '\n';
      out.flush();
    } else if (cmd == "frame") {
      // "frame N FILE": the Nth frame presented from here, though a pass presents it midway
      // (the loading screen, the start's "Initialisation...").
      const auto sp = arg.find(' ');
      long n = 0;
      if (sp == std::string::npos || !ParseLong(arg.substr(0, sp), n) || n < 1)
        return Fail(number, "frame needs a count and a file name", err);
      // The callback outlives this command, so it owns its count and file name; err is held by
      // reference and must last as long as frames are presented. With N = 2 the first frame is
      // counted and skipped, the second written, later ones ignored. A failed write is printed but
      // does not stop the script.
      display.onFrame = [n, file = Trim(arg.substr(sp + 1)), seen = 0L,
                         &err](const SDL_Surface* frame) mutable {
        if (++seen != n) return;
        std::string why;
        if (!WritePngAtomically(file, const_cast<SDL_Surface*>(frame), why)) err << why << '\n';
      };
    } else if (cmd == "overlay") {
      // The replay viewer's note over the frame: "overlay SPEED" or "overlay SPEED paused".
      replay::ViewerControls controls;
      long speed = 0;
      if (!ParseLong(arg.substr(0, arg.find(' ')), speed) || speed < 1)
        return Fail(number, "overlay needs a speed", err);
      controls.speed = static_cast<int>(speed);
      controls.paused = arg.find("paused") != std::string::npos;
      display.overlayX = 35;
      display.overlayY = 3;
      display.overlay = controls.Note();
    } else if (cmd == "shot") {
      if (arg.empty()) return Fail(number, "shot needs a file name", err);
      // The overlay is drawn on the back buffer after the frame is kept.
      SDL_Surface* frame =
          display.overlay.empty() ? display.PresentedFrame() : display.BackBuffer();
      if (frame == nullptr) return Fail(number, "no frame has been presented yet", err);
      std::string why;
      if (!WritePngAtomically(arg, frame, why)) return Fail(number, why, err);
    } else {
      return Fail(number, "unknown command \"" + cmd + "\"", err);
    }
  } catch (const ProgramEnd& end) {
    // Game code may end the program by throwing from deep inside a call; its status stops the
    // script as a returned one would.
    return end.status;
  }
  return -1;
}

int RunScript(const std::filesystem::path& dataDir, const std::filesystem::path& levelSet,
              std::uint64_t seed, std::istream& script, std::ostream& out, std::ostream& err) {
  SimRunner sim(dataDir, seed);
  // Both paths are set before the first script line runs, so that "start" already finds them.
  sim.game.UserPath = sim.scratch.path();
  sim.game.LevelSetPath = levelSet;
  return sim.Run(script, out, err);
}

// Returns 1 when the replay cannot be loaded or started, drifts, or misses the expected score. A
// file cut short is an error only with `verify`; otherwise it gets a message and status 0.
int ReplayHeadless(const std::filesystem::path& dataDir, std::filesystem::path levelSet,
                   const std::filesystem::path& file, const std::optional<long>& verify,
                   std::ostream& out, std::ostream& err) {
  std::string why;
  const auto loaded = replay::LoadForGame(file, KORVALIN_VERSION, dataDir, levelSet, why);
  if (!loaded) {
    err << file.string() << ": " << why << '\n';
    return 1;
  }
  // Declared before the game so that the folder is removed after the game is gone; display and
  // input come before it for the same reason, as it points to them.
  const TemporaryFolder scratch;
  SoftDisplay display;
  display.RecordDraws(false);
  replay::ReplayInput input(*loaded);
  HeadlessGame headless(1, {.display = &display, .input = &input, .clockMusic = true});
  Game& game = headless.game;
  game.AppPath = dataDir;
  game.UserPath = game.CachePath = scratch.path();
  game.LevelSetPath = levelSet;
  replay::Player player(game, *loaded, input);
  if (const std::string error = player.Start(); !error.empty()) {
    err << file.string() << ": " << error << '\n';
    return 1;
  }
  auto status = replay::Player::Status::Playing;
  while (status == replay::Player::Status::Playing) {
    status = player.Step();
    // Nothing here reads the logs, and they would otherwise grow through the whole replay.
    game.soundLog.clear();
    game.musicLog.clear();
  }
  // Printed before the verdict, so a drifted or cut replay still shows how far it got.
  out << "score " << game.Score << ", level " << game.LevelNumber << ", passes " << player.Passes()
      << '\n';
  if (status == replay::Player::Status::Drifted) {
    err << file.string() << ": " << player.Message() << '\n';
    return 1;
  }
  if (status == replay::Player::Status::Cut) {
    // What is not there cannot be vouched for.
    if (verify) {
      err << file.string() << ": cut short after pass " << player.Passes()
          << ", so it cannot be verified\n";
      return 1;
    }
    err << file.string() << ": " << player.Message() << '\n';
  }
  if (verify && *verify != game.Score) {
    err << file.string() << ": final score " << game.Score << ", expected " << *verify << '\n';
    return 1;
  }
  return 0;
}

// An unknown name and a refused value both give false. The prefixed forms are tried first, then
// the list of state fields.
bool SimRunner::Set(const std::string& field, const std::string& value) {
  Game& g = game;
  bool b = false;
  // Brick.N.F, Capsule.KIND.F, Timer.NAME
  if (field.rfind("Timer.", 0) == 0) {
    const TimerId id = TimerByName(field.substr(6).c_str());
    if (id == TimerId::None || !ParseBool(value, b)) return false;
    g.SetTimer(id, b);
    return true;
  }
  if (field.rfind("Brick.", 0) == 0) {
    const auto dot = field.find('.', 6);
    long n = 0;
    // Bricks are numbered from 1: in "Brick.12.X" the digits run from position 6 to the dot at 8,
    // giving 12.
    if (dot == std::string::npos || !ParseLong(field.substr(6, dot - 6), n) || n < 1 ||
        n > kMaxBricks)
      return false;
    const std::string f = field.substr(dot + 1);
    if (f == "X") return SetNumber(g.BrickX[n], value);
    if (f == "Y") return SetNumber(g.BrickY[n], value);
    if (f == "Code") return SetNumber(g.BrickCode[n], value);
    // Bricks counts from 0 while the other brick arrays here are indexed by n itself: brick 1 is
    // Bricks[0] but BrickX[1].
    if (f == "Alive") return SetNumber(g.Bricks[n - 1].Alive, value);
    if (f == "Letter") return g.LetterText[n] = value, true;
    if (f == "LetterX") return SetNumber(g.LetterX[n], value);
    if (f == "LetterY") return SetNumber(g.LetterY[n], value);
    return false;
  }
  if (field.rfind("Capsule.", 0) == 0) {
    const auto dot = field.find('.', 8);
    if (dot == std::string::npos) return false;
    const std::string kind = field.substr(8, dot - 8), f = field.substr(dot + 1);
    for (int k = 0; k < kCapsuleKinds; ++k) {
      if (kind != CapsuleKindName(static_cast<CapsuleKind>(k))) continue;
      bool found = false, done = false;
      // Members visits every member and cannot be stopped early, so `found` keeps later ones from
      // being tried.
      Members(g.Capsules[k], [&](const char* name, auto& m) {
        if (!found && f == name) found = true, done = SetValue(m, value);
      });
      return done;
    }
    return false;
  }
  // The line the sender of online games leaves under the table; the simulator has no server.
  if (field == "onlineLine") return g.onlineLine = value, true;
  // A value of the game by the list of its fields: "Lives", "Ball.X"...
  if (field == "BrickCount") {
    // Only the range is checked here, since the general path below would take any number; that
    // path then does the writing.
    long n = 0;
    if (!ParseLong(value, n) || n < 0 || n > kMaxBricks) return false;
  }
  bool found = false, done = false;
  ForEachStateField([&](const auto& f) {
    using F = std::decay_t<decltype(f)>;
    // Session fields are left out at compile time, so naming one ends as an unknown field.
    if constexpr (F::keep != Keep::Session) {
      auto& v = g.*f.member;
      using T = std::decay_t<decltype(v)>;
      if constexpr (HasMembers<T>) {
        // "Ball.X" matches the prefix "Ball." and leaves "X" to look for among the members.
        const std::string prefix = std::string(f.name) + '.';
        if (field.rfind(prefix, 0) != 0) return;
        Members(v, [&](const char* name, auto& m) {
          if (!found && field.substr(prefix.size()) == name)
            found = true, done = SetValue(m, value);
        });
      } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        if (found || field != f.name) return;
        found = true;
        if constexpr (std::is_same_v<T, Flag>) {
          // Such a flag takes the words of ParseBool and holds just kTrue or kFalse: "on" works,
          // "5" is refused and leaves it unchanged.
          if (f.shape == Shape::MinusOneFlag) {
            done = ParseBool(value, b) && (v = b ? kTrue : kFalse, true);
            return;
          }
        }
        done = SetValue(v, value);
      }
    }
  });
  return found && done;
}

}  // namespace korvalin
