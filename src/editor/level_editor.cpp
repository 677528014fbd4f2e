/*
 * Edits a level through recorded steps. A command works out a Step holding the state before and
 * after, Commit applies it and puts it on the undo stack, and Undo and Redo move steps between the
 * two stacks. A merged drag move is the exception, as it extends the last step in place. The
 * selection is a sorted list of brick indices without duplicates, and lookups and deletion rely on
 * that order. Commands answer false when the document stays as it was, and several leave a notice
 * giving the reason.
 */
#include "editor/level_editor.h"

#include "editor/tr_fill.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/level_parse.h"

namespace korvalin {

namespace {

// Touching edges do not count. A rectangle of no size, as from a plain click, still meets a brick
// when it lies strictly inside it.
bool Meets(const DocBrick& b, double x0, double y0, double x1, double y1) {
  const double bx = b.DrawnX(), by = b.DrawnY();
  return bx < x1 && x0 < bx + kBrickWidth && by < y1 && y0 < by + kBrickHeight;
}

// Two empty letter lines stay empty, so moving a brick without a letter group does not write
// numbers into its message lines. A distance of 0 keeps the old spelling, since Set ignores an
// equal value.
void Shift(DocBrick& b, double dx, double dy) {
  b.x.Set(b.x.value() + dx);
  b.y.Set(b.y.value() + dy);
  // A letter travels with its brick.
  if (!b.letterX.text().empty() || !b.letterY.text().empty()) {
    b.letterX.Set(b.letterX.value() + dx);
    b.letterY.Set(b.letterY.value() + dy);
  }
}

}  // namespace

LevelEditor::LevelEditor(LevelDocument doc) : doc_(std::move(doc)) {}

// ---- Selection

bool LevelEditor::IsSelected(std::size_t i) const {
  return std::binary_search(selection_.begin(), selection_.end(), i);
}

// unique removes only neighbours that are equal, so the sort must come first. Indices past the end
// are dropped: {5, 2, 5} in a level of 4 bricks becomes {2}.
void LevelEditor::Select(std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::erase_if(indices, [&](std::size_t i) { return i >= doc_.bricks.size(); });
  selection_ = std::move(indices);
}

void LevelEditor::SelectAll() {
  selection_.resize(doc_.bricks.size());
  std::iota(selection_.begin(), selection_.end(), std::size_t{0});
}

void LevelEditor::ClearSelection() {
  selection_.clear();
}

void LevelEditor::ToggleSelected(std::size_t i) {
  if (i >= doc_.bricks.size()) return;
  // lower_bound finds either the index itself or the place where it belongs, so the list stays
  // sorted without a new sort.
  const auto it = std::lower_bound(selection_.begin(), selection_.end(), i);
  if (it != selection_.end() && *it == i)
    selection_.erase(it);
  else
    selection_.insert(it, i);
}

// The corners may come in any order, as a drag can go up or left. With `add`, a brick picked twice
// is made single by Select.
void LevelEditor::SelectInRect(double x0, double y0, double x1, double y1, bool add) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  std::vector<std::size_t> picked = add ? selection_ : std::vector<std::size_t>{};
  for (std::size_t i = 0; i < doc_.bricks.size(); ++i)
    if (Meets(doc_.bricks[i], x0, y0, x1, y1)) picked.push_back(i);
  Select(std::move(picked));
}

std::optional<std::size_t> LevelEditor::BrickAt(double x, double y) const {
  // Searched from the end because later bricks are drawn over earlier ones: the one found is the
  // one seen on top.
  for (std::size_t i = doc_.bricks.size(); i-- > 0;) {
    const DocBrick& b = doc_.bricks[i];
    if (x >= b.DrawnX() && x < b.DrawnX() + kBrickWidth && y >= b.DrawnY() &&
        y < b.DrawnY() + kBrickHeight)
      return i;
  }
  return std::nullopt;
}

