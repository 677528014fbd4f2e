#include "shell/name_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvalin {
namespace {

void Apply(NameBox& b, const std::string& op) {
  if (op.rfind("t:", 0) == 0) {
    b.Insert(op.substr(2));
  } else if (op == "bs") {
    b.Backspace();
  } else if (op == "del") {
    b.Delete();
  } else if (op == "l" || op == "L") {
    b.Left(op == "L", false);
  } else if (op == "r" || op == "R") {
    b.Right(op == "R", false);
  } else if (op == "wl") {
    b.Left(false, true);
  } else if (op == "wr") {
    b.Right(false, true);
  } else if (op == "home") {
    b.Home(false);
  } else if (op == "end") {
    b.End(false);
  } else if (op == "all") {
    b.SelectAll();
  } else {
    FAIL() << "unknown op " << op;
  }
}

TEST(NameBox, EditsWithinTwelveCharactersOfTheCodePage) {
  struct Case {
    std::string start;
    std::vector<std::string> ops;
    std::string text;
    size_t caret;
    std::string selected;
  } cases[] = {
      {"", {"t:abcdefghijklmnop"}, "abcdefghijkl", 12, ""},
      // Controls and characters the file cannot hold are left out; the rest goes in.
      {"", {"t:a\tb☃c€Œ\x01\x7f\u0085ÿ"}, "abc€Œÿ", 6, ""},
      {"Anne", {"l", "l", "bs", "del", "home", "t:L", "end", "t:!"}, "LAe!", 4, ""},
      {"Joueur 1", {"all", "t:Zoé"}, "Zoé", 3, ""},
      {"Joueur 1", {"L", "L"}, "Joueur 1", 6, " 1"},
      {"Joueur 1", {"L", "L", "bs"}, "Joueur", 6, ""},
      {"Joueur 1", {"L", "L", "l"}, "Joueur 1", 6, ""},  // a move ends the selection
      {"Joueur 1", {"home", "R", "R", "r"}, "Joueur 1", 2, ""},
      // A full box takes nothing more, but a selection makes room.
      {"abcdefghijkl", {"t:z"}, "abcdefghijkl", 12, ""},
      {"abcdefghijkl", {"home", "R", "R", "t:xyz"}, "xycdefghijkl", 2, ""},
      {"Jean Luc", {"wl"}, "Jean Luc", 5, ""},
      {"Jean Luc", {"wl", "wl"}, "Jean Luc", 0, ""},
      {"Jean Luc", {"home", "wr"}, "Jean Luc", 5, ""},
      {"", {"bs", "del", "l", "r", "wl", "wr"}, "", 0, ""},
      {"Zoé", {"bs", "t:e"}, "Zoe", 3, ""},
  };
  for (const Case& c : cases) {
    NameBox b(12);
    b.SetText(c.start);
    std::string trace = c.start;
    for (const std::string& op : c.ops) {
      trace += " | " + op;
      Apply(b, op);
    }
    SCOPED_TRACE(trace);
    EXPECT_EQ(b.Text(), c.text);
    EXPECT_EQ(b.Caret(), c.caret);
    EXPECT_EQ(b.Selected(), c.selected);
  }
}

TEST(NameBox, KeepsASavedNameAsItIsAndPutsTheCaretAtItsEnd) {
  NameBox b(12);
  b.SetText("Tab\there\u0081");  // read from a file: shown, and saved back, unchanged
  EXPECT_EQ(b.Text(), "Tab\there\u0081");
  EXPECT_EQ(b.Caret(), 9u);
  EXPECT_FALSE(b.HasSelection());
}

TEST(NameBox, SaysWhetherAnEditChangedTheText) {
  // The menu tells the game of a new name only when an edit says so.
  struct Case {
    std::string start;
    std::string op;
    bool changed;
  } cases[] = {
      {"Anne", "t:\x01\t", false},     // nothing the box takes
      {"abcdefghijkl", "t:z", false},  // full
      {"", "bs", false},
      {"Anne", "bs", true},
      {"Anne", "del", false},    // the caret at the end
      {"Anne", "erase", false},  // no selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " | " + c.op);
    NameBox b(12);
    b.SetText(c.start);
    bool changed = false;
    if (c.op.rfind("t:", 0) == 0) changed = b.Insert(c.op.substr(2));
    if (c.op == "bs") changed = b.Backspace();
    if (c.op == "del") changed = b.Delete();
    if (c.op == "erase") changed = b.EraseSelection();
    EXPECT_EQ(changed, c.changed);
  }
  NameBox b(12);
  b.SetText("Anne");
  b.SelectAll();
  EXPECT_TRUE(b.EraseSelection());
  EXPECT_EQ(b.Text(), "");
}

TEST(NameBox, SkipsBrokenUtf8AndKeepsTheRest) {
  EXPECT_EQ(DecodeUtf8("a\xc3"
                       "b\xe9\x80"
                       "z\xff"),
            U"abz");
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("Zoé € 𝄞")), "Zoé € 𝄞");
}

}  // namespace
}  // namespace korvalin
