/*
 * Runs ParseMusicCommand over a table of command texts and compares the kind and the path it
 * returns with the expected ones. Command words match in any letter case but must otherwise be
 * exact, and only an understood open gives back a path.
 */
#include "audio/music_command.h"

#include <gtest/gtest.h>

namespace korvalin {
namespace {

using Kind = MusicCommand::Kind;

// An open is read as "open ", the path and " alias sequence", so the blanks count. Three blanks
// between the two words leave a path of one blank; two leave an empty path, and one cannot serve
// both ends, so these last two are Unknown.
TEST(MusicCommand, KeywordsInAnyCaseThePathAsWritten) {
  struct Case {
    const char* text;
    Kind kind;
    const char* path;
  } cases[] = {
      {"open /jeu/Musiques/INTRO.mp3 alias sequence", Kind::Open, "/jeu/Musiques/INTRO.mp3"},
      {"OPEN C:\\Jeu\\Niv2.MID ALIAS SEQUENCE", Kind::Open, "C:\\Jeu\\Niv2.MID"},
      {"Open a b.ogg Alias Sequence", Kind::Open, "a b.ogg"},
      // The path runs to the last " alias sequence".
      {"open x alias sequence alias sequence", Kind::Open, "x alias sequence"},
      {"open   alias sequence", Kind::Open, " "},
      {"open  alias sequence", Kind::Unknown, ""},
      {"open alias sequence", Kind::Unknown, ""},  // no path at all
      {"open x alias sequenc", Kind::Unknown, ""},
      {"Window sequence handle 1", Kind::Window, ""},
      {"WINDOW SEQUENCE HANDLE 77", Kind::Window, ""},
      {"play sequence", Kind::Play, ""},
      {"Play Sequence", Kind::Play, ""},
      {"seek sequence to start", Kind::SeekToStart, ""},
      {"SEEK sequence TO start", Kind::SeekToStart, ""},
      {"status sequence position", Kind::Position, ""},
      {"Status Sequence Position", Kind::Position, ""},
      {"close sequence", Kind::Close, ""},
      {"CLOSE SEQUENCE", Kind::Close, ""},
      // Anything else, blanks around a command included, is not understood.
      {"close sequence ", Kind::Unknown, ""},
      {" play sequence", Kind::Unknown, ""},
      {"play sequence now", Kind::Unknown, ""},
      {"play other", Kind::Unknown, ""},
      {"", Kind::Unknown, ""},
      {"pl\xc3\xa0y sequence", Kind::Unknown, ""},
  };
  for (const Case& c : cases) {
    // The checks below do not stop the loop, so the text is needed to tell which row failed.
    SCOPED_TRACE(c.text);
    const MusicCommand got = ParseMusicCommand(c.text);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.path, c.path);
  }
}

}  // namespace
}  // namespace korvalin
