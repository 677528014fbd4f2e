// korvalin-pace-floor SECONDS [--music FILE] [--send]: the CPU time a program costs per pass
// when it does nothing but wake 60 times a second, as the game's pacer does. What a machine
// charges for a wake-up alone (on a virtual machine, tens of microseconds that move with the
// host's load), printed in milliseconds per pass: scripts/measure-window.sh shows it beside the
// game's own figures.
//
// With --music, the level music plays meanwhile as in the game: the same device, the same
// decoder, so the audio thread's turns count too. With --send, each pass also does the least
// a pass that shows anything does on an X server, the way the game window does it: asks once
// whether input came, and sends one box of 64 x 64 pixels to a full-screen window, flushed. Both
// together are the price of an empty pass in play: what the game costs above it is its own.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_vorbis.h"

#include "platform/sdl/x11_present.h"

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

// A full-screen window the game's own X11 sender sends a box to at every pass.
class Sender {
 public:
  static constexpr int kBox = 64;

  static std::unique_ptr<Sender> Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window = SDL_CreateWindow("korvalin-pace-floor", 0, 0, 1024, 768,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (window == nullptr) return nullptr;
    auto s = std::unique_ptr<Sender>(new Sender(window));
    s->x11_ = korvalin::X11Present::For(window);
    if (s->x11_ == nullptr) return nullptr;
    SDL_GetWindowSize(window, &s->width_, &s->height_);
    s->box_.assign(kBox * kBox, 0x808080);
    return s;
  }
  ~Sender() {
    x11_.reset();
    SDL_DestroyWindow(window_);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  void Pass(int i) {
    if (!x11_->Quiet()) SDL_PumpEvents();
    // The box moves as a ball would, so the server draws somewhere new each time.
    const int x = (i * 7) % (width_ - kBox), y = (i * 5) % (height_ - kBox);
    if (std::uint32_t* room = x11_->Room(kBox, kBox); room != nullptr) {
      std::copy(box_.begin(), box_.end(), room);
      x11_->PutRoom(room, x, y, kBox, kBox);
    } else {
      x11_->Put(box_.data(), kBox * 4, x, y, kBox, kBox);
    }
    x11_->Flush();
  }

 private:
  explicit Sender(SDL_Window* window) : window_(window) {}

  SDL_Window* window_;
  std::unique_ptr<korvalin::X11Present> x11_;
  std::vector<std::uint32_t> box_;
  int width_ = 0, height_ = 0;
};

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
  std::unique_ptr<Sender> sender;
  if (send && (sender = Sender::Open()) == nullptr) {
#ifdef KORVALIN_HAVE_X11
    std::fprintf(stderr, "korvalin-pace-floor: no X server to send to: %s\n", SDL_GetError());
#else
    std::fprintf(stderr, "korvalin-pace-floor: built without Xlib\n");
#endif
    return 1;
  }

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
    if (sender != nullptr) sender->Pass(i);
    // A piece shorter than the count starts again.
    if (piece != nullptr && !piece->Playing()) piece->Start();
  }
  std::printf("%.4f\n", (RunNs() - before) / 1e6 / passes);
  piece.reset();
  sender.reset();
  if (!music.empty()) Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
