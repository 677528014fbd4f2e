// Loading a level: its file, its message file, its background and its music.
#include <cstdio>
#include <cstdlib>

#include "core/brick_kinds.h"
#include "core/tr.h"
#include "data/atomic_file.h"
#include "data/level_parse.h"
#include "data/level_sets.h"
#include "data/paths.h"
#include "data/text_file.h"
#include "shell/game.h"

namespace korvalin {

namespace {

constexpr const char* kTitle = N_("Korvalin v1.0 Préview");

// Turns a failed read into a GameError carrying the path and the reason, so LoadLevel can use the
// lines without checking them.
std::vector<std::string> ReadLinesOrThrow(const std::filesystem::path& file) {
  std::string why;
  auto lines = ReadTextLines(file, 16u << 20, &why);
  if (!lines) throw GameError(file.string() + ": cannot read the file (" + why + ")");
  return std::move(*lines);
}

}  // namespace

void Game::LoadLevel() {
  Display& d = sys.display;
  d.DrawString(320, 3, Tr(kTitle));
  Present();
  // Cleared before the new bricks are added: the loop below counts BrickCount up from zero and
  // sums LevelTotal over the same bricks.
  LevelTotal = 0;
  LevelLoaded = true;
  BrickCount = 0;

  // Levels and their messages come from the level set alone, never from the game's own.
  const std::filesystem::path& levels = LevelFolder();
  std::string levelName = LevelFileName(LevelNumber);
  // A level number without a file goes back to level 1: if 13 has none, LevelNumber itself becomes
  // 1. This has to come before the message lookup, which goes by the corrected number.
  if (!ResolveGamePath(levels, levelName)) {
    LevelNumber = 1;
    levelName = LevelFileName(LevelNumber);
  }
  // Stays empty when the level has no message file, which is allowed; a message file that is found
  // but cannot be read ends the load.
  std::optional<std::vector<std::string>> message;
  std::string messageFile;
  if (auto found = ResolveGamePath(levels, MessageFileName(LevelNumber))) {
    messageFile = found->string();
    message = ReadLinesOrThrow(*found);
  }

  const auto foundLevel = ResolveGamePath(levels, levelName);
  if (!foundLevel) throw GameError("missing file " + GamePathIn(levels, levelName).string());
  const std::filesystem::path levelPath = *foundLevel;
  const std::string levelFile = levelPath.string();
  const std::vector<std::string> lines = ReadLinesOrThrow(levelPath);
  // Only the header is needed for the music and background; the bricks are parsed further down, so
  // an error in them surfaces after the music request and the pause.
  ParsedLevel level = ParseLevelHeader(lines, levelFile);
  MusicFile = level.music;
  // The music a level names stays inside the program folder; any other name is silent.
  if (IsSafeGameName(MusicFile)) PlayMusic(MusicFile);
  Sleep(2000);

  std::filesystem::path background;
  if (IsBitmapName(level.background)) {
    const std::string name = "\\fonds\\" + level.background;
    // A name reaching outside the fonds folder fails like a missing picture.
    std::optional<std::filesystem::path> found;
    if (IsSafeGameName(level.background)) found = SetOrGameFile(name);
    if (!found)
      throw GameError(levelFile + ":1: cannot load the background picture " +
                      GamePathIn(levels, name).string());
    background = *found;
  } else {
    // A background that is not a bitmap name is a colour: it is written out as a screen-sized
    // picture, so both cases end in a path loaded the same way.
    const auto colour = ColourOf(level.background);
    if (!colour) throw GameError(levelFile + ":1: colour number too large for 32 bits");
    std::string why;
    const auto temp = CacheFileToWrite("\\fonds\\temp.bmp", why);
    if (!temp) throw GameError(why + ": cannot write the background");
    std::string error;
    if (!WriteFileAtomically(*temp, SolidBmp(kScreenW, kScreenH, *colour), error))
      throw GameError(error);
    background = *temp;
  }
  d.LoadBitmapSurface({Sheet::SurfBackground}, background);
  d.SetSourceColorKey({Sheet::SurfBackground});

  ParseLevelBricks(level, lines, levelFile, message ? &*message : nullptr, messageFile);
  for (const LevelBrick& b : level.bricks) {
    BrickCount += 1;
    const std::int32_t i = BrickCount;
    // These arrays count from 1 and Bricks from 0: the first brick fills BrickX[1] and Bricks[0].
    BrickX[i] = b.x;
    BrickY[i] = b.y;
    BrickCode[i] = b.code;
    if (message) {
      LetterX[i] = b.letterX;
      LetterY[i] = b.letterY;
      LetterText[i] = b.letter;
    }
    Bricks[i - 1].Alive = kTrue;
    LevelTotal += PointsOverLife(b.code);
  }
  // Without a message file the letter arrays keep their earlier contents, and this flag stops
  // DrawLetters from reading them.
  HasLetters = false;
  if (message)
    for (std::int32_t i = 1; i <= BrickCount; ++i)
      if (!LetterText[i].empty()) HasLetters = true;
}

}  // namespace korvalin
