// The game window's own keys, the pointer and the game controllers, on the dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/sdl/sdl_controller.h"
#include "platform/sdl/sdl_platform.h"

namespace korvalin {
namespace {

// Feeds hand-built SDL events to the input code and compares the game input that comes out. The
// controller tests call ControllerInput::Translate directly, so no device is needed; the window
// tests push events on SDL's queue and let SdlWindow::Poll take them. Events then reduces the
// resulting queue to kind and code pairs, so that one comparison checks content, order and count
// together. A leaning stick or a held Alt is remembered between events, so the order of the steps
// matters.
std::vector<std::pair<InputKind, int>> Events(const std::deque<InputEvent>& q) {
  std::vector<std::pair<InputKind, int>> out;
  for (const InputEvent& e : q) out.emplace_back(e.kind, e.code);
  return out;
}

SDL_Event Button(bool down, std::uint8_t button) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 3;
  e.cbutton.button = button;
  return e;
}

SDL_Event Stick(std::int16_t value, std::uint8_t axis = SDL_CONTROLLER_AXIS_LEFTX) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  // The same instance id as in the removal event further down, which has to name the pad that is
  // leaning.
  e.caxis.which = 3;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

constexpr auto Down = InputKind::KeyDown, Up = InputKind::KeyUp, Press = InputKind::KeyPress;

TEST(ControllerInput, ButtonsAreTheKeysTheyStandFor) {
  struct Case {
    const char* what;
    std::uint8_t button;
    std::vector<std::pair<InputKind, int>> down, up;
  } cases[] = {
      {"A serves", SDL_CONTROLLER_BUTTON_A, {{Down, vk::Space}, {Press, ' '}}, {{Up, vk::Space}}},
      {"Start is F6", SDL_CONTROLLER_BUTTON_START, {{Down, vk::F6}}, {{Up, vk::F6}}},
      {"Back is Escape",
       SDL_CONTROLLER_BUTTON_BACK,
       {{Down, vk::Escape}, {Press, 27}},
       {{Up, vk::Escape}}},
      {"Y is F3", SDL_CONTROLLER_BUTTON_Y, {{Down, vk::F3}}, {{Up, vk::F3}}},
      {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, {{Down, vk::Left}}, {{Up, vk::Left}}},
      {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {{Down, vk::Right}}, {{Up, vk::Right}}},
      {"B does nothing", SDL_CONTROLLER_BUTTON_B, {}, {}},
  };
  // A new ControllerInput per row keeps a button of one row from affecting the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControllerInput pads;
    std::deque<InputEvent> q;
    // True says the event was a controller's, not that it gave input: B returns true and leaves
    // the queue empty.
    EXPECT_TRUE(pads.Translate(Button(true, c.button), q));
    EXPECT_EQ(Events(q), c.down);
    q.clear();
    EXPECT_TRUE(pads.Translate(Button(false, c.button), q));
    EXPECT_EQ(Events(q), c.up);
  }
}

// One ControllerInput lives through all the steps, so an expectation depends on the steps before
// it. From rest, -10000 is too little; once -20000 has leaned the stick left, -12000 still holds
// it. Crossing to 20000 gives two events in one call, Left up before Right down, so that both
// arrows are not held at once.
TEST(ControllerInput, TheLeftStickLeansPastAMarkAndRestsInsideASmallerOne) {
  ControllerInput pads;
  struct Step {
    std::int16_t value;
    std::vector<std::pair<InputKind, int>> keys;
  } steps[] = {
      {-10000, {}},                                  // not far enough yet
      {-20000, {{Down, vk::Left}}},                  // leans left
      {-12000, {}},                                  // still left, between the marks
      {-30000, {}},                                  // no repeat
      {20000, {{Up, vk::Left}, {Down, vk::Right}}},  // straight across
      {5000, {{Up, vk::Right}}},                     // back at rest
      {-32768, {{Down, vk::Left}}},                  // the far end of the axis
  };
  // The last step, -32768, has no positive counterpart in 16 bits: a magnitude kept in an int16
  // would come out negative and miss the lean.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    std::deque<InputEvent> q;
    EXPECT_TRUE(pads.Translate(Stick(s.value), q));
    EXPECT_EQ(Events(q), s.keys);
  }
  // The other axes steer nothing.
  std::deque<InputEvent> q;
  // The stick still leans left from the last step, so an empty queue also shows that these axes do
  // not release it.
  EXPECT_TRUE(pads.Translate(Stick(30000, SDL_CONTROLLER_AXIS_LEFTY), q));
  EXPECT_TRUE(pads.Translate(Stick(-30000, SDL_CONTROLLER_AXIS_RIGHTX), q));
  EXPECT_TRUE(q.empty());
  // Unplugged while leaning: the arrow is let go.
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 3;
  EXPECT_TRUE(pads.Translate(gone, q));
  EXPECT_EQ(Events(q), (std::vector<std::pair<InputKind, int>>{{Up, vk::Left}}));
  // Anything else is not a controller's.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(pads.Translate(key, q));
}

