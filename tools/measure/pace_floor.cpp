// korvalin-pace-floor SECONDS [--music FILE] [--send]: the CPU time a program costs per pass
// when it does nothing but wake 60 times a second, as the game's pacer does. What a machine
// charges for a wake-up alone (on a virtual machine, tens of microseconds that move with the
// host's load), printed in milliseconds per pass: scripts/measure-window.sh shows it beside the
// game's own figures.
//
// With --music, the level music plays meanwhile as in the game: the same device, the same
// decoder, so the audio thread's turns count too. With --send, each pass also does the least
// a pass that shows anything does on an X server: asks once whether input came, and sends one
// box of 64 x 64 pixels from shared memory to a full-screen window, flushed. Both together are
// the price of an empty pass in play: what the game costs above it is its own.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl/sdl_vorbis.h"

#ifdef KORVALIN_HAVE_XSHM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace {

// Nanoseconds every thread of this process has run, as the scheduler counts them (the figure
// the script reads for the game's threads).
double RunNs() {
  double total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/schedstat");
    double ns = 0;
    if (in >> ns) total += ns;
  }
  closedir(tasks);
  return total;
}

#ifdef KORVALIN_HAVE_XSHM
// A full-screen window and a box of shared memory to send into it.
class Sender {
 public:
  static constexpr int kBox = 64;

  static std::unique_ptr<Sender> Open() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return nullptr;
    auto s = std::unique_ptr<Sender>(new Sender(d));
    return s->Start() ? std::move(s) : nullptr;
  }
  ~Sender() {
    if (image_ != nullptr) {
      XShmDetach(display_, &info_);
      XDestroyImage(image_);
    }
    if (info_.shmaddr != nullptr) shmdt(info_.shmaddr);
    XCloseDisplay(display_);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  void Pass(int i) {
    XEventsQueued(display_, QueuedAfterReading);
    while (XQLength(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
    }
    // The box moves as a ball would, so the server draws somewhere new each time.
    const int x = (i * 7) % (width_ - kBox), y = (i * 5) % (height_ - kBox);
    XShmPutImage(display_, window_, gc_, image_, 0, 0, x, y, kBox, kBox, False);
    XFlush(display_);
  }

 private:
  explicit Sender(Display* d) : display_(d) {
    info_.shmid = -1;
    info_.shmaddr = nullptr;
  }
  bool Start() {
    if (!XShmQueryExtension(display_)) return false;
    const int screen = DefaultScreen(display_);
    width_ = DisplayWidth(display_, screen);
    height_ = DisplayHeight(display_, screen);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(display_, screen);
    a.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XMapWindow(display_, window_);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                             static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap,
                             nullptr, &info_, kBox, kBox);
    if (image_ == nullptr) return false;
    info_.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * kBox, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    shmctl(info_.shmid, IPC_RMID, nullptr);
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
      info_.shmaddr = nullptr;
      return false;
    }
    std::memset(info_.shmaddr, 0x80, static_cast<size_t>(image_->bytes_per_line) * kBox);
    info_.readOnly = True;
    if (!XShmAttach(display_, &info_)) return false;
    XSync(display_, False);
    return true;
  }

  Display* display_;
  Window window_ = 0;
  GC gc_ = nullptr;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  int width_ = 0, height_ = 0;
};
#endif

int Usage() {
  std::fprintf(stderr, "usage: korvalin-pace-floor SECONDS [--music FILE] [--send]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds <= 0) return Usage();
  std::string music;
  bool send = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--music") == 0 && i + 1 < argc) {
      music = argv[++i];
    } else if (std::strcmp(argv[i], "--send") == 0) {
      send = true;
    } else {
      return Usage();
    }
  }

  std::unique_ptr<korvalin::VorbisStream> piece;
  if (!music.empty()) {
    // The device as the game opens it.
    if (SDL_Init(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 2048, nullptr, 0) != 0) {
      std::fprintf(stderr, "korvalin-pace-floor: no sound device: %s\n", SDL_GetError());
      return 1;
    }
    piece = korvalin::VorbisStream::Open(music, 44100, 2);
    if (piece == nullptr) {
      std::fprintf(stderr, "korvalin-pace-floor: %s: not Ogg Vorbis at 44100 Hz in stereo\n",
                   music.c_str());
      return 1;
    }
    piece->Start();
  }
#ifdef KORVALIN_HAVE_XSHM
  std::unique_ptr<Sender> sender;
  if (send && (sender = Sender::Open()) == nullptr) {
    std::fprintf(stderr, "korvalin-pace-floor: no X server with shared memory\n");
    return 1;
  }
#else
  if (send) {
    std::fprintf(stderr, "korvalin-pace-floor: built without Xlib's shared memory\n");
    return 1;
  }
#endif

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / 60);
  const int passes = seconds * 60;
  // A second to settle (the window mapped, the device's first turns) before counting.
  const int settle = 60;
  double before = 0;
  auto next = Clock::now();
  for (int i = 0; i < settle + passes; ++i) {
    if (i == settle) before = RunNs();
    next += period;
    std::this_thread::sleep_until(next);
#ifdef KORVALIN_HAVE_XSHM
    if (sender != nullptr) sender->Pass(i);
#endif
    // A piece shorter than the count starts again.
    if (piece != nullptr && !piece->Playing()) piece->Start();
  }
  std::printf("%.4f\n", (RunNs() - before) / 1e6 / passes);
  piece.reset();
  if (!music.empty()) {
    Mix_CloseAudio();
    SDL_Quit();
  }
  return 0;
}
