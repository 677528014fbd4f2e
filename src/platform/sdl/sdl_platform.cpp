#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "core/filled.h"
#include "core/tr.h"
#include "core/types.h"
#include "display/frame_damage.h"

namespace korvalin {

namespace {
constexpr std::chrono::duration<double, std::nano> kFrame(1e9 / 60);

// The window's size out of full screen: twice the picture where the screen has room for it.
SDL_Point WindowedSize(int display) {
  SDL_Rect room;
  if (SDL_GetDisplayUsableBounds(display, &room) == 0 && room.w >= 1600 && room.h >= 1200)
    return {1600, 1200};
  return {800, 600};
}
}  // namespace

RealPacer::RealPacer()
    : start_(Steady::now()),
      nextFrame_(start_ + std::chrono::duration_cast<Steady::duration>(kFrame)) {}

std::uint32_t RealPacer::RealMs() const {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start_).count());
}

void RealPacer::Wait(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / speed_));
  nextFrame_ = Steady::now();
}

void RealPacer::Frame() {
  // A fixed 60 passes per second whatever the monitor; after a stall, start afresh: the game's
  // clock did not move meanwhile, so nothing is made up for.
  const auto frame = std::chrono::duration_cast<Steady::duration>(kFrame / speed_);
  const auto now = Steady::now();
  if (now > nextFrame_ + 3 * frame) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += frame;
}

SdlWindow::SdlWindow(bool windowed) : windowed_(windowed) {
  // Our pictures are scaled by our own code; a window surface kept in a GPU texture would
  // bring a whole OpenGL stack (a software one on machines without a GPU) to show them. Set
  // before any window of the process exists, so the menu window keeps to it as well.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The same for renderers (the menu window draws through one): SDL's software renderer
  // draws the same pictures without loading a GPU driver, which alone took 85 MB and a
  // tenth of a second before the menu showed.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The controllers are read by ControllerInput::Update, at each pass and every few
  // milliseconds while a window waits; left to SDL, a wait would look at them every
  // millisecond as soon as one is plugged in.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
}

SdlWindow::~SdlWindow() {
  Release();
}

void SdlWindow::Open() {
  if (window_ != nullptr) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw GameError(Filled(Tr("aucun écran : {1}"), {SDL_GetError()}));
  const Uint32 flags = windowed_ ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE)
                                 : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Full screen covers the desktop from the start, also where no window manager resizes it.
  const SDL_Point windowed = WindowedSize(0);
  int w = windowed.x, h = windowed.y;
  SDL_DisplayMode desktop;
  if (!windowed_ && SDL_GetDesktopDisplayMode(0, &desktop) == 0) w = desktop.w, h = desktop.h;
  window_ =
      SDL_CreateWindow("Korvalin", windowed_ ? SDL_WINDOWPOS_CENTERED : 0,
                       windowed_ ? SDL_WINDOWPOS_CENTERED : 0, w, h, flags | SDL_WINDOW_SHOWN);
  if (window_ == nullptr)
    throw GameError(Filled(Tr("impossible d'ouvrir la fenêtre du jeu : {1}"), {SDL_GetError()}));
  SDL_SetWindowMinimumSize(window_, 400, 300);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  // The pointer stays in the window while the game has the focus, so the paddle never stops
  // at a window edge; the focus events below let it go and take it back.
  SDL_SetWindowMouseGrab(window_, SDL_TRUE);
  controllers_.Start();
  Layout();
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  cursorX_ = ToBufferX(mx);
}

