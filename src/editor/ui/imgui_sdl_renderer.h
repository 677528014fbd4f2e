// Dear ImGui drawn through an SDL_Renderer (the software one serves): the font atlas in one
// texture, every draw list as clipped triangles. Textures given to ImGui are SDL_Texture*.
#pragma once

struct SDL_Renderer;
struct ImDrawData;

namespace korvalin {

// Makes the font texture of the current ImGui context; false when the renderer refuses it.
bool ImGuiRendererInit(SDL_Renderer* renderer);
void ImGuiRendererShutdown();
void ImGuiRendererDraw(ImDrawData* data);

}  // namespace korvalin