struct WindowTest : ::testing::Test {
  SdlWindow window{false};
  std::deque<InputEvent> q;
  WindowTest() {
    window.Open();
    // Opening can queue window events of its own; they are dropped so that the first Poll sees
    // what the test pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The modifiers are given by hand because no key is really held. Pushing copies the event, so
  // the local may go out of scope.
  void Key(Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window.window());
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void Poll() {
    q.clear();
    window.Poll(q);
  }
};

TEST_F(WindowTest, AltEnterSwitchesFullScreenAndNeverReachesTheGame) {
  ASSERT_TRUE(window.Fullscreen());
  Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  Key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
  Poll();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(window.Fullscreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(window.window(), &w, &h);
  EXPECT_TRUE((w == 800 && h == 600) || (w == 1600 && h == 1200)) << w << " × " << h;

  Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT);
  // With no modifier on this release, it can be told from a plain Enter's only by remembering that
  // its press was swallowed.
  Key(SDL_KEYUP, SDLK_KP_ENTER, KMOD_NONE);  // Alt let go first
  Poll();
  EXPECT_TRUE(q.empty());
  EXPECT_TRUE(window.Fullscreen());

  // Enter alone is the game's, down, press and up.
  Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);
  Key(SDL_KEYUP, SDLK_RETURN, KMOD_NONE);
  Poll();
  // No SDL_TEXTINPUT was pushed, so the Press comes from the key-down.
  EXPECT_EQ(Events(q), (std::vector<std::pair<InputKind, int>>{
                           {Down, vk::Enter}, {Press, 13}, {Up, vk::Enter}}));
}

TEST_F(WindowTest, ThePointerIsReadInColumnsOfThePicture) {
  window.ToggleFullscreen();
  SDL_SetWindowSize(window.window(), 1000, 600);  // bars of 100 pixels left and right
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window.window());
  // At 1000 by 600 the 800-wide picture is not scaled, so the column is the window's x minus 100:
  // 899 gives 799, and 0 gives -100, not clamped to the picture. Spelling out std::pair once gives
  // the braced list its type.
  for (const auto& [windowX, column] : {std::pair{100, 0}, {500, 400}, {899, 799}, {0, -100}}) {
    SCOPED_TRACE(windowX);
    e.motion.x = windowX;
    SDL_PushEvent(&e);
    Poll();
    EXPECT_EQ(window.CursorX(), column);
  }
}

TEST_F(WindowTest, EveryKeyReachesTheGameDownAndUp) {
  struct Case {
    SDL_Keycode sym;
    int key;
  } cases[] = {
      {SDLK_LSHIFT, vk::Shift},
      {SDLK_RCTRL, vk::Control},
      {SDLK_CAPSLOCK, vk::CapsLock},
      {SDLK_COMMA, vk::Comma},
      {SDLK_SEMICOLON, vk::Semicolon},
      {SDLK_KP_PLUS, vk::Add},
      {SDLK_KP_7, vk::Numpad0 + 7},
      {SDLK_HOME, vk::Home},
      {SDLK_END, vk::End},
      {SDLK_INSERT, vk::Insert},
      {SDLK_DELETE, vk::Delete},
      {SDLK_PAGEUP, vk::PageUp},
      {SDLK_PAGEDOWN, vk::PageDown},
      {SDLK_F11, vk::F11},
      {SDLK_LEFT, vk::Left},
      {SDLK_AUDIOPLAY, vk::Other},
      {SDLK_UNKNOWN, vk::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Key(SDL_KEYDOWN, c.sym, KMOD_NONE);
    Key(SDL_KEYUP, c.sym, KMOD_NONE);
    Poll();
    // Exactly two events: a Press for the comma would fail, and so would dropping a key that maps
    // to vk::Other.
    EXPECT_EQ(Events(q), (std::vector<std::pair<InputKind, int>>{{Down, c.key}, {Up, c.key}}));
  }
}

TEST_F(WindowTest, AnAltIsHeldBackUntilItIsKnownNotToBeAnAltEnter) {
  using Keys = std::vector<std::pair<InputKind, int>>;
  // Alt with another key: the Alt goes first, as it was pressed first.
  Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
  // Polling here shows that the Alt stays held back from one Poll to the next.
  Poll();
  EXPECT_TRUE(q.empty());
  Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT);
  Key(SDL_KEYUP, SDLK_x, KMOD_LALT);
  Key(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
  Poll();
  EXPECT_EQ(Events(q),
            (Keys{{Down, vk::Alt}, {Down, 'X'}, {Press, 'x'}, {Up, 'X'}, {Up, vk::Alt}}));
  // Alt+Enter is the window's, its Alt too.
  Key(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT);
  Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT);
  Key(SDL_KEYUP, SDLK_RETURN, KMOD_RALT);
  Key(SDL_KEYUP, SDLK_RALT, KMOD_NONE);
  Poll();
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(window.Fullscreen());
  // Alt alone reaches the game when it is let go, while the window has the keyboard.
  Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
  Key(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
  Poll();
  if (SDL_GetKeyboardFocus() == window.window()) {
    EXPECT_EQ(Events(q), (Keys{{Down, vk::Alt}, {Up, vk::Alt}}));
  } else {
    EXPECT_TRUE(q.empty());  // the Alt of an Alt+Tab, released as the focus went
  }
}

TEST_F(WindowTest, LosingTheFocusIsToldToTheGameAsInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window.window());
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  // The first push took a copy, so changing the id here does not touch the event already queued.
  e.window.windowID += 1000;  // another window's focus is not the game's
  SDL_PushEvent(&e);
  Poll();
  EXPECT_EQ(Events(q), (std::vector<std::pair<InputKind, int>>{{InputKind::FocusLost, 0}}));
}

}  // namespace
}  // namespace korvalin
