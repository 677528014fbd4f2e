// The playfield: the level as the game shows it, 1:1 or twice the size, with the editor's
// marks drawn over it (grid, selection, bricks a finding names, the rubber band) and the
// mouse turned into commands.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "editor_app.h"

namespace korvalin {

namespace {

constexpr ImU32 kGridColour = IM_COL32(255, 255, 255, 28);
constexpr ImU32 kSelectColour = IM_COL32(255, 214, 64, 255);
constexpr ImU32 kFaultColour = IM_COL32(255, 70, 70, 255);
constexpr ImU32 kWarningColour = IM_COL32(255, 170, 40, 230);
constexpr ImU32 kLeftColour = IM_COL32(255, 80, 230, 255);
constexpr ImU32 kBandFill = IM_COL32(90, 150, 255, 50);
constexpr ImU32 kBandLine = IM_COL32(120, 170, 255, 220);
constexpr ImU32 kHoverColour = IM_COL32(255, 255, 255, 120);
constexpr float kDragThreshold = 3;

// A rectangle's outline as four filled bands: drawn by plain copies, where a stroked path
// costs the software renderer dozens of triangles.
void Outline(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 colour, float thick) {
  dl->AddRectFilled(a, ImVec2(b.x, a.y + thick), colour);
  dl->AddRectFilled(ImVec2(a.x, b.y - thick), b, colour);
  dl->AddRectFilled(ImVec2(a.x, a.y + thick), ImVec2(a.x + thick, b.y - thick), colour);
  dl->AddRectFilled(ImVec2(b.x - thick, a.y + thick), ImVec2(b.x, b.y - thick), colour);
}

}  // namespace

void EditorApp::Playfield() {
  LevelEditor& ed = Ed();
  const LevelDocument& doc = ed.doc();
  PlayfieldScene scene;
  scene.background = pendingColour_ ? ColourLine(*pendingColour_) : doc.background;
  scene.levelNumber = static_cast<std::int32_t>(current_ + 1);
  scene.revealLetters = revealLetters_;
  scene.bricks.reserve(doc.bricks.size());
  for (const DocBrick& b : doc.bricks)
    scene.bricks.push_back({b.x.value(), b.y.value(), b.code.value(),
                            b.HasLetter() ? b.letterX.value() : 0,
                            b.HasLetter() ? b.letterY.value() : 0, b.LetterShown()});
  const std::string& backgroundError = picture_->Show(scene, Folders());

  // Twice the size only when it fits.
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float s = (zoom_ == 2 && avail.x >= 1600 && avail.y >= 1200) ? 2.f : 1.f;
  const ImVec2 size(800 * s, 600 * s);
  ImVec2 origin = ImGui::GetCursorScreenPos();
  origin.x += std::max(0.f, std::floor((avail.x - size.x) / 2));
  origin.y += std::max(0.f, std::floor((avail.y - size.y) / 2));
  ImGui::SetCursorScreenPos(origin);
  fieldOrigin_ = {static_cast<int>(origin.x), static_cast<int>(origin.y)};
  ImGui::InvisibleButton("##playfield", size);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddImage(picture_->Texture(), origin, ImVec2(origin.x + size.x, origin.y + size.y));

  const ImGuiIO& io = ImGui::GetIO();
  const double fx = (io.MousePos.x - origin.x) / s, fy = (io.MousePos.y - origin.y) / s;
  const bool free = io.KeyAlt || !ed.grid.on;
  auto toScreen = [&](double x, double y) {
    return ImVec2(origin.x + static_cast<float>(x) * s, origin.y + static_cast<float>(y) * s);
  };
  auto brickBox = [&](std::size_t i, ImU32 colour, float thick) {
    const DocBrick& b = doc.bricks[i];
    Outline(dl, toScreen(b.DrawnX() - thick, b.DrawnY() - thick),
            toScreen(b.DrawnX() + kBrickWidth + thick, b.DrawnY() + kBrickHeight + thick), colour,
            thick * s);
  };

  // ---- The mouse
  const auto& sel = ed.selection();
  if (ImGui::IsItemActivated() && io.KeyCtrl && sel.size() == 1 &&
      doc.bricks[sel.front()].HasLetter()) {
    // Ctrl+click: the selected brick's letter goes where the author clicked.
    ed.SetLetterPosition(sel.front(), std::floor(fx), std::floor(fy));
    drag_ = Drag::None;
  } else if (ImGui::IsItemActivated()) {
    pressX_ = fx;
    pressY_ = fy;
    dragMoved_ = false;
    const auto hit = ed.BrickAt(fx, fy);
    pressOnBrick_ = hit.has_value();
    if (io.KeyShift) {
      if (hit) {
        ed.ToggleSelected(*hit);
        drag_ = Drag::None;
      } else {
        drag_ = Drag::Band;
      }
    } else {
      drag_ = Drag::Press;
      if (hit) {
        if (!ed.IsSelected(*hit)) ed.Select({*hit});
        anchor_ = *hit;
        grabDx_ = fx - doc.bricks[*hit].x.value();
        grabDy_ = fy - doc.bricks[*hit].y.value();
      }
    }
  }
  if (ImGui::IsItemActive() && drag_ == Drag::Press &&
      std::hypot(fx - pressX_, fy - pressY_) * s > kDragThreshold)
    drag_ = pressOnBrick_ ? Drag::Move : Drag::Band;
  if (ImGui::IsItemActive() && drag_ == Drag::Move && anchor_ < doc.bricks.size()) {
    if (ed.DragSelectionTo(anchor_, fx - grabDx_, fy - grabDy_, free, dragMoved_))
      dragMoved_ = true;
    else if (!dragMoved_)
      ed.TakeNotice();
  }
  if (ImGui::IsItemDeactivated()) {
    if (drag_ == Drag::Press && !pressOnBrick_) {
      ed.Place(kind_, pressX_, pressY_, free);
      Tell();  // a full level or a place taken, said where the author clicked
    } else if (drag_ == Drag::Move && dragMoved_) {
      Tell();  // a brick the drop now covers
    } else if (drag_ == Drag::Press && pressOnBrick_) {
      ed.Select({anchor_});  // a click on a brick of a larger selection keeps only that one
    } else if (drag_ == Drag::Band) {
      ed.SelectInRect(pressX_, pressY_, fx, fy, io.KeyShift);
    }
    drag_ = Drag::None;
  }

  // ---- Marks over the picture
  dl->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
  if (ed.grid.on && showGrid_) {
    for (int x = ed.grid.originX % ed.grid.pitchX; x < 800; x += ed.grid.pitchX)
      dl->AddRectFilled(toScreen(x, 0), toScreen(x + 1.0 / s, 600), kGridColour);
    for (int y = ed.grid.originY % ed.grid.pitchY; y < 600; y += ed.grid.pitchY)
      dl->AddRectFilled(toScreen(0, y), toScreen(800, y + 1.0 / s), kGridColour);
  }
  // Every brick a finding names, then those the computer left standing.
  for (const Finding& f : Report().findings)
    for (std::size_t i : f.bricks)
      if (i < doc.bricks.size()) brickBox(i, f.warning ? kWarningColour : kFaultColour, 2);
  if (verdictResult_ && verdictId_ == currentId_ && verdictDoc_ == doc)
    for (std::size_t i : verdictResult_->bricksLeft)
      if (i < doc.bricks.size()) brickBox(i, kLeftColour, 2);
  for (std::size_t i : ed.selection()) brickBox(i, kSelectColour, 2);
  const bool hovered = ImGui::IsItemHovered();
  if (hovered && drag_ == Drag::None) {
    if (auto hit = ed.BrickAt(fx, fy)) {
      brickBox(*hit, kHoverColour, 1);
    } else if (SDL_Texture* t = KindPicture(kind_)) {
      // Where a click puts the chosen brick.
      double x = fx, y = fy;
      if (free) {
        x -= kBrickWidth / 2.0;
        y -= kBrickHeight / 2.0;
      } else {
        ed.SnapPoint(x, y);
      }
      dl->AddImage(t, toScreen(x, y), toScreen(x + kBrickWidth, y + kBrickHeight), ImVec2(0, 0),
                   ImVec2(1, 1), IM_COL32(255, 255, 255, 140));
    }
  }
  if (drag_ == Drag::Band) {
    const ImVec2 a = toScreen(std::min(pressX_, fx), std::min(pressY_, fy));
    const ImVec2 b = toScreen(std::max(pressX_, fx), std::max(pressY_, fy));
    dl->AddRectFilled(a, b, kBandFill);
    Outline(dl, a, b, kBandLine, 1);
  }
  dl->PopClipRect();
  if (hovered && fx >= 0 && fy >= 0 && fx < 800 && fy < 600)
    pointer_ = {static_cast<int>(fx), static_cast<int>(fy)};
  else
    pointer_.reset();
  if (!backgroundError.empty())
    dl->AddText(ImVec2(origin.x + 24, origin.y + 24), kFaultColour, backgroundError.c_str());
}

}  // namespace korvalin
