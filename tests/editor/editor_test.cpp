// The editing model: placing, moving, snapping, mirroring, order, letters, undo and redo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/level_editor.h"
#include "support/temp_dir.h"

namespace korvalin {
namespace {

namespace fs = std::filesystem;

// Compared exactly, without a tolerance. The tests keep to whole and half pixels, which a double
// holds exactly.
struct XY {
  double x, y;
  bool operator==(const XY&) const = default;
};
// Lets a failed comparison print the coordinates.
std::ostream& operator<<(std::ostream& o, const XY& p) {
  return o << "(" << p.x << ", " << p.y << ")";
}

// In file order, so a brick that changes its place in the list shows up as well as one that moves.
std::vector<XY> Positions(const LevelEditor& e) {
  std::vector<XY> out;
  for (const DocBrick& b : e.doc().bricks) out.push_back({b.x.value(), b.y.value()});
  return out;
}

LevelDocument Row(std::initializer_list<XY> at, double code = 1) {
  LevelDocument doc;
  for (const XY& p : at) doc.bricks.push_back(MakeBrick(p.x, p.y, code));
  return doc;
}

// The walls leave x 20 to 780 and y 20 to 600, and a brick is 44 by 20, so its corner can go from
// (20, 20) to (736, 580). Grid cells are counted from (20, 20).
TEST(LevelEditor, PlacesInTheGridCellOrCentredWhenFree) {
  struct Case {
    const char* what;
    bool gridOn;
    int pitchX, pitchY;
    XY click;
    bool free;
    // On the grid the click is rounded down to its cell: x 100 is in column (100 - 20) / 44 = 1,
    // which starts at 64. Free, the brick is centred: 100 - 22 = 78. Holding inside comes last, so
    // a click at x 790 gives column 17 at 768, then 736, which is on no column.
    XY want;
  } cases[] = {
      {"the cell holding the click, the grid along the walls",
       true,
       44,
       20,
       {100, 50},
       false,
       {64, 40}},
      {"on a grid line", true, 44, 20, {64, 40}, false, {64, 40}},
      {"Alt: centred on the click", true, 44, 20, {100, 50}, true, {78, 40}},
      {"grid off: centred", false, 44, 20, {100, 50}, false, {78, 40}},
      {"a finer pitch", true, 10, 10, {107, 53}, false, {100, 50}},
      {"past the right wall: held inside", true, 44, 20, {790, 590}, false, {736, 580}},
      {"above and left of the walls, free: held inside", true, 44, 20, {10, 5}, true, {20, 20}},
      {"left of the grid's origin snaps to the cell before: held inside",
       true,
       44,
       20,
       {5, 5},
       false,
       {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelEditor e;
    e.grid.on = c.gridOn;
    e.grid.pitchX = c.pitchX;
    e.grid.pitchY = c.pitchY;
    ASSERT_TRUE(e.Place(22, c.click.x, c.click.y, c.free));
    EXPECT_EQ(Positions(e), (std::vector<XY>{c.want}));
    EXPECT_EQ(e.doc().bricks[0].code.text(), "22");
    // The new brick becomes the selection, ready for the next command.
    EXPECT_EQ(e.selection(), std::vector<std::size_t>{0});
  }
}

TEST(LevelEditor, MovesTheSelectionWithinTheWalls) {
  struct Case {
    const char* what;
    std::vector<std::size_t> selected;
    std::function<bool(LevelEditor&)> move;
    // At a wall the delta is cut for the whole group: -500 becomes -80, as far as the leftmost
    // brick can go, and the other moves by 80 as well. A drag on the grid rounds the anchor down,
    // (150, 75) to (108, 60), and gives the others the same delta of (8, 20), on the grid or not.
    std::vector<XY> want;
  } cases[] = {
      {"nudge by a pixel",
       {0},
       [](LevelEditor& e) { return e.Nudge(1, 0); },
       {{101, 40}, {200.5, 40}}},
      {"nudge by ten, half pixels kept",
       {1},
       [](LevelEditor& e) { return e.Nudge(0, 10); },
       {{100, 40}, {200.5, 50}}},
      {"a group by a delta",
       {0, 1},
       [](LevelEditor& e) { return e.MoveSelection(-30, 5); },
       {{70, 45}, {170.5, 45}}},
      {"held at the left wall, the group keeps its shape",
       {0, 1},
       [](LevelEditor& e) { return e.MoveSelection(-500, 0); },
       {{20, 40}, {120.5, 40}}},
      {"held at the top wall",
       {0},
       [](LevelEditor& e) { return e.MoveSelection(0, -100); },
       {{100, 20}, {200.5, 40}}},
      {"held at the right wall",
       {1},
       [](LevelEditor& e) { return e.MoveSelection(900, 0); },
       {{100, 40}, {736, 40}}},
      {"dragged: the anchor lands on the grid, the other follows",
       {0, 1},
       [](LevelEditor& e) { return e.DragSelectionTo(0, 150, 75, false, false); },
       {{108, 60}, {208.5, 60}}},
      {"dragged freely",
       {0, 1},
       [](LevelEditor& e) { return e.DragSelectionTo(0, 150, 75, true, false); },
       {{150, 75}, {250.5, 75}}},
      {"nothing selected moves nothing",
       {},
       [](LevelEditor& e) { return e.Nudge(1, 1); },
       {{100, 40}, {200.5, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelEditor e(Row({{100, 40}, {200.5, 40}}));
    e.Select(c.selected);
    const bool moved = c.move(e);
    EXPECT_EQ(Positions(e), c.want);
    // The return value and the history must agree: a move that changes nothing leaves no undo
    // step. Selecting is no step either.
    EXPECT_EQ(moved, e.CanUndo());
    if (moved) {
      e.Undo();
      EXPECT_EQ(Positions(e), (std::vector<XY>{{100, 40}, {200.5, 40}}));
    }
  }
}

TEST(LevelEditor, ADragIsOneUndoStep) {
  LevelEditor e(Row({{100, 40}}));
  e.Select({0});
  e.MoveSelection(5, 0);
  // The last argument joins the move to the step before it. The three moves add up to 15 across
  // and 20 down, and one undo would take them all back.
  e.MoveSelection(5, 0, true);
  e.MoveSelection(5, 20, true);
  EXPECT_EQ(e.UndoDepth(), 1u);
  EXPECT_EQ(Positions(e), (std::vector<XY>{{115, 60}}));
  e.MarkSaved();
  e.MoveSelection(1, 0, true);  // a save in between starts a new step
  EXPECT_EQ(e.UndoDepth(), 2u);
  e.Undo();
  e.Undo();
  EXPECT_EQ(Positions(e), (std::vector<XY>{{100, 40}}));
}

TEST(LevelEditor, MirrorsAboutTheScreenCentreWithTheLetters) {
  // The screen's centre is x 400, so a brick at x goes to 756 - x: 20 becomes 736, and 378 stays
  // put. The brick at 10.5 is on no grid column, which rules out the grid's own axis.
  LevelDocument doc = Row({{20, 40}, {10.5, 60}, {378, 80}});
  doc.bricks[0].code = FileNumber(20);
  doc.bricks[0].letterX = FileNumber(30);
  doc.bricks[0].letterY = FileNumber(45);
  doc.bricks[0].letter = "A";
  LevelEditor e(doc);
  e.SelectAll();
  ASSERT_TRUE(e.MirrorSelection());
  EXPECT_EQ(Positions(e), (std::vector<XY>{{736, 40}, {745.5, 60}, {378, 80}}));
  // The letter moves with its brick and is not reflected inside it: 30 is 10 right of 20, and 746
  // is 10 right of 736.
  EXPECT_EQ(e.doc().bricks[0].letterX.value(), 746);  // 10 pixels into its brick, as before
  EXPECT_EQ(e.doc().bricks[2].x.text(), "378");       // the middle brick stays as written
  ASSERT_TRUE(e.MirrorSelection());
  EXPECT_EQ(e.doc(), doc);  // twice is the level it was, spelling included
}

// On the grid the axis lies midway between the first column and the last one where a brick still
// fits. With a pitch of 44 these are 20 and 724, so x goes to 744 - x. With a pitch of 10 the last
// is 730, and x goes to 750 - x. Column 372 is its own mirror image at pitch 44, which is why its
// copy would land on it.
TEST(LevelEditor, MirrorKeepsBricksOnTheirGridOrSaysWhy) {
  const std::string offGrid =
      "Des briques sont hors des colonnes de la grille : miroir autour du centre de l'écran.";
  struct Case {
    const char* what;
    bool gridOn;
    int pitchX;
    std::vector<XY> bricks;  // the first `selected` are mirrored
    std::size_t selected;
    bool copy;
    bool changed;
    std::vector<XY> want;
    // A notice does not mean refusal: the fallback to the screen's centre changes the level and
    // says so, while an overlap changes nothing.
    std::string notice;
  } cases[] = {
      {"on the grid: about the middle of its 17 columns",
       true,
       44,
       {{20, 40}, {64, 60}},
       2,
       false,
       true,
       {{724, 40}, {680, 60}},
       ""},
      {"one brick off the columns: about the screen's centre, said",
       true,
       44,
       {{20, 40}, {30, 60}},
       2,
       false,
       true,
       {{736, 40}, {726, 60}},
       offGrid},
      {"grid off: about the screen's centre",
       false,
       44,
       {{20, 40}},
       1,
       false,
       true,
       {{736, 40}},
       ""},
      {"a finer grid's own columns", true, 10, {{20, 40}}, 1, false, true, {{730, 40}}, ""},
      {"a copy leaves the original",
       true,
       44,
       {{20, 40}},
       1,
       true,
       true,
       {{20, 40}, {724, 40}},
       ""},
      {"onto a brick that stays: refused",
       true,
       44,
       {{20, 40}, {724, 40}},
       1,
       false,
       false,
       {{20, 40}, {724, 40}},
       "Le miroir poserait la brique 1 sur la brique 2 : rien n'a changé."},
      {"a copy of the middle column would cover its original: refused",
       true,
       44,
       {{372, 40}},
       1,
       true,
       false,
       {{372, 40}},
       "Le miroir poserait la brique 1 sur la brique 1 : rien n'a changé."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelDocument doc;
    for (const XY& p : c.bricks) doc.bricks.push_back(MakeBrick(p.x, p.y, 1));
    LevelEditor e(doc);
    e.grid.on = c.gridOn;
    e.grid.pitchX = c.pitchX;
    std::vector<std::size_t> sel(c.selected);
    for (std::size_t i = 0; i < c.selected; ++i) sel[i] = i;
    e.Select(sel);
    const LevelDocument before = e.doc();
    EXPECT_EQ(e.MirrorSelection(c.copy), c.changed);
    EXPECT_EQ(Positions(e), c.want);
    EXPECT_EQ(e.Notice(), c.notice);
    if (c.changed && !c.copy) {
      // Twice is where it started, whichever axis was taken.
      e.MirrorSelection(false);
      EXPECT_EQ(e.doc(), before);
    }
  }
}

// Placing, pasting and duplicating refuse a taken place and leave the level alone. Moving goes
// through and reports the overlap. A maintainer who unifies these would change what the user can
// do.
TEST(LevelEditor, NoCommandCoversABrickOrPassesThreeHundredSilently) {
  struct Case {
    const char* what;
    std::function<bool(LevelEditor&)> command;
    bool changed;
    std::string notice;
  } cases[] = {
      {"a click in a cell a brick takes", [](LevelEditor& e) { return e.Place(1, 70, 45); }, false,
       "La place est prise par la brique 1."},
      {"a free brick over another", [](LevelEditor& e) { return e.Place(1, 100, 50, true); }, false,
       "La place est prise par la brique 1."},
      {"a free cell", [](LevelEditor& e) { return e.Place(1, 300, 45); }, true, ""},
      {"a move onto another: done, and said",
       [](LevelEditor& e) {
         e.Select({0});
         // Brick 1 then covers x 124 to 168, over brick 2 which starts at 152.
         return e.MoveSelection(60, 0);
       },
       true, "La brique 1 chevauche maintenant la brique 2."},
      {"a move clear of the others",
       [](LevelEditor& e) {
         e.Select({0});
         return e.MoveSelection(0, 40);
       },
       true, ""},
      {"a paste onto what was copied",
       [](LevelEditor& e) {
         e.Select({0});
         e.Copy();
         // Without an offset the copy falls exactly on its original.
         return e.Paste();
       },
       false, "La place est prise par la brique 1."},
      {"a duplicate onto the next brick",
       [](LevelEditor& e) {
         e.Select({0});
         // A duplicate is set one pitch to the right: 64 + 88 = 152, just where brick 2 stands.
         e.grid.pitchX = 88;
         return e.Duplicate();
       },
       false, "La place est prise par la brique 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelEditor e(Row({{64, 40}, {152, 40}}));
    EXPECT_EQ(c.command(e), c.changed);
    // Taking the notice also clears it, as the next line checks; `Notice` would leave it in place.
    EXPECT_EQ(e.TakeNotice(), c.notice);
    EXPECT_EQ(e.Notice(), "");  // said once
    EXPECT_EQ(e.CanUndo(), c.changed);
  }
}

TEST(LevelEditor, SendsToFrontAndBackInFileOrder) {
  struct Case {
    const char* what;
    // The moved bricks keep their order among themselves, and the selection follows them to their
    // new indices: codes 2 and 4 go to the end as 2, 4 and are then at indices 2 and 3.
    std::vector<std::size_t> selected;
    bool front;
    std::vector<double> wantCodes;
    std::vector<std::size_t> wantSelection;
  } cases[] = {
      {"to the front: drawn last", {1, 3}, true, {1, 3, 2, 4}, {2, 3}},
      {"to the back: drawn first", {1, 3}, false, {2, 4, 1, 3}, {0, 1}},
      {"already in front: no step", {3}, true, {1, 2, 3, 4}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelDocument doc;
    // The code serves as the brick's name, so the list of codes shows the new order.
    for (int i = 1; i <= 4; ++i) doc.bricks.push_back(MakeBrick(20 + 50 * i, 40, i));
    LevelEditor e(doc);
    e.Select(c.selected);
    const bool changed = c.front ? e.SendSelectionToFront() : e.SendSelectionToBack();
    std::vector<double> codes;
    for (const DocBrick& b : e.doc().bricks) codes.push_back(b.code.value());
    EXPECT_EQ(codes, c.wantCodes);
    EXPECT_EQ(e.selection(), c.wantSelection);
    // When nothing changed there is no step to undo, so this part is left out.
    if (changed) {
      e.Undo();
      EXPECT_EQ(e.doc(), doc);
      EXPECT_EQ(e.selection(), c.selected);
      e.Redo();
      EXPECT_EQ(e.selection(), c.wantSelection);
    }
  }
}

TEST(LevelEditor, UndoAndRedoWalkEveryCommandBackAndForth) {
  LevelEditor e(Row({{100, 40}, {200, 40}, {300, 40}}));
  // Each command's document, and the selection it found: undo goes back to both.
  std::vector<LevelDocument> docs{e.doc()};
  // The empty first entry stands for the starting document, which no command made. It keeps both
  // lists on one index: `docs[k]` is the result of step k and `found[k]` the selection just before
  // it.
  std::vector<std::vector<std::size_t>> found{{}};
  auto step = [&](const std::function<bool()>& command) {
    const std::vector<std::size_t> before = e.selection();
    // A failed ASSERT leaves the lambda and not the test, so the step is then not recorded and the
    // walk below would be out of step too.
    ASSERT_TRUE(command());
    docs.push_back(e.doc());
    found.push_back(before);
  };
  // Selecting is not recorded as a step. The selection is noted when the next command runs.
  e.Select({1});
  step([&] { return e.SetSelectionCode(22); });
  step([&] { return e.Place(13, 500, 100); });
  e.Select({0, 2});
  // Of the four bricks, two are left, at indices 0 and 1. The pasted pair is added behind them as
  // 2 and 3, and its duplicate as 4 and 5.
  step([&] { return e.DeleteSelection(); });
  EXPECT_EQ(e.selection(), std::vector<std::size_t>{});
  e.SelectAll();
  e.Copy();
  step([&] { return e.Paste(0, 100); });
  EXPECT_EQ(e.selection(), (std::vector<std::size_t>{2, 3}));
  step([&] { return e.Duplicate(); });
  EXPECT_EQ(e.selection(), (std::vector<std::size_t>{4, 5}));
  // One default pitch of 44 to the right of the pasted brick at 200.
  EXPECT_EQ(e.doc().bricks[4].x.value(), 244);
  step([&] { return e.SetSelectionLetter("b"); });
  step([&] { return e.SetLetterPosition(4, 250, 45); });
  step([&] { return e.SetBackgroundColour(0xFF8000); });
  EXPECT_EQ(e.doc().background, "&HFF8000");
  step([&] { return e.SetMusic(MusicLine("piste2.ogg")); });
  EXPECT_EQ(e.doc().music, "musiques\\piste2.ogg");
  step([&] { return e.SendSelectionToBack(); });
  step([&] { return e.MirrorSelection(); });
  step([&] { return e.ReplaceDocument(Row({{50, 50}})); });

  // The test comes before the decrement, so k runs from the last document but one down to 0 and
  // the unsigned index never wraps inside the loop. The newest document is skipped because the
  // editor is already there.
  for (std::size_t k = docs.size() - 1; k-- > 0;) {
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.doc(), docs[k]) << "undo to step " << k;
    // Undoing step k + 1 brings back the selection that step started from, not the one left by
    // step k.
    EXPECT_EQ(e.selection(), found[k + 1]) << "undo to step " << k;
  }
  EXPECT_FALSE(e.Undo());
  // Back at the start of the history, which counts as saved although nothing was written.
  EXPECT_FALSE(e.Modified());
  for (std::size_t k = 1; k < docs.size(); ++k) {
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(e.doc(), docs[k]) << "redo to step " << k;
  }
  EXPECT_FALSE(e.Redo());
}

TEST(LevelEditor, UnsavedMeansTheHistoryMovedSinceTheSave) {
  LevelEditor e(Row({{100, 40}}));
  EXPECT_FALSE(e.Modified());
  e.SelectAll();
  e.Nudge(1, 0);
  EXPECT_TRUE(e.Modified());
  e.MarkSaved();
  EXPECT_FALSE(e.Modified());
  // Leaving the saved state by undo counts as a change too, and redo comes back to it.
  e.Undo();
  EXPECT_TRUE(e.Modified());
  e.Redo();
  EXPECT_FALSE(e.Modified());
  e.Undo();
  e.SelectAll();
  e.Nudge(0, 1);  // a new branch: the saved state is gone from the history
  EXPECT_FALSE(e.CanRedo());
  // The history is again one step deep, as at the save, but that step is a different one.
  // Comparing the depth alone would call this level saved.
  EXPECT_TRUE(e.Modified());
  e.Undo();
  EXPECT_TRUE(e.Modified());
}

TEST(LevelEditor, SelectsByPointRectangleAndToggle) {
  LevelEditor e(Row({{100, 40}, {130, 50}, {300, 40}}));
  // The point lies in both bricks; the one later in the file is drawn on top and wins.
  EXPECT_EQ(e.BrickAt(135, 55), 1u);  // the later brick covers the earlier
  EXPECT_EQ(e.BrickAt(101, 41), 0u);
  EXPECT_EQ(e.BrickAt(50, 50), std::nullopt);
  e.SelectInRect(310, 100, 90, 45);  // any corner order
  EXPECT_EQ(e.selection(), (std::vector<std::size_t>{0, 1, 2}));
  // Touching is enough: the rectangle ends at x 120, inside the first brick, and stops short of
  // the second at 130.
  e.SelectInRect(0, 0, 120, 45);
  EXPECT_EQ(e.selection(), std::vector<std::size_t>{0});
  // The last argument adds to the selection instead of replacing it.
  e.SelectInRect(299, 0, 400, 45, true);
  EXPECT_EQ(e.selection(), (std::vector<std::size_t>{0, 2}));
  e.ToggleSelected(0);
  e.ToggleSelected(1);
  EXPECT_EQ(e.selection(), (std::vector<std::size_t>{1, 2}));
  // An index past the last brick and a repeated one are dropped.
  e.Select({2, 7, 2});
  EXPECT_EQ(e.selection(), std::vector<std::size_t>{2});
}

TEST(LevelEditor, KeepsToThreeHundredBricks) {
  LevelDocument doc;
  // All 299 lie on one spot. The editor takes such a document as it is, and the overlap rule is
  // applied to what a command adds.
  for (int i = 0; i < 299; ++i) doc.bricks.push_back(MakeBrick(20, 20, 1));
  LevelEditor e(doc);
  EXPECT_TRUE(e.Place(1, 100, 100));
  EXPECT_FALSE(e.Place(1, 200, 100));
  EXPECT_EQ(e.Notice(), "Niveau plein : le jeu lit 300 briques au plus.");
  e.Select({0, 1});
  e.Copy();
  EXPECT_FALSE(e.Paste());
  EXPECT_EQ(e.BrickCount(), 300u);
  e.Undo();  // 299: one place left, two to paste
  // Pasting is all or nothing: one of the two bricks would fit, yet none is added. The clipboard
  // is still filled after the undo.
  EXPECT_FALSE(e.Paste(500, 500));
  EXPECT_EQ(e.Notice(), "Niveau plein : le jeu lit 300 briques au plus (encore 1 de place).");
}

TEST(LevelEditor, KeepsTheSpellingOfUntouchedValues) {
  LevelDocument doc;
  DocBrick b;
  b.x = FileNumber::FromText("040");
  b.y = FileNumber::FromText(" 60 ");
  b.code = FileNumber::FromText("7.0");
  // Two equal bricks, so the first shows what the second looked like before the edits.
  doc.bricks = {b, b};
  LevelEditor e(doc);
  e.Select({1});
  e.Nudge(0, 10);
  // The value is compared, not the text: 7 equals "7.0", so the spelling in the document stays.
  e.SetSelectionCode(7);
  const auto& kept = e.doc().bricks[0];
  const auto& moved = e.doc().bricks[1];
  EXPECT_EQ(kept.x.text(), "040");
  EXPECT_EQ(moved.x.text(), "040");  // not moved that way
  EXPECT_EQ(moved.y.text(), "70");
  EXPECT_EQ(moved.code.text(), "7.0");  // the same code
}

TEST(LevelEditor, LettersAndTheMessageFileOnSave) {
  testing::TempDir dir;
  const fs::path level = dir.path() / "niveaux" / "niv00001.bri";
  // Saving does not make the folder; it reports an error when the folder is missing.
  fs::create_directories(level.parent_path());
  LevelEditor e(Row({{100, 40}, {200, 40}}, 20));
  e.Select({1});
  ASSERT_TRUE(e.SetSelectionLetter(" k "));
  EXPECT_EQ(e.doc().bricks[1].LetterShown(), "K");
  ASSERT_EQ(e.SaveTo(level), "");
  EXPECT_FALSE(e.Modified());
  // Brick 1 has no letter but still takes three empty lines, since a letter is matched to its
  // brick by position in the file. The new letter is given its brick's own corner, (200, 40).
  EXPECT_EQ(dir.Read("niveaux/mes00001.niv"), "\r\n\r\n\r\n200\r\n40\r\nK\r\n");
  EXPECT_EQ(dir.Read("niveaux/niv00001.bri"),
            "&H400000\r\n\r\n100\r\n40\r\n20\r\n200\r\n40\r\n20\r\n");
  // No letter left: the message file goes.
  ASSERT_TRUE(e.SetSelectionLetter(""));
  ASSERT_EQ(e.SaveTo(level), "");
  EXPECT_FALSE(fs::exists(dir.path() / "niveaux" / "mes00001.niv"));
}

}  // namespace
}  // namespace korvalin
