#include "platform/sdl/x11_present.h"

#include <SDL.h>

#ifdef KORVALIN_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef KORVALIN_HAVE_XSHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif
#endif

#include <cstring>

namespace korvalin {

#ifdef KORVALIN_HAVE_X11
namespace {

#ifdef KORVALIN_HAVE_XSHM
// A ring of shared memory the server reads boxes from. A pass's boxes take room one after
// another; when the next does not fit, the ring starts over once the server has answered a
// round trip, so it has read every box before: at about 20 KB a pass, once every twenty passes.
class ShmRing {
 public:
  static constexpr std::size_t kBytes = 512 * 1024;

  // Null when the server has no shared memory or cannot reach ours (another machine).
  static std::unique_ptr<ShmRing> Attach(Display* display, Visual* visual, int depth) {
    const char* name = DisplayString(display);
    const bool local = name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
    if (!local || XShmQueryExtension(display) != True) return nullptr;
    auto ring = std::unique_ptr<ShmRing>(new ShmRing(display));
    ring->info_.shmid = shmget(IPC_PRIVATE, kBytes, IPC_CREAT | 0600);
    if (ring->info_.shmid < 0) return nullptr;
    void* at = shmat(ring->info_.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let go, even after a crash.
    shmctl(ring->info_.shmid, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1)) return nullptr;
    ring->info_.shmaddr = static_cast<char*>(at);
    ring->info_.readOnly = True;
    // The server may still refuse (another user's server behind a local name): its error is
    // caught here rather than ending the game.
    XSync(display, False);
    attachFailed_ = false;
    XErrorHandler before = XSetErrorHandler(CatchAttach);
    XShmAttach(display, &ring->info_);
    XSync(display, False);
    XSetErrorHandler(before);
    if (attachFailed_) return nullptr;
    ring->attached_ = true;
    ring->image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                1, 1, 32, 0);
    if (ring->image_ == nullptr) return nullptr;
    ring->image_->obdata = reinterpret_cast<char*>(&ring->info_);
    return ring;
  }

  ~ShmRing() {
    if (image_ != nullptr) {
      image_->data = nullptr;
      image_->obdata = nullptr;
      XDestroyImage(image_);
    }
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (info_.shmaddr != nullptr) shmdt(info_.shmaddr);
  }
  ShmRing(const ShmRing&) = delete;
  ShmRing& operator=(const ShmRing&) = delete;

  std::uint32_t* Room(int w, int h) {
    // Each box on a boundary of 64 bytes, a cache line of its own.
    const std::size_t bytes = (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 + 63) &
                              ~static_cast<std::size_t>(63);
    if (bytes > kBytes) return nullptr;
    if (used_ + bytes > kBytes) {
      XSync(display_, False);
      used_ = 0;
    }
    auto* room = reinterpret_cast<std::uint32_t*>(info_.shmaddr + used_);
    used_ += bytes;
    return room;
  }

  void Put(Drawable window, GC gc, const std::uint32_t* room, int x, int y, int w, int h) {
    image_->width = w;
    image_->height = h;
    image_->bytes_per_line = w * 4;
    image_->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(room));
    XShmPutImage(display_, window, gc, image_, 0, 0, x, y, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), False);
  }

 private:
  explicit ShmRing(Display* display) : display_(display) {
    info_.shmid = -1;
    info_.shmaddr = nullptr;
  }
  static int CatchAttach(Display*, XErrorEvent*) {
    attachFailed_ = true;
    return 0;
  }

  static inline bool attachFailed_ = false;
  Display* display_;
  XShmSegmentInfo info_{};
  bool attached_ = false;
  XImage* image_ = nullptr;
  std::size_t used_ = 0;
};
#endif

class XlibPresent final : public X11Present {
 public:
  XlibPresent(Display* display, Window window, Visual* visual, int depth, GC gc,
              SDL_PixelFormat* format)
      : display_(display),
        window_(window),
        visual_(visual),
        depth_(depth),
        gc_(gc),
        format_(format) {
#ifdef KORVALIN_HAVE_XSHM
    ring_ = ShmRing::Attach(display, visual, depth);
#endif
  }
  ~XlibPresent() override {
#ifdef KORVALIN_HAVE_XSHM
    ring_.reset();
#endif
    XFreeGC(display_, gc_);
    SDL_FreeFormat(format_);
  }
  XlibPresent(const XlibPresent&) = delete;
  XlibPresent& operator=(const XlibPresent&) = delete;

  const SDL_PixelFormat* Format() const override {
    return format_;
  }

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

  std::uint32_t* Room(int w, int h) override {
#ifdef KORVALIN_HAVE_XSHM
    if (ring_ != nullptr && w > 0 && h > 0) return ring_->Room(w, h);
#endif
    static_cast<void>(w);
    static_cast<void>(h);
    return nullptr;
  }

  bool Shared() const override {
#ifdef KORVALIN_HAVE_XSHM
    return ring_ != nullptr;
#else
    return false;
#endif
  }

  void PutRoom(const std::uint32_t* room, int x, int y, int w, int h) override {
#ifdef KORVALIN_HAVE_XSHM
    if (ring_ != nullptr) return ring_->Put(window_, gc_, room, x, y, w, h);
#endif
    Put(room, w * 4, x, y, w, h);
  }

  void Black(int x, int y, int w, int h) override {
    if (w <= 0 || h <= 0) return;
    XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
    XFillRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
  }

  void Flush() override {
    XFlush(display_);
  }

  bool Quiet() override {
    return XEventsQueued(display_, QueuedAfterReading) == 0;
  }

 private:
  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  SDL_PixelFormat* format_;
#ifdef KORVALIN_HAVE_XSHM
  std::unique_ptr<ShmRing> ring_;
#endif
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
