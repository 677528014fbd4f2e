// The editor's command line: which set and level to open, and a few hooks for tests and
// measurements.
#pragma once

#include <optional>
#include <string>

namespace korvalin {

struct EditorCommandLine {
  enum class Action { Edit, Help, Version, Error };
  Action action = Action::Edit;
  std::optional<std::string> levels;  // --levels NAME|DIR
  std::optional<std::string> newSet;  // --new-set NAME: an empty set of the player's, opened
  int level = 1;                      // LEVEL, 1 when not given
  int measureFrames = 0;              // --measure FRAMES: time frames, print, quit
  bool printLayout = false;           // --print-layout: where the playfield is, for tests
  std::string language;               // --lang fr|en; empty: as the environment says
  std::string error;       // what is wrong, for Action::Error: a French text, {1} its blank
  std::string errorValue;  // what fills the blank
};

// --help, --version, --levels NAME|DIR (or --levels=...), --new-set NAME, --measure FRAMES,
// --print-layout, --lang fr|en,
// and at most one level number from 1 to 99999. The first of --help and --version wins.
EditorCommandLine ParseEditorCommandLine(int argc, const char* const* argv);

// What is wrong with the command line, in the editor's language.
std::string EditorCommandLineError(const EditorCommandLine& cl);

// The text --help prints, in the editor's language.
std::string EditorUsageText();

}  // namespace korvalin
