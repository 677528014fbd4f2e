/*
 * Paints a finished ImGui frame with SDL's 2D renderer. ImGuiRendererInit uploads the font atlas
 * and leaves the renderer and the font texture in two file-wide pointers, so it has to run before
 * ImGuiRendererDraw. Drawing walks the command lists in order, sets each command's clip rectangle
 * and splits its triangles: pairs that IsRect recognises go to DrawRect as a fill or a copy, the
 * rest go in batches to DrawTriangles.
 */
#include "imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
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
  // Tells ImGui that drawing adds VtxOffset, so a list can exceed the 65536 vertices a 16-bit
  // index reaches.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  gFont = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (gFont == nullptr) return false;
  // The pixels belong to the atlas and go with ClearTexData, so they are uploaded first; a row is
  // w pixels of 4 bytes.
  SDL_UpdateTexture(gFont, nullptr, pixels, 4 * w);
  SDL_SetTextureBlendMode(gFont, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(static_cast<ImTextureID>(gFont));
  // The atlas lives on in the texture: the copy in memory is no longer needed.
  io.Fonts->ClearTexData();
  return true;
}

// Call while the ImGui context still exists and before the renderer is destroyed, as SDL frees a
// renderer's textures with it.
void ImGuiRendererShutdown() {
  if (gFont != nullptr) SDL_DestroyTexture(gFont);
  gFont = nullptr;
  gRenderer = nullptr;
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->SetTexID(nullptr);
  io.BackendRendererName = nullptr;
}

