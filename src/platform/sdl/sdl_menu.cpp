#include "platform/sdl/sdl_menu.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "data/paths.h"
#include "data/text_file.h"
#include "display/font_files.h"
#include "platform/sdl/sdl_controller.h"
#include "shell/game.h"

namespace korvalin {

namespace {

// ---- Window and controls, in pixels of the window's inside.
constexpr int kWidth = 650, kHeight = 240;
struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
constexpr Box kTitle{336, 8, 297, 23};
constexpr Box kCredit1{396, 40, 185, 19};
constexpr Box kCredit2{398, 64, 181, 19};
constexpr Box kCredit3{358, 88, 261, 19};
constexpr Box kPrompt{328, 152, 155, 18};
constexpr Box kNameBox{496, 152, 145, 25};
constexpr Box kJouer{576, 208, 65, 25};
constexpr Box kQuitter{336, 208, 73, 25};
constexpr Box kPicture{0, 0, 320, 240};
constexpr Box kIcon{216, 112, 32, 32};
constexpr int kBoxMargin = 3;

constexpr const char* kWindowTitle = "Visual Korvalin";
constexpr const char* kTitleText = "Visual Korvalin version 1.0";
constexpr const char* kCredits[3] = {"Korvalin 1.0", "Décembre 2026",
                                     "Logiciel libre — licence MIT"};

// ---- Colours: the classic dialog's system colours.
constexpr std::uint32_t kFace = 0xECE9D8;
constexpr std::uint32_t kScrollBar = 0xD4D0C8;  // the name box's background
constexpr std::uint32_t kLight = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0xACA899;
constexpr std::uint32_t kDarkShadow = 0x716F64;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kDarkBlue = 0x0000C0;
constexpr std::uint32_t kSelection = 0x316AC5;
constexpr std::uint32_t kGreyText = 0xACA899;

constexpr std::uint32_t kCaretBlinkMs = 530;

// ---- Code points

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    if ((b & 0xC0) == 0x80 || b >= 0xF8 || i + len > utf8.size()) {
      ++i;  // a broken sequence: skip its first byte
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto n = static_cast<unsigned char>(utf8[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsWordChar(char32_t c) {
  return c != U' ' && c != U'\t';
}

}  // namespace

// =========================================================================================
// NameBox

bool NameBox::Accepts(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  if (c < 0x100) return true;
  return Utf8ToCp1252(Encode(std::u32string(1, c))) != "?";
}

void NameBox::SetText(const std::string& utf8) {
  text_ = Decode(utf8);
  caret_ = anchor_ = text_.size();
}

std::string NameBox::Text() const {
  return Encode(text_);
}

std::string NameBox::Prefix(std::size_t n) const {
  return Encode(text_.substr(0, std::min(n, text_.size())));
}

std::string NameBox::Selected() const {
  return Encode(text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

bool NameBox::EraseSelection() {
  if (!HasSelection()) return false;
  const size_t from = SelectionStart();
  text_.erase(from, SelectionEnd() - from);
  caret_ = anchor_ = from;
  return true;
}

bool NameBox::Insert(const std::string& utf8) {
  std::u32string typed;
  for (char32_t c : Decode(utf8))
    if (Accepts(c)) typed += c;
  if (typed.empty()) return false;
  bool changed = EraseSelection();
  const size_t room = text_.size() < max_ ? max_ - text_.size() : 0;
  if (typed.size() > room) typed.resize(room);
  text_.insert(caret_, typed);
  caret_ += typed.size();
  anchor_ = caret_;
  return changed || !typed.empty();
}

bool NameBox::Backspace() {
  if (EraseSelection()) return true;
  if (caret_ == 0) return false;
  text_.erase(--caret_, 1);
  anchor_ = caret_;
  return true;
}

bool NameBox::Delete() {
  if (EraseSelection()) return true;
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

void NameBox::MoveTo(std::size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
}

void NameBox::Left(bool extend, bool word) {
  if (HasSelection() && !extend && !word) return MoveTo(SelectionStart(), false);
  size_t p = caret_;
  if (word) {
    while (p > 0 && !IsWordChar(text_[p - 1])) --p;
    while (p > 0 && IsWordChar(text_[p - 1])) --p;
  } else if (p > 0) {
    --p;
  }
  MoveTo(p, extend);
}

void NameBox::Right(bool extend, bool word) {
  if (HasSelection() && !extend && !word) return MoveTo(SelectionEnd(), false);
  size_t p = caret_;
  if (word) {
    while (p < text_.size() && IsWordChar(text_[p])) ++p;
    while (p < text_.size() && !IsWordChar(text_[p])) ++p;
  } else if (p < text_.size()) {
    ++p;
  }
  MoveTo(p, extend);
}

void NameBox::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

// =========================================================================================
// The window

namespace {

SDL_Color ToSdl(std::uint32_t rgb) {
  return SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                   static_cast<Uint8>(rgb), 255};
}

void SetColour(SDL_Renderer* r, std::uint32_t rgb) {
  const SDL_Color c = ToSdl(rgb);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}

}  // namespace

SdlMenu::SdlMenu(Game& game) : game_(game), box_(Game::kNameMaxChars) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw GameError(std::string("SDL_ttf: ") + TTF_GetError());
  // The window's pixels stay ours, sent as they are: no GPU texture in between, which would
  // send the whole window whatever changed.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw GameError(std::string("no display for the menu window: ") + SDL_GetError());
  // A fixed dialog: not resizable, kept out of the task bar.
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                             kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (window_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw GameError("cannot open the menu window: " + why);
  }
  // Drawn in the window's own pixels, so that a blink of the caret sends only the name box.
  if (!OpenRenderer()) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw GameError("cannot draw in the menu window: " + why);
  }
  try {
    OpenFonts();
  } catch (...) {
    CloseRenderer();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw;
  }
}

SdlMenu::~SdlMenu() {
  if (visible_) SDL_StopTextInput();
  for (TTF_Font*& f : fonts_)
    if (f != nullptr) TTF_CloseFont(f);
  CloseRenderer();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlMenu::OpenRenderer() {
  surface_ = SDL_GetWindowSurface(window_);
  renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (renderer_ == nullptr) return false;
  LoadPictures();
  return true;
}

void SdlMenu::CloseRenderer() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  texts_.clear();
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (icon_ != nullptr) SDL_DestroyTexture(icon_);
  picture_ = icon_ = nullptr;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

bool SdlMenu::SameSurface() {
  // The window system may give the window new pixels (a change of size): draw in those.
  if (SDL_GetWindowSurface(window_) == surface_ && surface_ != nullptr) return true;
  CloseRenderer();
  return OpenRenderer();
}

void SdlMenu::OpenFonts() {
  struct FontChoice {
    const char* face;
    bool bold;
    int pixels;  // points at 96 dots per inch
  };
  constexpr FontChoice kFontChoices[kFontCount] = {
      {"Verdana", false, 19},  // 14.25 points
      {"Arial", true, 16},     // 12 points
      {"Verdana", true, 16},   // 12 points
      {"Verdana", true, 13},   // 9.75 points
      {"Arial", false, 12},    // the buttons' small system face
  };
  std::vector<FontQuery> queries;
  for (const FontChoice& c : kFontChoices) queries.push_back({c.face, c.bold});
  const std::vector<std::string> files = FontFiles(queries);
  for (int i = 0; i < kFontCount; ++i) {
    const std::string& file = files[static_cast<size_t>(i)];
    fonts_[i] = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), kFontChoices[i].pixels);
    if (fonts_[i] == nullptr) {
      for (TTF_Font*& f : fonts_)
        if (f != nullptr) TTF_CloseFont(f), f = nullptr;
      throw GameError(std::string("no font for the menu window (") + kFontChoices[i].face + ")");
    }
    // A face without a bold cut is emboldened, as the window system would.
    if (kFontChoices[i].bold && file.find("Bold") == std::string::npos &&
        file.find("bold") == std::string::npos)
      TTF_SetFontStyle(fonts_[i], TTF_STYLE_BOLD);
  }
}

void SdlMenu::LoadPictures() {
  // Missing or broken pictures leave their place blank; the menu works the same.
  auto load = [&](const char* name) -> SDL_Surface* {
    auto path = ResolveGamePath(game_.AppPath, name);
    return path ? SDL_LoadBMP(path->c_str()) : nullptr;
  };
  if (SDL_Surface* s = load("\\menu\\image.bmp")) {
    picture_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
  }
  if (SDL_Surface* s = load("\\menu\\icone.bmp")) {
    icon_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
  }
  if (SDL_Surface* s = load("\\menu\\fenetre.bmp")) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
}

void SdlMenu::Show() {
  box_.SetText(game_.menuName);  // the caret at the end of the name
  focus_ = Focus::Box;
  scroll_ = 0;
  ScrollToCaret();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // The name box takes the keyboard at once, even where no window manager hands it over.
  SDL_SetWindowInputFocus(window_);
  SDL_StartTextInput();
  visible_ = true;
  Touch();
  Draw();
}

void SdlMenu::Hide() {
  SDL_StopTextInput();
  SDL_HideWindow(window_);
  visible_ = false;
  dragging_ = pressing_ = false;
}

void SdlMenu::Touch() {
  dirty_ = true;
  caretOn_ = true;
  caretFlipMs_ = SDL_GetTicks() + kCaretBlinkMs;
}

void SdlMenu::Turn(std::uint32_t waitMs) {
  const std::uint32_t now = SDL_GetTicks();
  std::uint32_t wait = waitMs;
  if (visible_ && focus_ == Focus::Box) {
    const auto untilBlink = static_cast<std::int32_t>(caretFlipMs_ - now);
    wait = std::min<std::uint32_t>(wait, static_cast<std::uint32_t>(std::max(0, untilBlink)));
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 0) {
    Handle(e);
    while (SDL_PollEvent(&e) != 0) Handle(e);
  }
  if (visible_ && focus_ == Focus::Box &&
      static_cast<std::int32_t>(SDL_GetTicks() - caretFlipMs_) >= 0) {
    caretOn_ = !caretOn_;
    caretFlipMs_ = SDL_GetTicks() + kCaretBlinkMs;
    caretDirty_ = true;
  }
  if (visible_ && dirty_) {
    Draw();
  } else if (visible_ && caretDirty_) {
    DrawCaret();
  }
}

// ---- Events

void SdlMenu::Handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) return game_.MenuQuitter();
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.windowID != SDL_GetWindowID(window_)) return;
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) return game_.MenuQuitter();
    dirty_ = true;  // shown, exposed, focus gained or lost...
    return;
  }
  if (!visible_) return;
  if (std::deque<InputEvent> keys; pads_ != nullptr && pads_->Translate(e, keys)) {
    // A player on the sofa starts with the controller's A: it presses "Jouer" once enabled.
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
      Press(Focus::Jouer);
    return;
  }
  switch (e.type) {
    case SDL_TEXTINPUT:
      if (focus_ == Focus::Box) EditedBox(box_.Insert(e.text.text));
      break;
    case SDL_KEYDOWN:
      OnKey(e);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const int x = e.button.x, y = e.button.y;
      if (kNameBox.Holds(x, y)) {
        focus_ = Focus::Box;
        if (e.button.clicks >= 2) {
          box_.SelectAll();
        } else {
          box_.MoveTo(CaretPosAt(x), (SDL_GetModState() & KMOD_SHIFT) != 0);
          dragging_ = true;
        }
        ScrollToCaret();
        Touch();
      } else if (kJouer.Holds(x, y) && game_.menuPlayEnabled) {
        focus_ = pressed_ = Focus::Jouer;
        pressing_ = pressedInside_ = true;
        Touch();
      } else if (kQuitter.Holds(x, y)) {
        focus_ = pressed_ = Focus::Quitter;
        pressing_ = pressedInside_ = true;
        Touch();
      } else {
        ClickSetChoice(x, y);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (dragging_) {
        box_.MoveTo(CaretPosAt(e.motion.x), true);
        ScrollToCaret();
        Touch();
      } else if (pressing_) {
        const Box& b = pressed_ == Focus::Jouer ? kJouer : kQuitter;
        const bool inside = b.Holds(e.motion.x, e.motion.y);
        if (inside != pressedInside_) pressedInside_ = inside, dirty_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      dragging_ = false;
      if (pressing_) {
        pressing_ = false;
        dirty_ = true;
        const Box& b = pressed_ == Focus::Jouer ? kJouer : kQuitter;
        if (b.Holds(e.button.x, e.button.y)) Press(pressed_);
      }
      break;
    default:
      break;
  }
}

void SdlMenu::OnKey(const SDL_Event& e) {
  const SDL_Keycode key = e.key.keysym.sym;
  const auto mod = static_cast<std::uint16_t>(e.key.keysym.mod);
  switch (key) {
    case SDLK_TAB:
      MoveFocus((mod & KMOD_SHIFT) == 0);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Enter presses the button that has the focus, otherwise "Jouer" when it may be pressed.
      if (focus_ == Focus::Quitter) return Press(Focus::Quitter);
      return Press(Focus::Jouer);
    case SDLK_SPACE:
      if (focus_ != Focus::Box) return Press(focus_);
      return;
    case SDLK_UP:
    case SDLK_DOWN:
      return CycleSet(key == SDLK_UP ? -1 : 1);
    default:
      break;
  }
  if (focus_ == Focus::Box) OnBoxKey(key, mod);
}

void SdlMenu::OnBoxKey(int key, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_BACKSPACE:
      return EditedBox(box_.Backspace());
    case SDLK_DELETE:
    case SDLK_KP_PERIOD:
      if (key == SDLK_KP_PERIOD && (mod & KMOD_NUM) != 0) return;  // a typed character
      if (shift) {
        // Shift+Delete cuts, as in every text box.
        if (!box_.HasSelection()) return;
        SDL_SetClipboardText(box_.Selected().c_str());
      }
      return EditedBox(box_.Delete());
    case SDLK_LEFT:
      box_.Left(shift, ctrl);
      break;
    case SDLK_RIGHT:
      box_.Right(shift, ctrl);
      break;
    case SDLK_HOME:
      box_.Home(shift);
      break;
    case SDLK_END:
      box_.End(shift);
      break;
    case SDLK_a:
      if (!ctrl) return;
      box_.SelectAll();
      break;
    case SDLK_c:
    case SDLK_INSERT:
      if (!ctrl) {
        if (key == SDLK_INSERT && shift) {
          if (char* clip = SDL_GetClipboardText()) {
            const bool changed = box_.Insert(clip);
            SDL_free(clip);
            EditedBox(changed);
          }
        }
        return;
      }
      if (box_.HasSelection()) SDL_SetClipboardText(box_.Selected().c_str());
      return;
    case SDLK_x:
      if (!ctrl || !box_.HasSelection()) return;
      SDL_SetClipboardText(box_.Selected().c_str());
      return EditedBox(box_.EraseSelection());
    case SDLK_v:
      if (!ctrl) return;
      if (char* clip = SDL_GetClipboardText()) {
        const bool changed = box_.Insert(clip);
        SDL_free(clip);
        EditedBox(changed);
      }
      return;
    default:
      return;
  }
  ScrollToCaret();
  Touch();
}

