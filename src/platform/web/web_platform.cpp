#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "audio/music_command.h"

// The page keeps what it received in Module.korvalinEvents; each is [kind, code].
EM_JS(int, korvalin_next_event, (), {
  const e = Module.korvalinEvents.shift();
  return e ? (e[0] << 16) | e[1] : -1;
});
EM_JS(int, korvalin_cursor_x, (), { return Module.korvalinCursorX | 0; });
EM_JS(int, korvalin_events_pending, (), { return Module.korvalinEvents.length > 0 ? 1 : 0; });
// A hidden tab gets no animation frames: the game then waits, paused, until it is shown again.
EM_ASYNC_JS(void, korvalin_next_animation_frame, (), {
  await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
EM_JS(int, korvalin_play_effect, (int channel, const char* path),
      { return Module.korvalinAudio.play(channel, UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, korvalin_load_effect, (const char* path),
      { return Module.korvalinAudio.load(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, korvalin_play_loaded, (), { Module.korvalinAudio.playLoaded(); });
EM_JS(int, korvalin_music_open, (const char* path),
      { return Module.korvalinAudio.musicOpen(UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, korvalin_music_known, (const char* path),
      { return Module.korvalinAudio.musicKnown(UTF8ToString(path)) ? 1 : 0; });
EM_JS(void, korvalin_music_command, (int what), { Module.korvalinAudio.musicCommand(what); });
// The player's files (web/tabs.js): the lock and a fresh copy before a merge, then the write kept
// and the lock given back.
EM_ASYNC_JS(void, korvalin_files_begin, (), { await Module.korvalinFiles.begin(); });
EM_JS(void, korvalin_files_end, (), { Module.korvalinFiles.end(); });
EM_JS(int, korvalin_music_position, (), { return Module.korvalinAudio.musicPosition(); });

namespace korvalin {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
// Further behind than this, the pacer stops catching up.
constexpr double kMostBehindMs = 4 * kFrameMs;

}  // namespace

WebPacer::WebPacer() : start_(emscripten_get_now()), next_(start_) {}

void WebPacer::Frame() {
  next_ += kFrameMs / speed_;
  double now = emscripten_get_now();
  if (now - next_ > kMostBehindMs) next_ = now;
  while (now < next_) {
    // A pass that drew nothing has no frame to wait for: a timer wakes it, and the page
    // makes no frame of its own meanwhile.
    if (quiet_)
      emscripten_sleep(static_cast<unsigned>(std::ceil(next_ - now)));
    else
      korvalin_next_animation_frame();
    now = emscripten_get_now();
  }
}

void WebPacer::Wait(std::uint32_t ms) {
  emscripten_sleep(ms);
  next_ = emscripten_get_now();
}

std::uint32_t WebPacer::RealMs() const {
  return static_cast<std::uint32_t>(emscripten_get_now() - start_);
}

void WebInput::Poll(std::deque<InputEvent>& queue) {
  for (int e = korvalin_next_event(); e >= 0; e = korvalin_next_event())
    queue.push_back({static_cast<InputKind>(e >> 16), e & 0xFFFF});
}

bool WebInput::HasPending() const {
  return korvalin_events_pending() != 0;
}

std::int32_t WebInput::CursorX() {
  return korvalin_cursor_x();
}

bool WebSound::PlayFile(const std::string& path) {
  return korvalin_play_effect(0, path.c_str()) != 0;
}

bool WebSound::LoadBuffer(const std::string& path) {
  return korvalin_load_effect(path.c_str()) != 0;
}

void WebSound::PlayBuffer() {
  korvalin_play_loaded();
}

bool WebMedia::HasFile(const std::filesystem::path& path) {
  return korvalin_music_known(path.string().c_str()) != 0;
}

std::string WebMedia::Send(const std::string& command) {
  using Kind = MusicCommand::Kind;
  const MusicCommand c = ParseMusicCommand(command);
  if (c.kind == Kind::Close) {
    if (open_) korvalin_music_command(0);
    open_ = false;
    return {};
  }
  if (c.kind == Kind::Open) {
    if (open_) return {};  // the alias is taken
    open_ = korvalin_music_open(c.path.c_str()) != 0;
    return {};
  }
  if (!open_) return {};
  if (c.kind == Kind::Play) korvalin_music_command(1);
  if (c.kind == Kind::SeekToStart) korvalin_music_command(2);
  if (c.kind == Kind::Position) return std::to_string(korvalin_music_position());
  return {};
}

void WebFileGuard::Begin() {
  korvalin_files_begin();
}

void WebFileGuard::End() {
  korvalin_files_end();
}

}  // namespace korvalin