namespace {

// Two triangles (a, b, c) and (a, c, d) covering an axis-aligned rectangle with one colour and
// an axis-aligned part of the texture: what ImGui makes of text glyphs, images, plain
// rectangles and straight lines. SDL's software renderer copies and fills those far faster
// than it rasterises triangles.
struct RectPart {
  ImVec2 p0, p1, uv0, uv1;  // top-left and bottom-right corners, and their texture points
  ImU32 col;
};

bool IsRect(const ImDrawVert* v, const ImDrawIdx* idx, RectPart& out) {
  // Indices 0 1 2 0 2 3 pass: the fourth and fifth repeat a and c, and the sixth gives d. The
  // caller ensures there are six to read.
  if (idx[3] != idx[0] || idx[4] != idx[2]) return false;
  const ImDrawVert* q[4] = {&v[idx[0]], &v[idx[1]], &v[idx[2]], &v[idx[5]]};
  float x0 = q[0]->pos.x, x1 = x0, y0 = q[0]->pos.y, y1 = y0;
  for (const ImDrawVert* p : q) {
    if (p->col != q[0]->col) return false;
    x0 = std::min(x0, p->pos.x);
    x1 = std::max(x1, p->pos.x);
    y0 = std::min(y0, p->pos.y);
    y1 = std::max(y1, p->pos.y);
  }
  if (x1 <= x0 || y1 <= y0) return false;
  // Each vertex on a distinct corner, and the texture point following the corner.
  int seen = 0;
  ImVec2 uvLeft(0, 0), uvRight(0, 0);
  bool haveLeft = false, haveRight = false, haveTop = false, haveBottom = false;
  float uTop = 0, uBottom = 0;
  for (const ImDrawVert* p : q) {
    const bool left = p->pos.x == x0, top = p->pos.y == y0;
    if (!left && p->pos.x != x1) return false;
    if (!top && p->pos.y != y1) return false;
    // Corner 0 is top left, 1 top right, 2 bottom left, 3 bottom right; a corner met twice is
    // refused, so four vertices fill all four.
    const int corner = (left ? 0 : 1) | (top ? 0 : 2);
    if (seen & (1 << corner)) return false;
    seen |= 1 << corner;
    ImVec2& ux = left ? uvLeft : uvRight;
    bool& hx = left ? haveLeft : haveRight;
    // Both vertices on one side must share their u, or the texture is turned or skewed and only
    // triangles can show it.
    if (hx && ux.x != p->uv.x) return false;
    ux.x = p->uv.x;
    hx = true;
    float& uy = top ? uTop : uBottom;
    bool& hy = top ? haveTop : haveBottom;
    if (hy && uy != p->uv.y) return false;
    uy = p->uv.y;
    hy = true;
  }
  out = {ImVec2(x0, y0), ImVec2(x1, y1), ImVec2(uvLeft.x, uTop), ImVec2(uvRight.x, uBottom),
         q[0]->col};
  return true;
}

void DrawRect(SDL_Texture* texture, const RectPart& part) {
  const SDL_FRect dst{part.p0.x, part.p0.y, part.p1.x - part.p0.x, part.p1.y - part.p0.y};
  const ImU32 col = part.col;
  const Uint8 r = col >> IM_COL32_R_SHIFT & 0xFF, g = col >> IM_COL32_G_SHIFT & 0xFF,
              b = col >> IM_COL32_B_SHIFT & 0xFF, al = col >> IM_COL32_A_SHIFT & 0xFF;
  int tw = 0, th = 0;
  if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const float sw = (part.uv1.x - part.uv0.x) * static_cast<float>(tw);
  const float sh = (part.uv1.y - part.uv0.y) * static_cast<float>(th);
  // A plain shape has the same texture point at its four corners, which gives sw = sh = 0. An
  // opaque colour needs no blending with what lies beneath.
  if (texture == nullptr || (std::abs(sw) < 1 && std::abs(sh) < 1)) {
    // A plain rectangle: the atlas's white texel under one colour.
    SDL_SetRenderDrawBlendMode(gRenderer, al == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(gRenderer, r, g, b, al);
    SDL_RenderFillRectF(gRenderer, &dst);
    return;
  }
  // Adding 0.5 rounds to the nearest texel: a product of 9.9999 gives 10, where the cast alone
  // would give 9.
  const SDL_Rect src{static_cast<int>(part.uv0.x * static_cast<float>(tw) + 0.5f),
                     static_cast<int>(part.uv0.y * static_cast<float>(th) + 0.5f),
                     static_cast<int>(sw + 0.5f), static_cast<int>(sh + 0.5f)};
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, al);
  SDL_RenderCopyF(gRenderer, texture, &src, &dst);
}

void DrawTriangles(SDL_Texture* texture, const ImDrawVert* v, int vertices, const ImDrawIdx* idx,
                   int count) {
  if (count <= 0) return;
  const char* base = reinterpret_cast<const char*>(v);
  // SDL reads the interleaved vertices in place, each pointer advancing by one ImDrawVert; the
  // last size tells it 16-bit or 32-bit indices.
  SDL_RenderGeometryRaw(
      gRenderer, texture, reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)),
      sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)),
      sizeof(ImDrawVert), reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)),
      sizeof(ImDrawVert), vertices, idx, count, sizeof(ImDrawIdx));
}

}  // namespace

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
        // The reset marker is a special value, not a function to call.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // ClipRect holds two corners, not a size: (10, 20, 110, 70) with no offset gives 100 by 50
      // pixels.
      const float x0 = std::max(cmd.ClipRect.x - off.x, 0.0f);
      const float y0 = std::max(cmd.ClipRect.y - off.y, 0.0f);
      const float x1 = std::min(cmd.ClipRect.z - off.x, static_cast<float>(fbW));
      const float y1 = std::min(cmd.ClipRect.w - off.y, static_cast<float>(fbH));
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(gRenderer, &clip);
      SDL_Texture* texture = static_cast<SDL_Texture*>(cmd.GetTexID());
      const ImDrawVert* v = vtx + cmd.VtxOffset;
      const int vertices = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      const ImDrawIdx* first = idx + cmd.IdxOffset;
      const int count = static_cast<int>(cmd.ElemCount);
      // Rectangles go the fast way; the triangles between them are drawn in their turn, so
      // the order of drawing stays ImGui's.
      int pending = 0;  // triangle indices from `first + done - pending` not yet drawn
      int done = 0;
      // A triangle then a rectangle make 9 indices: the first turn leaves 3 pending, the second
      // draws them from `first + 0`, then the rectangle, and ends at 9. The test for six keeps
      // IsRect within the command.
      while (done < count) {
        RectPart part;
        if (done + 6 <= count && IsRect(v, first + done, part)) {
          DrawTriangles(texture, v, vertices, first + done - pending, pending);
          pending = 0;
          DrawRect(texture, part);
          done += 6;
        } else {
          pending += 3;
          done += 3;
        }
      }
      DrawTriangles(texture, v, vertices, first + done - pending, pending);
      // Colour and alpha modulation stay on the texture; reset, they do not tint its next use.
      if (texture != nullptr) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
      }
    }
  }
  SDL_RenderSetClipRect(gRenderer, nullptr);
}

}  // namespace korvalin
