// A level file, with its message file when the input holds the mark, loaded by the game's own
// LoadLevel into a scratch program folder; a loaded level is then drawn and every brick is
// struck once from below. Expected outcomes: a loaded level, or a GameError naming the file.
#include <cmath>
#include <string>

#include "data/level_parse.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "fuzz_support.h"

namespace {

using namespace korvalin;

constexpr const char* kMessageMark = "\n%%mes%%\n";

// A background name the level asks for is made to exist, so inputs get past it to the bricks.
std::string BackgroundStub(const std::string& levelBytes) {
  const auto lines = SplitLines(levelBytes);
  if (lines.empty()) return {};
  const std::string name = Cp1252ToUtf8(lines[0]);
  if (!IsBitmapName(name) || name.size() > 200 || !IsSafeGameName(name)) return {};
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return {};
  return "fonds/" + name;
}

void Check(bool ok, const char* what) {
  if (!ok) fuzz::Scratch::Die(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Scratch folder("level");
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string level = input, message;
  const auto mark = input.find(kMessageMark);
  if (mark != std::string::npos) {
    level = input.substr(0, mark);
    message = input.substr(mark + std::char_traits<char>::length(kMessageMark));
    folder.Write("niveaux/mes00001.niv", message);
  } else {
    folder.Remove("niveaux/mes00001.niv");
  }
  folder.Write("niveaux/niv00001.bri", level);
  const std::string stub = BackgroundStub(level);
  if (!stub.empty()) folder.Write(stub, "");

  fuzz::StartedGame hg(folder.path());
  Game& g = hg.game;
  try {
    g.LoadLevel();
    Check(g.BrickCount >= 1 && g.BrickCount <= kMaxBricks, "brick count out of range");
    Check(g.LevelNumber == 1, "level number changed");
    bool letters = false;
    for (int i = 1; i <= g.BrickCount; ++i) {
      Check(g.Bricks[i - 1].Alive == kTrue, "a loaded brick is not present");
      Check(std::isfinite(g.BrickX[i]) && std::isfinite(g.BrickY[i]), "position not finite");
      letters = letters || !g.LetterText[i].empty();
    }
    Check(letters == g.HasLetters, "HasLetters disagrees with the letters");
    g.DrawBricks();
    g.DrawLetters();
    // Every brick struck from below once, as the ball would.
    for (int i = 1; i <= g.BrickCount && i <= 40; ++i) {
      g.BallHeld = kFalse;
      g.Ball.X = g.Bricks[i - 1].X;
      g.Ball.Y = g.Bricks[i - 1].Y + 10;
      g.Collide();
      g.StepCapsules();
    }
  } catch (const GameError& e) {
    // A refused file names itself.
    const std::string what = e.what();
    Check(what.find("niv00001.bri") != std::string::npos ||
              what.find("mes00001.niv") != std::string::npos ||
              what.find("overflow of") != std::string::npos ||
              what.find("temp.bmp") != std::string::npos,
          "an error that names no file");
  } catch (const ProgramEnd&) {
    // The capsule step's own failure path.
  }
  if (!stub.empty()) folder.Remove(stub);
  return 0;
}
