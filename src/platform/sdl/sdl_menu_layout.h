// The menu window's layout, texts and colours, shared by its files: the window itself
// (sdl_menu.cpp), its events (sdl_menu_input.cpp), its drawing (sdl_menu_draw.cpp) and the
// choice of level set (sdl_menu_sets.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/tr.h"

namespace korvalin::menu_layout {

// ---- Window and controls, in pixels of the window's inside.
inline constexpr int kWidth = 650, kHeight = 240;
struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
inline constexpr Box kTitle{336, 8, 297, 23};
inline constexpr Box kCredit1{396, 40, 185, 19};
inline constexpr Box kCredit2{398, 64, 181, 19};
inline constexpr Box kCredit3{358, 88, 261, 19};
inline constexpr Box kPrompt{328, 152, 155, 18};
inline constexpr Box kNameBox{496, 152, 145, 25};
inline constexpr Box kJouer{576, 208, 65, 25};
inline constexpr Box kQuitter{336, 208, 73, 25};
inline constexpr Box kPicture{0, 0, 320, 240};
inline constexpr Box kIcon{216, 112, 32, 32};
inline constexpr int kBoxMargin = 3;

inline constexpr const char* kWindowTitle = "Visual Korvalin";
inline constexpr const char* kTitleText = "Visual Korvalin version 1.0";
inline constexpr const char* kCredits[3] = {"Korvalin 1.0", N_("Décembre 2026"),
                                            N_("Logiciel libre — licence MIT")};

// ---- Colours: the classic dialog's system colours.
inline constexpr std::uint32_t kFace = 0xECE9D8;
inline constexpr std::uint32_t kScrollBar = 0xD4D0C8;  // the name box's background
inline constexpr std::uint32_t kLight = 0xFFFFFF;
inline constexpr std::uint32_t kShadow = 0xACA899;
inline constexpr std::uint32_t kDarkShadow = 0x716F64;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kBlue = 0x0000FF;
inline constexpr std::uint32_t kDarkBlue = 0x0000C0;
inline constexpr std::uint32_t kSelection = 0x316AC5;
inline constexpr std::uint32_t kGreyText = 0xACA899;

inline constexpr std::uint32_t kCaretBlinkMs = 530;

inline SDL_Color ToSdl(std::uint32_t rgb) {
  return SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                   static_cast<Uint8>(rgb), 255};
}

inline void SetColour(SDL_Renderer* r, std::uint32_t rgb) {
  const SDL_Color c = ToSdl(rgb);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}

}  // namespace korvalin::menu_layout
