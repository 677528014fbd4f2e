// A full disk for the test's own process: writes past `bytes` fail with EFBIG, as they would on
// a full disk, and root is no exception. Undone when it goes out of scope.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace korvalin::testing {

class FileSizeLimit {
 public:
  // The browser's build of the tests runs under Node, whose file system knows no such limit.
  static bool Works() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
  }
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

}  // namespace korvalin::testing
