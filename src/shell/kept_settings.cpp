/*
 * Reads the switches out of the settings, then writes back those that differ from the previous
 * look. Observe builds a snapshot from the game, puts it in place of the one it held, and compares
 * the two. Full screen has a memory of its own beside the snapshot, because there may be no window
 * to ask.
 */
#include "shell/kept_settings.h"

namespace korvalin {

namespace {
constexpr const char* kMouse = "mouse";
constexpr const char* kKeyboard = "keyboard";
}  // namespace

PlayerSwitches ReadSwitches(const Settings& settings) {
  PlayerSwitches s;
  s.sound = settings.GetBool("sound", s.sound);
  s.music = settings.GetBool("music", s.music);
  // A missing value, or one other than the keyboard word, means the mouse.
  s.keyboard = settings.Get("control") == kKeyboard;
  s.fps = settings.GetBool("fps", s.fps);
  s.fullscreen = settings.GetBool("fullscreen", s.fullscreen);
  return s;
}

std::string SwitchKeeper::Observe(const Game& game, std::optional<bool> fullscreen) {
  PlayerSwitches now;
  now.sound = game.SoundOn;
  now.music = game.MusicOn;
  now.keyboard = game.ControlMode == "Clavier";
  now.fps = game.ShowFps == kTrue;
  // Full screen is known from the window's first showing on; until then it stays as it was.
  if (!seenFullscreen_) seenFullscreen_ = fullscreen;
  now.fullscreen = fullscreen.value_or(seenFullscreen_.value_or(false));
  // The first look is compared with itself, so it writes nothing.
  if (!seen_) seen_ = now;
  PlayerSwitches before = *seen_;
  before.fullscreen = seenFullscreen_.value_or(now.fullscreen);
  seen_ = now;
  if (fullscreen) seenFullscreen_ = fullscreen;
  if (now == before) return {};
  std::string failure;
  auto keep = [&](const char* key, bool changed, const std::string& value) {
    if (!changed) return;
    std::string why = settings_.Set(key, value);
    // The first reason is kept; the remaining changed keys are still tried after a failure.
    if (failure.empty()) failure = std::move(why);
  };
  keep("sound", now.sound != before.sound, now.sound ? "1" : "0");
  keep("music", now.music != before.music, now.music ? "1" : "0");
  keep("control", now.keyboard != before.keyboard, now.keyboard ? kKeyboard : kMouse);
  keep("fps", now.fps != before.fps, now.fps ? "1" : "0");
  keep("fullscreen", now.fullscreen != before.fullscreen, now.fullscreen ? "1" : "0");
  if (failure.empty() || failed_) return {};
  failed_ = true;
  return failure;
}

}  // namespace korvalin