// Gives the corner of the cell holding the point. With origin 20 and pitch 44, x = 100 goes to 64;
// floor rather than truncation sends x = 10 to -24, the cell on its left. The minimum pitch of 1
// avoids a division by zero.
void LevelEditor::SnapPoint(double& x, double& y) const {
  const int px = std::max(1, grid.pitchX), py = std::max(1, grid.pitchY);
  x = grid.originX + std::floor((x - grid.originX) / px) * px;
  y = grid.originY + std::floor((y - grid.originY) / py) * py;
}

// ---- History

bool LevelEditor::Commit(Step step) {
  // Each step gets its own number, which lets ChangeSelected tell whether the last step is the one
  // that was saved.
  step.id = nextId_++;
  Apply(step);
  undo_.push_back(std::move(step));
  // Undone steps hold indices into a list that this step has just changed, so they can no longer
  // be replayed.
  redo_.clear();
  return true;
}

// The order of the parts matters, as each one's indices refer to the list left by the part before.
// Removal runs from the highest index down so the lower ones stay right: for {1, 3}, 3 goes first,
// then 1. Insertion runs upwards, each index being the brick's place in the finished list.
void LevelEditor::Apply(const Step& s) {
  auto& bricks = doc_.bricks;
  if (s.whole) doc_ = s.whole->second;
  for (std::size_t k = 0; k < s.changed.size(); ++k) bricks[s.changed[k]] = s.after[k];
  for (std::size_t k = s.removedAt.size(); k-- > 0;)
    bricks.erase(bricks.begin() + static_cast<std::ptrdiff_t>(s.removedAt[k]));
  for (std::size_t k = 0; k < s.insertedAt.size(); ++k)
    bricks.insert(bricks.begin() + static_cast<std::ptrdiff_t>(s.insertedAt[k]), s.inserted[k]);
  if (!s.order.empty()) {
    std::vector<DocBrick> sorted;
    sorted.reserve(bricks.size());
    // order[i] is the old index of the brick that goes to place i: {2, 0, 1} brings brick 2 to the
    // start.
    for (std::size_t from : s.order) sorted.push_back(std::move(bricks[from]));
    bricks = std::move(sorted);
  }
  if (s.background) doc_.background = s.background->second;
  if (s.music) doc_.music = s.music->second;
  selection_ = s.selectionAfter;
}

// Undoes the parts of Apply in exactly the opposite order, so each set of indices meets the list
// it was made for. Whatever is added to Apply needs its counterpart here at the mirrored place.
void LevelEditor::Revert(const Step& s) {
  auto& bricks = doc_.bricks;
  if (s.music) doc_.music = s.music->first;
  if (s.background) doc_.background = s.background->first;
  if (!s.order.empty()) {
    std::vector<DocBrick> old(bricks.size());
    // The inverse of the sorting in Apply: the brick at place i returns to place order[i].
    for (std::size_t i = 0; i < s.order.size(); ++i) old[s.order[i]] = std::move(bricks[i]);
    bricks = std::move(old);
  }
  for (std::size_t k = s.insertedAt.size(); k-- > 0;)
    bricks.erase(bricks.begin() + static_cast<std::ptrdiff_t>(s.insertedAt[k]));
  // Upwards this time: once the lower bricks are back, each index is again the brick's original
  // place.
  for (std::size_t k = 0; k < s.removedAt.size(); ++k)
    bricks.insert(bricks.begin() + static_cast<std::ptrdiff_t>(s.removedAt[k]), s.removed[k]);
  for (std::size_t k = 0; k < s.changed.size(); ++k) bricks[s.changed[k]] = s.before[k];
  if (s.whole) doc_ = s.whole->first;
  selection_ = s.selectionBefore;
}

bool LevelEditor::Undo() {
  notice_.clear();
  if (undo_.empty()) return false;
  Revert(undo_.back());
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return true;
}