void SdlMenu::EditedBox(bool changed) {
  if (changed) game_.MenuNameChanged(box_.Text());
  ScrollToCaret();
  Touch();
}

void SdlMenu::MoveFocus(bool forward) {
  // The tab order: the name, "Jouer" (while it may be pressed), "Quitter".
  constexpr Focus kOrder[] = {Focus::Box, Focus::Jouer, Focus::Quitter};
  int i = 0;
  while (kOrder[i] != focus_) ++i;
  do {
    i = (i + (forward ? 1 : 2)) % 3;
  } while (kOrder[i] == Focus::Jouer && !game_.menuPlayEnabled);
  focus_ = kOrder[i];
  if (focus_ == Focus::Box) box_.SelectAll();
  ScrollToCaret();
  Touch();
}

void SdlMenu::Press(Focus which) {
  if (which == Focus::Quitter) return game_.MenuQuitter();
  if (which != Focus::Jouer || !game_.menuPlayEnabled) return;
  game_.MenuJouer();
  // The game takes the whole screen from the next tick on; the menu steps aside.
  Hide();
}

// ---- Drawing

int SdlMenu::TextWidth(Face face, const std::string& utf8) const {
  int w = 0, h = 0;
  if (utf8.empty() || TTF_SizeUTF8(fonts_[face], utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::size_t SdlMenu::CaretPosAt(int x) const {
  const int local = x - (kNameBox.x + kBoxMargin) + scroll_;
  std::size_t best = 0;
  int bestDistance = local < 0 ? -local : local;
  for (std::size_t n = 1; n <= box_.Length(); ++n) {
    const int d = TextWidth(kBoxFont, box_.Prefix(n)) - local;
    const int distance = d < 0 ? -d : d;
    if (distance < bestDistance) best = n, bestDistance = distance;
  }
  return best;
}

void SdlMenu::ScrollToCaret() {
  const int room = kNameBox.w - 2 * kBoxMargin - 1;
  const int caretX = TextWidth(kBoxFont, box_.Prefix(box_.Caret()));
  const int full = TextWidth(kBoxFont, box_.Text());
  if (caretX - scroll_ > room) scroll_ = caretX - room;
  if (caretX < scroll_) scroll_ = caretX;
  // Never leave blank room at the right while part of the name is scrolled off.
  scroll_ = std::max(0, std::min(scroll_, full - room));
}

const SdlMenu::Text& SdlMenu::Rendered(Face face, std::uint32_t rgb, const std::string& utf8) {
  std::string key;
  key += static_cast<char>('0' + face);
  key += std::to_string(rgb) + ':';
  key += utf8;
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  Text t;
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_[face], utf8.c_str(), ToSdl(rgb))) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
  }
  // The name box makes a new text at every keystroke; keep the cache small.
  if (texts_.size() > 256) {
    for (auto& [k, old] : texts_) SDL_DestroyTexture(old.texture);
    texts_.clear();
  }
  return texts_.emplace(key, t).first->second;
}