void SdlWindow::Layout() {
  // On an X server the window converts a strip of rows at a time and sends it itself; SDL's
  // window surface would hold the whole window.
  if (x11_ == nullptr) x11_ = X11Present::For(window_);
  int w = 0, h = 0;
  if (x11_ != nullptr) {
    screen_ = nullptr;
    SDL_GetWindowSize(window_, &w, &h);
    format_ = x11_->Format();
  } else {
    screen_ = SDL_GetWindowSurface(window_);
    if (screen_ == nullptr)
      throw GameError(
          Filled(Tr("impossible de dessiner dans la fenêtre du jeu : {1}"), {SDL_GetError()}));
    w = screen_->w;
    h = screen_->h;
    format_ = screen_->format;
  }
  windowW_ = w;
  windowH_ = h;
  // The largest 4:3 picture that fits; black bars fill the rest.
  if (w * 600 >= h * 800) {
    dh_ = h;
    dw_ = h * 800 / 600;
  } else {
    dw_ = w;
    dh_ = w * 600 / 800;
  }
  ox_ = (w - dw_) / 2;
  oy_ = (h - dh_) / 2;
  // Window columns and rows covered by each back-buffer column and row (nearest neighbour).
  colStart_.assign(801, 0);
  rowStart_.assign(601, 0);
  for (int x = 0; x <= 800; ++x) colStart_[x] = ox_ + x * dw_ / 800;
  for (int y = 0; y <= 600; ++y) rowStart_[y] = oy_ + y * dh_ / 600;
  // And the other way round: the back-buffer column each window column shows.
  sourceCol_.assign(static_cast<size_t>(w), 0);
  for (int x = 0; x < 800; ++x)
    for (int wx = colStart_[x]; wx < colStart_[x + 1]; ++wx) sourceCol_[wx] = x;
  // A format without a palette places each channel in bits of its own: three tables that
  // stay in the first-level cache give the same pixel as the large one.
  splitChannels_ = format_->palette == nullptr;
  for (std::uint32_t v = 0; v < 64; ++v) {
    const auto of5 = static_cast<Uint8>((v & 31) * 255 / 31),
               of6 = static_cast<Uint8>(v * 255 / 63);
    red_[v & 31] = SDL_MapRGB(format_, of5, 0, 0);
    green_[v] = SDL_MapRGB(format_, 0, of6, 0);
    blue_[v & 31] = SDL_MapRGB(format_, 0, 0, of5);
  }
  // The large table only where the three small ones cannot serve.
  lut_.clear();
  lut_.shrink_to_fit();
  if (!splitChannels_ || format_->BytesPerPixel != 4) {
    lut_.resize(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) {
      const Uint8 r = static_cast<Uint8>(((v >> 11) & 31) * 255 / 31);
      const Uint8 g = static_cast<Uint8>(((v >> 5) & 63) * 255 / 63);
      const Uint8 b = static_cast<Uint8>((v & 31) * 255 / 31);
      lut_[v] = SDL_MapRGB(format_, r, g, b);
    }
  }
  // The strip holds the window rows of the most source rows sent at once: a band of tiles.
  int stripRows = 0;
  for (int y = 0; y < 600; ++y)
    stripRows =
        std::max(stripRows, rowStart_[std::min(y + FrameDamage::kTileH, 600)] - rowStart_[y]);
  strip_.assign(x11_ != nullptr ? static_cast<size_t>(w) * static_cast<size_t>(stripRows) : 0, 0);
  strip_.shrink_to_fit();
  fullRedraw_ = true;
}

std::int32_t SdlWindow::ToBufferX(int windowX) const {
  if (dw_ <= 0) return windowX;
  return static_cast<std::int32_t>((static_cast<long>(windowX) - ox_) * 800 / dw_);
}

void SdlWindow::Blit(const SDL_Surface* frame, int x0, int y0, int x1, int y1, const Target& to) {
  const int bpp = format_->BytesPerPixel;
  const auto* src = static_cast<const std::uint16_t*>(frame->pixels);
  const int srcPitch = frame->pitch / 2;
  // The target's row for window row wy; window column wx lands at [wx - to.firstCol] of it.
  auto rowAt = [&to](int wy) {
    return to.pixels + static_cast<std::ptrdiff_t>(wy - to.firstRow) * to.pitch;
  };
  if (bpp == 4) {
    // The usual window format: each window row once from its source row, and the rows that
    // repeat it copied whole.
    const int wx0 = colStart_[x0], wx1 = colStart_[x1];
    const auto bytes = static_cast<size_t>(wx1 - wx0) * 4;
    const int* column = sourceCol_.data() + wx0;
    const std::uint32_t* lut = lut_.data();
    const int n = wx1 - wx0, skip = wx0 - to.firstCol;
    for (int y = y0; y < y1; ++y) {
      const int wy0 = rowStart_[y], wy1 = rowStart_[y + 1];
      if (wy0 == wy1) continue;
      const std::uint16_t* row = src + y * srcPitch;
      auto* out = reinterpret_cast<std::uint32_t*>(rowAt(wy0)) + skip;
      if (splitChannels_) {
        for (int i = 0; i < n; ++i) {
          const std::uint32_t v = row[column[i]];
          out[i] = red_[v >> 11] | green_[(v >> 5) & 63] | blue_[v & 31];
        }
      } else {
        for (int i = 0; i < n; ++i) out[i] = lut[row[column[i]]];
      }
      for (int wy = wy0 + 1; wy < wy1; ++wy) std::memcpy(rowAt(wy) + skip * 4, out, bytes);
    }
    return;
  }
  for (int y = y0; y < y1; ++y) {
    const std::uint16_t* row = src + y * srcPitch;
    for (int wy = rowStart_[y]; wy < rowStart_[y + 1]; ++wy) {
      std::uint8_t* out = rowAt(wy);
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t c = lut_[row[x]];
        for (int wx = colStart_[x] - to.firstCol; wx < colStart_[x + 1] - to.firstCol; ++wx) {
          if (bpp == 2) {
            reinterpret_cast<std::uint16_t*>(out)[wx] = static_cast<std::uint16_t>(c);
          } else {
            std::memcpy(out + wx * bpp, &c, static_cast<size_t>(bpp));
          }
        }
      }
    }
  }
}

