/*
 * Turns window and key events into the settings that steer a replay; acting on them is left to the
 * code that runs the passes.
 */
#include "replay/viewer_controls.h"

#include "core/tr.h"

namespace korvalin::replay {

void ViewerControls::Apply(const InputEvent& e) {
  if (e.kind == InputKind::CloseRequested) quit = true;
  if (e.kind != InputKind::KeyDown) return;
  if (e.code == vk::Escape) quit = true;
  if (e.code == vk::Space) paused = !paused;
  // Ignored while running; nothing here clears the flag again.
  if (e.code == vk::Right && paused) step = true;
  if (e.code == '1' || e.code == '2' || e.code == '4' || e.code == '8') speed = e.code - '0';
}

std::string ViewerControls::Note() const {
  return Filled(Tr(paused ? N_("Replay ×{1}  pause") : N_("Replay ×{1}")), {std::to_string(speed)});
}

}  // namespace korvalin::replay