bool LevelEditor::Redo() {
  notice_.clear();
  if (redo_.empty()) return false;
  Apply(redo_.back());
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

std::string LevelEditor::SaveTo(const std::filesystem::path& levelFile) {
  std::string error = WriteLevelDocument(doc_, levelFile);
  // A failed save does not reach this, so the level still counts as unsaved.
  if (error.empty()) MarkSaved();
  return error;
}

// ---- Commands

template <typename F>
bool LevelEditor::ChangeSelected(F change, bool mergeable, bool merge) {
  // Each brick is changed as a copy and compared with the original. Only those that differ enter
  // the step, and if none does, no step is made and undo history stays free of empty entries.
  Step s;
  s.selectionBefore = s.selectionAfter = selection_;
  s.mergeable = mergeable;
  for (std::size_t i : selection_) {
    DocBrick b = doc_.bricks[i];
    change(b);
    if (b == doc_.bricks[i]) continue;
    s.changed.push_back(i);
    s.before.push_back(doc_.bricks[i]);
    s.after.push_back(std::move(b));
  }
  if (s.changed.empty()) return false;
  // A drag is one step: its moves join the step before while the same bricks move and nothing
  // else happened in between (not even a save).
  if (merge && !undo_.empty() && undo_.back().mergeable && undo_.back().id != savedAt_ &&
      undo_.back().changed == s.changed) {
    // `before` is left alone and only `after` is replaced, so one Undo takes the bricks back to
    // where the drag began.
    Step& last = undo_.back();
    for (std::size_t k = 0; k < s.changed.size(); ++k) doc_.bricks[s.changed[k]] = s.after[k];
    last.after = std::move(s.after);
    redo_.clear();
    return true;
  }
  return Commit(std::move(s));
}

void LevelEditor::KeepInside(const std::vector<std::size_t>& indices, double& dx,
                             double& dy) const {
  if (indices.empty()) return;
  // The box around all the bricks is limited, not each brick, so the group keeps its shape at a
  // wall. The huge start values give way to the first brick.
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (std::size_t i : indices) {
    const DocBrick& b = doc_.bricks[i];
    left = std::min(left, b.x.value());
    right = std::max(right, b.x.value() + kBrickWidth);
    top = std::min(top, b.y.value());
    bottom = std::max(bottom, b.y.value() + kBrickHeight);
  }
  // Only a move towards a wall is held back, so a brick already outside can come back in.
  if (dx < 0) dx = std::max(dx, std::min(0.0, kWallLeft - left));
  // With the right edge at 770, a move of 44 is cut to 10. With it at 800, already past the wall,
  // the limit is 0: the brick goes no further out but is not pulled back either.
  if (dx > 0) dx = std::min(dx, std::max(0.0, kWallRight - right));
  if (dy < 0) dy = std::max(dy, std::min(0.0, kWallTop - top));
  if (dy > 0) dy = std::min(dy, std::max(0.0, kFieldHeight - bottom));
}

bool LevelEditor::Place(double code, double x, double y, bool free) {
  notice_.clear();
  if (free || !grid.on) {
    // Without the grid the point is the middle of the brick; with it, the point picks a cell and
    // the brick takes the cell's corner.
    x = std::round(x - kBrickWidth / 2.0);
    y = std::round(y - kBrickHeight / 2.0);
  } else {
    SnapPoint(x, y);
  }
  // Done last so that both ways end inside the field: x from 20 to 736, y from 20 to 580.
  x = std::clamp(x, double{kWallLeft}, double{kWallRight - kBrickWidth});
  y = std::clamp(y, double{kWallTop}, double{kFieldHeight - kBrickHeight});
  return Insert({MakeBrick(x, y, code)});
}

// Gives the lowest index that overlaps. Bricks beyond the end of `skip` are not skipped, so an
// empty list means that every brick is compared.
std::optional<std::size_t> LevelEditor::Covered(const DocBrick& b,
                                                const std::vector<bool>& skip) const {
  for (std::size_t i = 0; i < doc_.bricks.size(); ++i)
    if ((i >= skip.size() || !skip[i]) && BricksOverlap(b, doc_.bricks[i])) return i;
  return std::nullopt;
}

// A move onto another brick is allowed and merely reported, unlike an insertion. Selected bricks
// are not compared with each other; the first overlap found is the one named, counted from 1 for
// the author.
void LevelEditor::NoticeOverlaps() {
  std::vector<bool> selected(doc_.bricks.size());
  for (std::size_t i : selection_) selected[i] = true;
  for (std::size_t i : selection_)
    if (auto other = Covered(doc_.bricks[i], selected)) {
      notice_ = Filled(Tr("La brique {1} chevauche maintenant la brique {2}."),
                       {std::to_string(i + 1), std::to_string(*other + 1)});
      return;
    }
}

bool LevelEditor::Insert(std::vector<DocBrick> bricks) {
  if (bricks.empty()) return false;
  // All or nothing: with 299 bricks, two more are refused together and the notice says that one
  // still fits.
  if (doc_.bricks.size() + bricks.size() > kMaxLevelBrickCount) {
    const std::string most = std::to_string(kMaxLevelBrickCount);
    notice_ =
        doc_.bricks.size() < kMaxLevelBrickCount
            ? Filled(Tr("Niveau plein : le jeu lit {1} briques au plus (encore {2} de place)."),
                     {most, std::to_string(kMaxLevelBrickCount - doc_.bricks.size())})
            : Filled(Tr("Niveau plein : le jeu lit {1} briques au plus."), {most});
    return false;
  }
  // The new bricks are compared with those in the level, not among themselves, so a copied group
  // that overlaps within itself can still be inserted.
  for (const DocBrick& b : bricks)
    if (auto other = Covered(b, {})) {
      notice_ = Filled(Tr("La place est prise par la brique {1}."), {std::to_string(*other + 1)});
      return false;
    }
  Step s;
  s.selectionBefore = selection_;
  for (std::size_t k = 0; k < bricks.size(); ++k) {
    // New bricks go to the end, on top of the others, and become the selection: in a level of 10,
    // two new ones get indices 10 and 11.
    s.insertedAt.push_back(doc_.bricks.size() + k);
    s.selectionAfter.push_back(doc_.bricks.size() + k);
  }
  s.inserted = std::move(bricks);
  return Commit(std::move(s));
}

bool LevelEditor::MoveSelection(double dx, double dy, bool merge) {
  // Limited before the test for 0, so pushing against a wall makes no step.
  KeepInside(selection_, dx, dy);
  if (dx == 0 && dy == 0) return false;  // a drag's still moment keeps what its move said
  notice_.clear();
  if (!ChangeSelected([&](DocBrick& b) { Shift(b, dx, dy); }, true, merge)) return false;
  NoticeOverlaps();
  return true;
}

bool LevelEditor::DragSelectionTo(std::size_t anchor, double x, double y, bool free, bool merge) {
  if (anchor >= doc_.bricks.size() || !IsSelected(anchor)) return false;
  if (!free && grid.on) SnapPoint(x, y);
  const DocBrick& a = doc_.bricks[anchor];
  // The anchor's distance to its target is applied to the whole selection: an anchor at 64 sent to
  // 152 moves every selected brick by 88.
  return MoveSelection(x - a.x.value(), y - a.y.value(), merge);
}

bool LevelEditor::DeleteSelection() {
  notice_.clear();
  if (selection_.empty()) return false;
  Step s;
  s.selectionBefore = selection_;
  // Already in rising order, which Apply and Revert need. The selection after the step is left
  // empty, as its bricks are gone.
  s.removedAt = selection_;
  for (std::size_t i : selection_) s.removed.push_back(doc_.bricks[i]);
  return Commit(std::move(s));
}

void LevelEditor::Copy() {
  // With nothing selected the earlier clipboard is kept rather than emptied.
  if (selection_.empty()) return;
  clipboard_.clear();
  for (std::size_t i : selection_) clipboard_.push_back(doc_.bricks[i]);
}

bool LevelEditor::Paste(double dx, double dy) {
  notice_.clear();
  // A copy is shifted, so the clipboard keeps its positions and each paste is measured from the
  // same place.
  std::vector<DocBrick> bricks = clipboard_;
  for (DocBrick& b : bricks) Shift(b, dx, dy);
  return Insert(std::move(bricks));
}

bool LevelEditor::PasteAt(double x, double y, bool free) {
  if (clipboard_.empty()) return false;
  if (!free && grid.on) SnapPoint(x, y);
  // The top left corner of the whole group, which need not be the corner of any one brick, is what
  // lands on the point.
  double left = 1e300, top = 1e300;
  for (const DocBrick& b : clipboard_) {
    left = std::min(left, b.x.value());
    top = std::min(top, b.y.value());
  }
  return Paste(x - left, y - top);
}

bool LevelEditor::Duplicate() {
  notice_.clear();
  if (selection_.empty()) return false;
  std::vector<DocBrick> bricks;
  for (std::size_t i : selection_) bricks.push_back(doc_.bricks[i]);
  // One grid column to the right; Insert still refuses if a brick is in the way there.
  for (DocBrick& b : bricks) Shift(b, std::max(1, grid.pitchX), 0);
  return Insert(std::move(bricks));
}

bool LevelEditor::SetSelectionCode(double code) {
  return ChangeSelected([&](DocBrick& b) { b.code.Set(code); });
}

bool LevelEditor::MirrorSelection(bool copy) {
  notice_.clear();
  if (selection_.empty()) return false;
  // The grid's columns that hold a whole brick between the walls.
  const int pitch = std::max(1, grid.pitchX);
  // With origin 20 and pitch 44, the first column is at 20 and the last at 20 + 16 * 44 = 724,
  // since the next one, 768, would pass the right wall.
  const double first =
      grid.originX + std::ceil(static_cast<double>(kWallLeft - grid.originX) / pitch) * pitch;
  const double last =
      grid.originX +
      std::floor(static_cast<double>(kWallRight - kBrickWidth - grid.originX) / pitch) * pitch;
  auto onColumn = [&](double x) {
    return x >= first && x <= last && std::fmod(x - grid.originX, pitch) == 0;
  };
  // One brick off the columns is enough to make the whole selection turn about the screen's
  // centre, so its bricks keep their distances.
  bool onGrid = grid.on && first <= last;
  for (std::size_t i : selection_) onGrid = onGrid && onColumn(doc_.bricks[i].x.value());
  if (grid.on && !onGrid)
    notice_ =
        Tr("Des briques sont hors des colonnes de la grille : miroir autour du centre de l'écran.");
  const double sum = onGrid ? first + last : kFieldWidth - kBrickWidth;
  std::vector<DocBrick> mirrored;
  for (std::size_t i : selection_) {
    DocBrick b = doc_.bricks[i];
    // The new x is sum - x. On that grid the sum is 744, so a brick at 64 moves by 616 to 680;
    // about the screen's centre the sum is 756, and 20 goes to 736. A letter moves by the same
    // distance as its brick.
    Shift(b, sum - 2 * b.x.value(), 0);
    mirrored.push_back(std::move(b));
  }
  // What stays: every brick for a copy, the bricks not selected otherwise.
  std::vector<bool> moving(doc_.bricks.size());
  // A copy leaves its originals in place, so they count as obstacles: a brick at 372 in that grid
  // mirrors onto itself and is refused.
  if (!copy)
    for (std::size_t i : selection_) moving[i] = true;
  for (std::size_t k = 0; k < mirrored.size(); ++k)
    if (auto other = Covered(mirrored[k], moving)) {
      notice_ = Filled(Tr("Le miroir poserait la brique {1} sur la brique {2} : rien n'a changé."),
                       {std::to_string(selection_[k] + 1), std::to_string(*other + 1)});
      return false;
    }
  if (copy) {
    const std::string said = notice_;
    // The level may still be too full; the notice from Insert then stands.
    if (!Insert(std::move(mirrored))) return false;
    notice_ = said;
    return true;
  }
  // ChangeSelected visits the selection in the same order in which `mirrored` was filled, so the
  // counter pairs each brick with its mirror.
  std::size_t k = 0;
  return ChangeSelected([&](DocBrick& b) { b = mirrored[k++]; });
}

// Selected and other bricks each keep their order among themselves. With five bricks and {1, 3}
// selected, moving to the front gives the order {0, 2, 4, 1, 3}, and the selection becomes {3, 4}.
bool LevelEditor::Reorder(bool toFront) {
  if (selection_.empty()) return false;
  std::vector<std::size_t> order, kept;
  for (std::size_t i = 0; i < doc_.bricks.size(); ++i) (IsSelected(i) ? order : kept).push_back(i);
  std::vector<std::size_t> picked = order;
  if (toFront)
    order.insert(order.begin(), kept.begin(), kept.end());
  else
    order.insert(order.end(), kept.begin(), kept.end());
  // An order equal to the present one makes no step.
  bool same = true;
  for (std::size_t i = 0; i < order.size(); ++i) same = same && order[i] == i;
  if (same) return false;
  Step s;
  s.selectionBefore = selection_;
  const std::size_t first = toFront ? kept.size() : 0;
  for (std::size_t k = 0; k < picked.size(); ++k) s.selectionAfter.push_back(first + k);
  s.order = std::move(order);
  return Commit(std::move(s));
}

bool LevelEditor::SendSelectionToFront() {
  return Reorder(true);
}
bool LevelEditor::SendSelectionToBack() {
  return Reorder(false);
}

bool LevelEditor::SetSelectionLetter(const std::string& letter) {
  // Brought to its shown form once, so that the comparison below is between like forms.
  const std::string shown = LetterTextOf(letter);
  return ChangeSelected([&](DocBrick& b) {
    if (shown.empty()) {
      // No letter: the group's three lines are left empty, as a level without letters has them.
      b.letter.clear();
      b.letterX = FileNumber::FromText("");
      b.letterY = FileNumber::FromText("");
      return;
    }
    // A letter that already reads the same keeps its line as written in the file.
    if (b.LetterShown() == shown) return;
    // A new letter starts at its brick's drawn corner, but position lines that already hold
    // something are respected.
    if (!b.HasLetter() && b.letterX.text().empty() && b.letterY.text().empty()) {
      b.letterX = FileNumber(b.DrawnX());
      b.letterY = FileNumber(b.DrawnY());
    }
    b.letter = shown;
  });
}

bool LevelEditor::SetLetterPosition(std::size_t i, double x, double y) {
  if (i >= doc_.bricks.size()) return false;
  DocBrick b = doc_.bricks[i];
  b.letterX.Set(x);
  b.letterY.Set(y);
  // A position written over an empty line is spelled even when it reads the same (0).
  if (b.letterX.text().empty()) b.letterX = FileNumber(x);
  if (b.letterY.text().empty()) b.letterY = FileNumber(y);
  // Equality covers the spelling too, so a 0 written over an empty line counts as a change.
  if (b == doc_.bricks[i]) return false;
  Step s;
  s.selectionBefore = s.selectionAfter = selection_;
  s.changed = {i};
  s.before = {doc_.bricks[i]};
  s.after = {std::move(b)};
  return Commit(std::move(s));
}

bool LevelEditor::SetBackground(const std::string& line) {
  if (line == doc_.background) return false;
  Step s;
  s.selectionBefore = s.selectionAfter = selection_;
  s.background = {doc_.background, line};
  return Commit(std::move(s));
}

bool LevelEditor::SetMusic(const std::string& line) {
  if (line == doc_.music) return false;
  Step s;
  s.selectionBefore = s.selectionAfter = selection_;
  s.music = {doc_.music, line};
  return Commit(std::move(s));
}

bool LevelEditor::ReplaceDocument(LevelDocument doc) {
  if (doc == doc_) return false;
  Step s;
  s.selectionBefore = selection_;
  // Both whole documents are kept, which makes the replacement a step like any other. The
  // selection is emptied, as old indices need not fit the new bricks.
  s.whole = {doc_, std::move(doc)};
  return Commit(std::move(s));
}

}  // namespace korvalin
