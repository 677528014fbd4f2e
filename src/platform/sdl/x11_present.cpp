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

class XlibPresent final : public X11Present {
 public:
  XlibPresent(Display* display, Window window, Visual* visual, int depth, GC gc,
              SDL_PixelFormat* format)
      : display_(display),
        window_(window),
        visual_(visual),
        depth_(depth),
        gc_(gc),
        format_(format) {}
  ~XlibPresent() override {
    XFreeGC(display_, gc_);
    SDL_FreeFormat(format_);
  }
  XlibPresent(const XlibPresent&) = delete;
  XlibPresent& operator=(const XlibPresent&) = delete;

  const SDL_PixelFormat* Format() const override { return format_; }

  void Put(const std::uint32_t* pixels, int pitch, int x, int y, int w, int h) override {
    if (w <= 0 || h <= 0) return;
    // An image over the caller's pixels, without shared memory: Xlib copies the box into its
    // request buffer, so there is nothing to wait for.
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels)),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, pitch);
    if (image == nullptr) return;
    // The pixels are in this machine's byte order; Xlib turns them round for a server of the
    // other order.
    image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    XPutImage(display_, window_, gc_, image, 0, 0, x, y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    image->data = nullptr;  // the caller's
    XDestroyImage(image);
  }

  void Black(int x, int y, int w, int h) override {
    if (w <= 0 || h <= 0) return;
    XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
    XFillRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
  }

  void Flush() override { XFlush(display_); }

  bool Quiet() override { return XEventsQueued(display_, QueuedAfterReading) == 0; }

 private:
  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  SDL_PixelFormat* format_;
};

// True when the server keeps pixels of this depth in 32 bits.
bool ThirtyTwoBits(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  if (formats == nullptr) return false;
  bool found = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
  XFree(formats);
  return found;
}

}  // namespace

std::unique_ptr<X11Present> X11Present::For(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attrs;
  if (XGetWindowAttributes(display, xwindow, &attrs) == 0) return nullptr;
  const Visual* v = attrs.visual;
  // SDL may pick a direct-colour visual, whose colour map it fills as a straight ramp: the
  // pixels are laid out the same.
  if ((v->c_class != TrueColor && v->c_class != DirectColor) ||
      (attrs.depth != 24 && attrs.depth != 32) || !ThirtyTwoBits(display, attrs.depth))
    return nullptr;
  const Uint32 kind = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(v->red_mask),
                                                 static_cast<Uint32>(v->green_mask),
                                                 static_cast<Uint32>(v->blue_mask), 0);
  if (kind == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
  SDL_PixelFormat* format = SDL_AllocFormat(kind);
  if (format == nullptr) return nullptr;
  GC gc = XCreateGC(display, xwindow, 0, nullptr);
  if (gc == nullptr) {
    SDL_FreeFormat(format);
    return nullptr;
  }
  return std::make_unique<XlibPresent>(display, xwindow, attrs.visual, attrs.depth, gc, format);
}

#else

std::unique_ptr<X11Present> X11Present::For(SDL_Window*) {
  return nullptr;
}

#endif

}  // namespace korvalin
