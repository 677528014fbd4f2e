// The editing model of one level: the document, the changes made to it as commands with
// unlimited undo and redo, the selection, the clipboard and the snap grid. No drawing here: a
// view reads doc() and selection() every frame and calls the commands.
//
// Brick indices are 0-based positions in file order. Every command that adds, removes or
// reorders bricks leaves the selection on the bricks it concerns; undo and redo put back the
// selection the command found or left, so indices always name the bricks they did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/level_document.h"

namespace korvalin {

struct SnapGrid {
  bool on = true;
  int pitchX = kBrickWidth, pitchY = kBrickHeight;
  int originX = kWallLeft, originY = kWallTop;  // a grid line runs along each wall
  bool operator==(const SnapGrid&) const = default;
};

class LevelEditor {
 public:
  explicit LevelEditor(LevelDocument doc = {});

  const LevelDocument& doc() const { return doc_; }
  std::size_t BrickCount() const { return doc_.bricks.size(); }

  // ---- Selection (not part of the undo history)
  const std::vector<std::size_t>& selection() const { return selection_; }  // ascending
  bool IsSelected(std::size_t i) const;
  void Select(std::vector<std::size_t> indices);  // out-of-range indices are dropped
  void SelectAll();
  void ClearSelection();
  void ToggleSelected(std::size_t i);  // Shift-click
  // Rubber band: the bricks whose drawn box meets the rectangle (any corner order); `add` keeps
  // the selection there was (Shift).
  void SelectInRect(double x0, double y0, double x1, double y1, bool add = false);
  // The topmost brick drawn under a point (the latest in file order), if any.
  std::optional<std::size_t> BrickAt(double x, double y) const;

  // ---- Snap grid
  SnapGrid grid;
  // The top-left corner of the grid cell holding a point.
  void SnapPoint(double& x, double& y) const;

  // ---- Commands; each is one step of the undo history and returns false when it changed
  // nothing (an empty selection, a full level...).
  //
  // What the last command has to tell the author, in French: why it changed nothing (a full
  // level, a place already taken) or what it made that the author may not have meant (an
  // overlap left by a move). Empty when there is nothing to say; each command starts it anew.
  const std::string& Notice() const { return notice_; }
  // The notice, said once: a view that shows it takes it.
  std::string TakeNotice() { return std::exchange(notice_, {}); }
  // A new brick where the author clicked: in the grid cell of the point, or with `free` (Alt or
  // the grid off) centred on it; kept between the walls. The new brick becomes the selection.
  // Refused, with a notice, on a full level or where the brick would cover another.
  bool Place(double code, double x, double y, bool free = false);
  // Moves the selection by a delta (a notice names a brick it now covers). With `merge`, a move
  // right after a move of the same selection joins it as one undo step (a drag calls it on every
  // mouse motion).
  bool MoveSelection(double dx, double dy, bool merge = false);
  // Drags the selection so that brick `anchor` lands at (x, y), snapped to the grid unless
  // `free`; the other selected bricks keep their places relative to it. Joins the drag's step.
  bool DragSelectionTo(std::size_t anchor, double x, double y, bool free, bool merge);
  // Arrow keys: 1 pixel, or 10 with Shift.
  bool Nudge(int dx, int dy) { return MoveSelection(dx, dy); }
  bool DeleteSelection();
  void Copy();  // the selection to the clipboard (not a command)
  bool HasClipboard() const { return !clipboard_.empty(); }
  // The clipboard's bricks added, moved by (dx, dy) from where they were copied; refused, with
  // a notice, when one would cover a brick of the level or the level would pass 300 bricks.
  bool Paste(double dx = 0, double dy = 0);
  // Pastes so that the clipboard's top-left brick corner lands at the point (snapped unless
  // `free`).
  bool PasteAt(double x, double y, bool free = false);
  // Copy and paste at once, by one grid cell to the right (the clipboard is left alone).
  bool Duplicate();
  bool SetSelectionCode(double code);
  // Left-right, letters keeping their place relative to their bricks. With the grid on and
  // every selected brick on one of its columns, about the middle of the columns between the
  // walls, so the bricks stay on the grid; otherwise about the screen's centre (x becomes
  // 800 - x - 44), with a notice when the grid is on. With `copy` the mirrored bricks are
  // added and the originals stay. Refused, with a notice, when a mirrored brick would cover
  // one that stays.
  bool MirrorSelection(bool copy = false);
  bool SendSelectionToFront();  // to the end of the file: drawn over the others
  bool SendSelectionToBack();
  // The letter of every selected brick ("" removes it; the game keeps only the first letter
  // shown, upper case). A brick that had no letter gets it at its own position.
  bool SetSelectionLetter(const std::string& letter);
  // Where brick i's letter shows once the brick is broken.
  bool SetLetterPosition(std::size_t i, double x, double y);
  // Line 1: a picture of the fonds folder, a colour (see ColourLine) or any text.
  bool SetBackground(const std::string& line);
  bool SetBackgroundColour(std::uint32_t bgr) { return SetBackground(ColourLine(bgr)); }
  // Line 2: see MusicLine; "" for silence.
  bool SetMusic(const std::string& line);
  // The whole document at once (e.g. reverting to the file on disk).
  bool ReplaceDocument(LevelDocument doc);

  // ---- History
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();
  std::size_t UndoDepth() const { return undo_.size(); }
  // Unsaved: the history moved since the last save (or since the start).
  bool Modified() const { return Top() != savedAt_; }
  void MarkSaved() { savedAt_ = Top(); }

  // Writes the document to its level file (and message file); marks it saved on success.
  // Returns an error text, empty on success.
  std::string SaveTo(const std::filesystem::path& levelFile);

  // One step of the history: what it replaced, removed, added or reordered.
  struct Step {
    std::uint64_t id = 0;
    std::vector<std::size_t> changed;  // indices of bricks whose values changed
    std::vector<DocBrick> before, after;
    std::vector<std::size_t> removedAt;  // ascending, indices before the step
    std::vector<DocBrick> removed;
    std::vector<std::size_t> insertedAt;  // ascending, indices after the step
    std::vector<DocBrick> inserted;
    std::vector<std::size_t> order;  // new position i holds old brick order[i]; empty: none
    std::optional<std::pair<std::string, std::string>> background, music;  // before, after
    std::optional<std::pair<LevelDocument, LevelDocument>> whole;
    std::vector<std::size_t> selectionBefore, selectionAfter;
    bool mergeable = false;
  };

 private:
  std::uint64_t Top() const { return undo_.empty() ? 0 : undo_.back().id; }
  bool Commit(Step step);
  void Apply(const Step& s);
  void Revert(const Step& s);
  // The selected bricks changed by `change`, as one step.
  template <typename F>
  bool ChangeSelected(F change, bool mergeable = false, bool merge = false);
  bool Insert(std::vector<DocBrick> bricks);
  bool Reorder(bool toFront);
  // The first brick of the level, not skipped, whose box meets `b`'s.
  std::optional<std::size_t> Covered(const DocBrick& b, const std::vector<bool>& skip) const;
  // A notice naming a brick the selection now covers, if any.
  void NoticeOverlaps();
  // The delta that keeps every selected brick between the walls.
  void KeepInside(const std::vector<std::size_t>& indices, double& dx, double& dy) const;

  LevelDocument doc_;
  std::vector<std::size_t> selection_;
  std::vector<DocBrick> clipboard_;
  std::string notice_;
  std::vector<Step> undo_, redo_;
  std::uint64_t nextId_ = 1, savedAt_ = 0;
};

}  // namespace korvalin
