// korvalin-first-map PROGRAM [ARGS...]: starts PROGRAM and says how long its first window took
// to reach the screen, measured from the X server's own notice that a window was mapped, so the
// figure holds no polling delay and costs the program nothing meanwhile.
//
// Prints "MILLISECONDS PID" on standard output as soon as a top-level window is mapped, then
// waits for PROGRAM and exits with its status (2 when it could not be started or no window came
// within 20 s, the program being stopped then).
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvalin-first-map PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "korvalin-first-map: no X display\n");
    return 2;
  }
  // Every window mapped on the screen, before the program exists.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  const double start = NowMs();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    close(ConnectionNumber(x));
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "korvalin-first-map: cannot start %s\n", argv[1]);
    _exit(127);
  }
  bool seen = false;
  while (!seen && NowMs() - start < 20000) {
    while (!seen && XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        std::printf("%.1f %d\n", NowMs() - start, static_cast<int>(child));
        std::fflush(stdout);
        seen = true;
      }
    }
    int status = 0;
    if (!seen && waitpid(child, &status, WNOHANG) == child) return 2;
    if (!seen) {
      pollfd p{ConnectionNumber(x), POLLIN, 0};
      poll(&p, 1, 100);
    }
  }
  XCloseDisplay(x);
  if (!seen) {
    std::fprintf(stderr, "korvalin-first-map: no window within 20 s\n");
    kill(child, SIGTERM);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return seen ? ExitStatus(status) : 2;
}