void SdlMenu::DrawText(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y) {
  if (utf8.empty()) return;
  const Text& t = Rendered(face, rgb, utf8);
  if (t.texture == nullptr) return;
  const SDL_Rect to{x, y, t.w, t.h};
  SDL_RenderCopy(renderer_, t.texture, nullptr, &to);
}

void SdlMenu::DrawCentred(Face face, std::uint32_t rgb, const std::string& utf8, int x, int y,
                          int w) {
  DrawText(face, rgb, utf8, x + (w - TextWidth(face, utf8)) / 2, y);
}

void SdlMenu::Fill(std::uint32_t rgb, int x, int y, int w, int h) {
  SetColour(renderer_, rgb);
  const SDL_Rect r{x, y, w, h};
  SDL_RenderFillRect(renderer_, &r);
}

void SdlMenu::DrawPicture(SDL_Texture* t, int x, int y, int w, int h) {
  // Shown at its own size, cut to its place.
  if (t == nullptr) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  const SDL_Rect from{0, 0, std::min(tw, w), std::min(th, h)};
  const SDL_Rect to{x, y, from.w, from.h};
  SDL_RenderCopy(renderer_, t, &from, &to);
}

void SdlMenu::DrawBox() {
  const Box& b = kNameBox;
  Fill(kScrollBar, b.x, b.y, b.w, b.h);
  const SDL_Rect clip{b.x + 1, b.y, b.w - 2, b.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  const int textX = b.x + kBoxMargin - scroll_;
  const int lineH = TTF_FontHeight(fonts_[kBoxFont]);
  const int textY = b.y + (b.h - lineH) / 2;
  const std::string text = box_.Text();
  DrawText(kBoxFont, kBlack, text, textX, textY);
  const bool focused =
      focus_ == Focus::Box && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
  if (box_.HasSelection() && focus_ == Focus::Box) {
    const int from = TextWidth(kBoxFont, box_.Prefix(box_.SelectionStart()));
    const int to = TextWidth(kBoxFont, box_.Prefix(box_.SelectionEnd()));
    Fill(kSelection, textX + from, textY, to - from, lineH);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect selClip{std::max(clip.x, textX + from), b.y,
                           std::min(clip.x + clip.w, textX + to) - std::max(clip.x, textX + from),
                           b.h};
    if (selClip.w > 0) {
      SDL_RenderSetClipRect(renderer_, &selClip);
      DrawText(kBoxFont, kLight, text, textX, textY);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  if (focused && caretOn_ && !box_.HasSelection()) {
    const int x = textX + TextWidth(kBoxFont, box_.Prefix(box_.Caret()));
    Fill(kBlack, x, textY, 1, lineH);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlMenu::DrawButton(Focus which, const char* label, int x, int y, int w, int h, bool enabled) {
  const bool down = pressing_ && pressedInside_ && pressed_ == which;
  const bool focused = focus_ == which;
  Fill(kFace, x, y, w, h);
  auto line = [&](std::uint32_t rgb, int x0, int y0, int x1, int y1) {
    SetColour(renderer_, rgb);
    SDL_RenderDrawLine(renderer_, x0, y0, x1, y1);
  };
  int bx = x, by = y, bw = w, bh = h;
  if (focused) {
    // The button with the focus gets a black outline, as a dialog's default button does.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const SDL_Rect r{x, y, w, h};
    SDL_RenderDrawRect(renderer_, &r);
    bx += 1, by += 1, bw -= 2, bh -= 2;
  }
  const int r = bx + bw - 1, b = by + bh - 1;
  if (down) {
    SetColour(renderer_, kShadow);
    const SDL_Rect rr{bx, by, bw, bh};
    SDL_RenderDrawRect(renderer_, &rr);
  } else {
    line(kLight, bx, by, r - 1, by);
    line(kLight, bx, by, bx, b - 1);
    line(kDarkShadow, bx, b, r, b);
    line(kDarkShadow, r, by, r, b);
    line(kShadow, bx + 1, b - 1, r - 1, b - 1);
    line(kShadow, r - 1, by + 1, r - 1, b - 1);
  }
  const int shift = down ? 1 : 0;
  const int lineH = TTF_FontHeight(fonts_[kButtonFont]);
  const int tw = TextWidth(kButtonFont, label);
  const int tx = x + (w - tw) / 2 + shift, ty = y + (h - lineH) / 2 + shift;
  if (enabled) {
    DrawText(kButtonFont, kBlack, label, tx, ty);
  } else {
    // Greyed: an etched label.
    DrawText(kButtonFont, kLight, label, tx + 1, ty + 1);
    DrawText(kButtonFont, kGreyText, label, tx, ty);
  }
  if (focused && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) {
    // The dotted focus rectangle inside the face.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const int fx0 = bx + 3, fy0 = by + 3, fx1 = r - 3, fy1 = b - 3;
    for (int px = fx0; px <= fx1; px += 2) {
      SDL_RenderDrawPoint(renderer_, px, fy0);
      SDL_RenderDrawPoint(renderer_, px, fy1);
    }
    for (int py = fy0; py <= fy1; py += 2) {
      SDL_RenderDrawPoint(renderer_, fx0, py);
      SDL_RenderDrawPoint(renderer_, fx1, py);
    }
  }
}

void SdlMenu::Draw() {
  if (!SameSurface()) return;
  Fill(kFace, 0, 0, kWidth, kHeight);
  DrawPicture(picture_, kPicture.x, kPicture.y, kPicture.w, kPicture.h);
  DrawPicture(icon_, kIcon.x, kIcon.y, kIcon.w, kIcon.h);
  DrawCentred(kTitleFont, kBlue, kTitleText, kTitle.x, kTitle.y, kTitle.w);
  const Box credits[3] = {kCredit1, kCredit2, kCredit3};
  for (int i = 0; i < 3; ++i)
    DrawCentred(kCreditFont, kDarkBlue, kCredits[i], credits[i].x, credits[i].y, credits[i].w);
  DrawCentred(kPromptFont, kDarkBlue, game_.MenuPrompt(), kPrompt.x, kPrompt.y, kPrompt.w);
  DrawBox();
  DrawSetChoice();
  DrawButton(Focus::Jouer, "Jouer", kJouer.x, kJouer.y, kJouer.w, kJouer.h, game_.menuPlayEnabled);
  DrawButton(Focus::Quitter, "Quitter", kQuitter.x, kQuitter.y, kQuitter.w, kQuitter.h, true);
  SDL_UpdateWindowSurface(window_);
  dirty_ = caretDirty_ = false;
}

void SdlMenu::DrawCaret() {
  // Only the name box changed: nothing else is drawn over it, so drawing it again alone gives
  // the pixels a whole drawing would, and only its rectangle goes to the screen.
  if (!SameSurface()) return;
  DrawBox();
  const SDL_Rect box{kNameBox.x, kNameBox.y, kNameBox.w, kNameBox.h};
  SDL_UpdateWindowSurfaceRects(window_, &box, 1);
  caretDirty_ = false;
}

// ---- The choice of level set
//
// In the band above the name, where the hidden start-level controls keep their place: a small
// arrow button at each end and "Niveaux : " + the set between them. A click on an arrow (or
// on the name) moves through the game's own levels and the player's sets; so do the up and
// down keys. With no set of the player's own nothing is drawn and the menu is as it always was.

namespace {
constexpr Box kSetBand{328, 124, 313, 21};
constexpr Box kSetPrev{328, 124, 21, 21};
constexpr Box kSetNext{620, 124, 21, 21};
}  // namespace

void SdlMenu::CycleSet(int step) {
  if (!game_.MenuSetsChangeable()) return;
  game_.MenuCycleSet(step);
  Touch();
}

bool SdlMenu::ClickSetChoice(int x, int y) {
  if (!game_.MenuSetsChangeable() || !kSetBand.Holds(x, y)) return false;
  CycleSet(kSetPrev.Holds(x, y) ? -1 : 1);
  return true;
}

void SdlMenu::DrawSetChoice() {
  if (!game_.MenuOffersSets()) return;
  const bool arrows = game_.MenuSetsChangeable();
  auto arrow = [&](const Box& b, bool left) {
    Fill(kFace, b.x, b.y, b.w, b.h);
    const int r = b.x + b.w - 1, bottom = b.y + b.h - 1;
    auto line = [&](std::uint32_t rgb, int x0, int y0, int x1, int y1) {
      SetColour(renderer_, rgb);
      SDL_RenderDrawLine(renderer_, x0, y0, x1, y1);
    };
    line(kLight, b.x, b.y, r - 1, b.y);
    line(kLight, b.x, b.y, b.x, bottom - 1);
    line(kDarkShadow, b.x, bottom, r, bottom);
    line(kDarkShadow, r, b.y, r, bottom);
    line(kShadow, b.x + 1, bottom - 1, r - 1, bottom - 1);
    line(kShadow, r - 1, b.y + 1, r - 1, bottom - 1);
    // A small black triangle, 4 pixels deep, in the middle of the face.
    const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    for (int i = 0; i < 4; ++i) {
      const int x = left ? cx - 2 + i : cx + 1 - i;
      line(kBlack, x, cy - i, x, cy + i);
    }
  };
  std::string label = game_.MenuSetLabel();
  const int lineH = TTF_FontHeight(fonts_[kBoxFont]);
  const int textY = kSetBand.y + (kSetBand.h - lineH) / 2;
  int from = kSetBand.x, to = kSetBand.x + kSetBand.w;
  if (arrows) {
    arrow(kSetPrev, true);
    arrow(kSetNext, false);
    from = kSetPrev.x + kSetPrev.w + 4;
    to = kSetNext.x - 4;
  }
  // A long set name is shortened to what fits between the arrows, and says so.
  if (TextWidth(kBoxFont, label) > to - from) {
    std::u32string text = Decode(label);
    while (!text.empty() && TextWidth(kBoxFont, Encode(text) + "…") > to - from) text.pop_back();
    label = Encode(text) + "…";
  }
  DrawCentred(kBoxFont, kDarkBlue, label, from, textY, to - from);
}

}  // namespace korvalin
