#include "platform/sdl/x11_present.h"

#include <SDL.h>

#ifdef KORVALIN_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace korvalin {

#ifdef KORVALIN_HAVE_X11
namespace {

// An image over the window surface's own pixels, without shared memory: Xlib copies the boxes
// into its request buffer, so the surface may be drawn again at once and there is nothing to
// wait for.
class XlibPresent final : public X11Present {
 public:
  XlibPresent(Display* display, Window window, GC gc, XImage* image)
      : display_(display), window_(window), gc_(gc), image_(image) {}
  ~XlibPresent() override {
    image_->data = nullptr;  // the surface's pixels, SDL's to free
    XDestroyImage(image_);
    XFreeGC(display_, gc_);
  }
  XlibPresent(const XlibPresent&) = delete;
  XlibPresent& operator=(const XlibPresent&) = delete;

  bool Send(const SDL_Rect* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& r = rects[i];
      XPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                static_cast<unsigned>(r.h));
    }
    XFlush(display_);
    return true;
  }

  bool Quiet() override { return XEventsQueued(display_, QueuedAfterReading) == 0; }

 private:
  Display* display_;
  Window window_;
  GC gc_;
  XImage* image_;
};

}  // namespace

std::unique_ptr<X11Present> X11Present::For(SDL_Window* window, SDL_Surface* surface) {
  if (window == nullptr || surface == nullptr || surface->pixels == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attrs;
  if (XGetWindowAttributes(display, xwindow, &attrs) == 0) return nullptr;
  const SDL_PixelFormat* f = surface->format;
  // Only where the surface is laid out as the window's visual: SDL makes it so, but a surface
  // of another depth or channel order would show wrong colours.
  if (f->palette != nullptr || attrs.visual->red_mask != f->Rmask ||
      attrs.visual->green_mask != f->Gmask || attrs.visual->blue_mask != f->Bmask)
    return nullptr;
  XImage* image =
      XCreateImage(display, attrs.visual, static_cast<unsigned>(attrs.depth), ZPixmap, 0,
                   static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                   static_cast<unsigned>(surface->h), 32, surface->pitch);
  if (image == nullptr) return nullptr;
  // The surface's pixels are in this machine's byte order; Xlib turns them round for a server
  // of the other order.
  image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  if (image->bits_per_pixel != f->BytesPerPixel * 8 || image->bytes_per_line != surface->pitch) {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  GC gc = XCreateGC(display, xwindow, 0, nullptr);
  if (gc == nullptr) {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return std::make_unique<XlibPresent>(display, xwindow, gc, image);
}

#else

std::unique_ptr<X11Present> X11Present::For(SDL_Window*, SDL_Surface*) {
  return nullptr;
}

#endif

}  // namespace korvalin
