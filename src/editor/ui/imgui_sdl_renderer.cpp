#include "imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvalin {

namespace {
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gFont = nullptr;
}  // namespace

bool ImGuiRendererInit(SDL_Renderer* renderer) {
  ImGuiIO& io = ImGui::GetIO();
  gRenderer = renderer;
  io.BackendRendererName = "korvalin_sdl_renderer";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  gFont = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (gFont == nullptr) return false;
  SDL_UpdateTexture(gFont, nullptr, pixels, 4 * w);
  SDL_SetTextureBlendMode(gFont, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(static_cast<ImTextureID>(gFont));
  // The atlas lives on in the texture: the copy in memory is no longer needed.
  io.Fonts->ClearTexData();
  return true;
}

void ImGuiRendererShutdown() {
  if (gFont != nullptr) SDL_DestroyTexture(gFont);
  gFont = nullptr;
  gRenderer = nullptr;
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->SetTexID(nullptr);
  io.BackendRendererName = nullptr;
}

void ImGuiRendererDraw(ImDrawData* data) {
  const int fbW = static_cast<int>(data->DisplaySize.x);
  const int fbH = static_cast<int>(data->DisplaySize.y);
  if (fbW <= 0 || fbH <= 0 || gRenderer == nullptr) return;
  SDL_RenderSetViewport(gRenderer, nullptr);
  const ImVec2 off = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vtx = list->VtxBuffer.Data;
    const ImDrawIdx* idx = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      const float x0 = std::max(cmd.ClipRect.x - off.x, 0.0f);
      const float y0 = std::max(cmd.ClipRect.y - off.y, 0.0f);
      const float x1 = std::min(cmd.ClipRect.z - off.x, static_cast<float>(fbW));
      const float y1 = std::min(cmd.ClipRect.w - off.y, static_cast<float>(fbH));
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(gRenderer, &clip);
      const ImDrawVert* v = vtx + cmd.VtxOffset;
      const char* base = reinterpret_cast<const char*>(v);
      SDL_RenderGeometryRaw(
          gRenderer, static_cast<SDL_Texture*>(cmd.GetTexID()),
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
          reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
          reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
          list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), idx + cmd.IdxOffset,
          static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  SDL_RenderSetClipRect(gRenderer, nullptr);
}

}  // namespace korvalin