namespace {
constexpr int kTileW = FrameDamage::kTileW, kTileH = FrameDamage::kTileH;
}  // namespace

void SdlWindow::Show(SDL_Surface* frame) {
  if (window_ == nullptr || (screen_ == nullptr && x11_ == nullptr)) return;
  const bool direct = screen_ == nullptr;  // Xlib sends, from the strip or shared memory
  if (!direct && SDL_MUSTLOCK(screen_)) SDL_LockSurface(screen_);
  rects_.clear();
  // Sends the columns [x0, x1) of the band of rows [y0, y1), at most a band of tiles high.
  auto send = [&](int x0, int x1, int y0, int y1) {
    const int wx0 = colStart_[x0], wy0 = rowStart_[y0];
    const int ww = colStart_[x1] - wx0, wh = rowStart_[y1] - wy0;
    if (std::uint32_t* room = direct ? x11_->Room(ww, wh) : nullptr; room != nullptr) {
      Blit(frame, x0, y0, x1, y1, {reinterpret_cast<std::uint8_t*>(room), ww * 4, wy0, wx0});
      x11_->PutRoom(room, wx0, wy0, ww, wh);
    } else if (direct) {
      Blit(frame, x0, y0, x1, y1,
           {reinterpret_cast<std::uint8_t*>(strip_.data()), windowW_ * 4, wy0});
      x11_->Put(strip_.data() + wx0, windowW_ * 4, wx0, wy0, ww, wh);
    } else {
      Blit(frame, x0, y0, x1, y1, {static_cast<std::uint8_t*>(screen_->pixels), screen_->pitch, 0});
      rects_.push_back({wx0, wy0, ww, wh});
    }
  };
  // What the display drew on since the frame shown before; without it, anything may have
  // changed.
  const auto* damage = static_cast<const FrameDamage*>(frame->userdata);
  if (fullRedraw_ || damage == nullptr || damage->all) {
    if (direct) {
      // The black bars, then the picture a band at a time.
      const int right = ox_ + dw_, bottom = oy_ + dh_;
      x11_->Black(0, 0, windowW_, oy_);
      x11_->Black(0, bottom, windowW_, windowH_ - bottom);
      x11_->Black(0, oy_, ox_, dh_);
      x11_->Black(right, oy_, windowW_ - right, dh_);
    } else {
      SDL_FillRect(screen_, nullptr, SDL_MapRGB(screen_->format, 0, 0, 0));
    }
    for (int y = 0; y < 600; y += kTileH) send(0, 800, y, std::min(y + kTileH, 600));
    if (!direct) {
      rects_.clear();
      rects_.push_back({0, 0, screen_->w, screen_->h});
    }
    fullRedraw_ = false;
  } else {
    // Only what the display drew on goes to the window: in each band of tiles, the box around
    // the drawn parts of a run of tiles. Runs less than a tile apart go as one: a rectangle
    // fewer is worth more than 32 columns. (Comparing with the frame before would find nine
    // tenths of it changed in play, at the price of a second frame's worth of memory read cold
    // at every pass.)
    for (int row = 0; row < FrameDamage::kRows; ++row) {
      const std::uint32_t bits = damage->rows[static_cast<std::size_t>(row)];
      if (bits == 0) continue;
      const int ty = row * kTileH, rows = std::min(kTileH, 600 - ty);
      int x0 = -1, x1 = -1, y0 = 0, y1 = 0;
      for (int col = 0; col < FrameDamage::kCols; ++col) {
        if (((bits >> col) & 1u) == 0) continue;
        const FrameDamage::Span span = damage->SpanOf(col, row);
        const int sy1 = std::min<int>(span.y1, rows);
        if (span.x0 >= span.x1 || span.y0 >= sy1) continue;
        const int tx = col * kTileW;
        if (x0 >= 0 && tx + span.x0 - x1 > kTileW) {
          send(x0, x1, ty + y0, ty + y1);
          x0 = -1;
        }
        if (x0 < 0) {
          x0 = tx + span.x0;
          y0 = span.y0;
          y1 = sy1;
        }
        x1 = tx + span.x1;
        y0 = std::min<int>(y0, span.y0);
        y1 = std::max(y1, sy1);
      }
      if (x0 >= 0) send(x0, x1, ty + y0, ty + y1);
    }
  }
  if (direct) {
    x11_->Flush();
    return;
  }
  if (SDL_MUSTLOCK(screen_)) SDL_UnlockSurface(screen_);
  if (!rects_.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

bool SdlWindow::Fullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) display = 0;
  if (Fullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    const SDL_Point size = WindowedSize(display);
    SDL_SetWindowSize(window_, size.x, size.y);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  } else {
    // Sized to the desktop first, for desktops without a window manager to do it.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  Layout();
}

void SdlWindow::Release() {
  controllers_.Stop();
  x11_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  screen_ = nullptr;
  format_ = nullptr;
  strip_.clear();
  strip_.shrink_to_fit();
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindow::Poll(std::deque<InputEvent>& queue) {
  // Without a controller, only a newly plugged one is looked for, twice a second: each look
  // asks the system for new devices.
  const std::uint32_t now = SDL_GetTicks();
  if (controllers_.Connected() != 0 ||
      now - lastControllerLook_ >= static_cast<std::uint32_t>(controllers_.LookEveryMs())) {
    lastControllerLook_ = now;
    controllers_.Update();
  }
  // The window system is asked once; SDL_PollEvent would ask it again at each event. A pass
  // has two event points a fraction of a millisecond apart: the second takes what SDL holds
  // already, and what comes in between waits for the next pass, as it would a moment later.
  // On an X server with nothing to read, SDL's own round of checks runs only every tenth of a
  // second (its delayed focus changes, signals).
  const auto pumpNow = std::chrono::steady_clock::now();
  if (pumpNow - lastPump_ >= std::chrono::milliseconds(2)) {
    lastPump_ = pumpNow;
    if (x11_ == nullptr || pumpNow - lastSdlPump_ >= std::chrono::milliseconds(100) ||
        !x11_->Quiet()) {
      lastSdlPump_ = pumpNow;
      SDL_PumpEvents();
    }
  }
  SDL_Event events[16];
  int n = 0;
  while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    for (int i = 0; i < n; ++i) Translate(events[i], queue);
}

bool SdlWindow::HasPendingEvents() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

namespace {

// The classic virtual-key number of an SDL key. Every key has one: keys without a number of
// their own share vk::Other, so that "any key" means any key.
int VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
  if (k >= SDLK_F13 && k <= SDLK_F24) return vk::F13 + (k - SDLK_F13);
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::Numpad0 + 1 + (k - SDLK_KP_1);
  struct Pair {
    SDL_Keycode sdl;
    int key;
  };
  static constexpr Pair kKeys[] = {
      {SDLK_ESCAPE, vk::Escape},
      {SDLK_SPACE, vk::Space},
      {SDLK_RETURN, vk::Enter},
      {SDLK_KP_ENTER, vk::Enter},
      {SDLK_LEFT, vk::Left},
      {SDLK_RIGHT, vk::Right},
      {SDLK_UP, vk::Up},
      {SDLK_DOWN, vk::Down},
      {SDLK_BACKSPACE, vk::Backspace},
      {SDLK_TAB, vk::Tab},
      {SDLK_LSHIFT, vk::Shift},
      {SDLK_RSHIFT, vk::Shift},
      {SDLK_LCTRL, vk::Control},
      {SDLK_RCTRL, vk::Control},
      {SDLK_LALT, vk::Alt},
      {SDLK_RALT, vk::Alt},
      {SDLK_LGUI, vk::LeftWin},
      {SDLK_RGUI, vk::RightWin},
      {SDLK_APPLICATION, vk::Apps},
      {SDLK_PAUSE, vk::Pause},
      {SDLK_CAPSLOCK, vk::CapsLock},
      {SDLK_NUMLOCKCLEAR, vk::NumLock},
      {SDLK_SCROLLLOCK, vk::ScrollLock},
      {SDLK_PRINTSCREEN, vk::PrintScreen},
      {SDLK_INSERT, vk::Insert},
      {SDLK_DELETE, vk::Delete},
      {SDLK_HOME, vk::Home},
      {SDLK_END, vk::End},
      {SDLK_PAGEUP, vk::PageUp},
      {SDLK_PAGEDOWN, vk::PageDown},
      {SDLK_KP_0, vk::Numpad0},
      {SDLK_KP_MULTIPLY, vk::Multiply},
      {SDLK_KP_PLUS, vk::Add},
      {SDLK_KP_MINUS, vk::Subtract},
      {SDLK_KP_PERIOD, vk::Decimal},
      {SDLK_KP_DIVIDE, vk::Divide},
      {SDLK_SEMICOLON, vk::Semicolon},
      {SDLK_EQUALS, vk::Equals},
      {SDLK_COMMA, vk::Comma},
      {SDLK_MINUS, vk::Minus},
      {SDLK_PERIOD, vk::Period},
      {SDLK_SLASH, vk::Slash},
      {SDLK_BACKQUOTE, vk::Backquote},
      {SDLK_LEFTBRACKET, vk::LeftBracket},
      {SDLK_BACKSLASH, vk::Backslash},
      {SDLK_RIGHTBRACKET, vk::RightBracket},
      {SDLK_QUOTE, vk::Quote},
      {SDLK_LESS, vk::Oem102},
  };
  for (const Pair& p : kKeys)
    if (p.sdl == k) return p.key;
  return vk::Other;
}

// The character a key press carries, 0 when it has none.
int KeyChar(SDL_Keycode k) {
  if (k == SDLK_ESCAPE) return 27;
  if (k == SDLK_SPACE) return 32;
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return 13;
  if (k == SDLK_BACKSPACE) return 8;
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<int>(k);
  return 0;
}

bool IsEnter(SDL_Keycode k) {
  return k == SDLK_RETURN || k == SDLK_KP_ENTER;
}

bool IsAlt(SDL_Keycode k) {
  return k == SDLK_LALT || k == SDLK_RALT;
}

}  // namespace

void SdlWindow::Translate(const SDL_Event& e, std::deque<InputEvent>& queue) {
  // The window's own keys and the controllers come before the game's handlers: the game never
  // sees Alt+Enter, so demonstration mode does not take it for "any key". Every other key
  // reaches the game, down and up. An Alt going down is held back until the next key says
  // whether it begins an Alt+Enter; let go alone, it reaches the game down and up together.
  if (controllers_.Translate(e, queue)) return;
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (IsEnter(sym) && (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (e.key.repeat == 0) ToggleFullscreen();
        swallowEnterUp_ = true;
        if (altHeldBack_) altHeldBack_ = false, swallowAltUp_ = true;
        break;
      }
      if (IsAlt(sym)) {
        if (e.key.repeat == 0 && !swallowAltUp_) altHeldBack_ = true;
        break;
      }
      if (altHeldBack_) {
        altHeldBack_ = false;
        queue.push_back({InputKind::KeyDown, vk::Alt});
      }
      queue.push_back({InputKind::KeyDown, VirtualKey(sym)});
      if (const int ch = KeyChar(sym); ch != 0) queue.push_back({InputKind::KeyPress, ch});
      break;
    }
    case SDL_KEYUP: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (swallowEnterUp_ && IsEnter(sym)) {
        swallowEnterUp_ = false;
        break;
      }
      if (IsAlt(sym) && swallowAltUp_) {
        swallowAltUp_ = false;
        break;
      }
      if (IsAlt(sym) && altHeldBack_) {
        altHeldBack_ = false;
        // Released because the focus went elsewhere (Alt+Tab): not a key for the game.
        if (window_ == nullptr || SDL_GetKeyboardFocus() != window_) break;
        queue.push_back({InputKind::KeyDown, vk::Alt});
      }
      queue.push_back({InputKind::KeyUp, VirtualKey(sym)});
      break;
    }
    case SDL_WINDOWEVENT:
      if (window_ == nullptr || e.window.windowID != SDL_GetWindowID(window_)) break;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Layout();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        fullRedraw_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SDL_SetWindowMouseGrab(window_, SDL_TRUE);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        SDL_SetWindowMouseGrab(window_, SDL_FALSE);
        // The keys still down were let go just before this event; an Alt among them is done.
        altHeldBack_ = swallowAltUp_ = false;
        // The rules hear of it at their next event point, as of a key.
        queue.push_back({InputKind::FocusLost, 0});
      }
      break;
    // The pointer's place in the window, as a column of the 800 × 600 picture.
    case SDL_MOUSEMOTION:
      cursorX_ = ToBufferX(e.motion.x);
      break;
    case SDL_MOUSEBUTTONUP:
      cursorX_ = ToBufferX(e.button.x);
      if (e.button.button == SDL_BUTTON_LEFT) queue.push_back({InputKind::Click, 0});
      break;
    case SDL_QUIT:
      queue.push_back({InputKind::CloseRequested, 0});
      break;
    default:
      break;
  }
}

}  // namespace korvalin
