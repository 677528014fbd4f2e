/*
 * Opens libcurl with dlopen and fills a table with the functions that the HTTP exchanges call. The
 * first call of Curl does the work; later ones get the same table or the same failure text.
 */
#include "online/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace korvalin::online {
namespace {

// The soname of libcurl 7.x and 8.x alike.
constexpr const char* kSoname = "libcurl.so.4";

// F is deduced from the table's field, so the untyped pointer from dlsym takes the signature
// declared there.
template <typename F>
bool Find(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  return into != nullptr;
}

}  // namespace

const CurlLibrary* Curl(std::string& why) {
  static std::once_flag once;
  static CurlLibrary library{};
  static const CurlLibrary* opened = nullptr;
  static std::string failure;
  // Threads that arrive during the opening wait for it to end. A plain return counts as done, so a
  // failed opening is not tried again in this process.
  std::call_once(once, [] {
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      failure = std::string("libcurl is not installed (") + (error ? error : kSoname) + ")";
      return;
    }
    CurlLibrary& c = library;
    if (!Find(handle, "curl_global_init", c.global_init) ||
        !Find(handle, "curl_easy_init", c.easy_init) ||
        !Find(handle, "curl_easy_setopt", c.easy_setopt) ||
        !Find(handle, "curl_easy_perform", c.easy_perform) ||
        !Find(handle, "curl_easy_getinfo", c.easy_getinfo) ||
        !Find(handle, "curl_easy_strerror", c.easy_strerror) ||
        !Find(handle, "curl_easy_cleanup", c.easy_cleanup) ||
        !Find(handle, "curl_slist_append", c.slist_append) ||
        !Find(handle, "curl_slist_free_all", c.slist_free_all)) {
      failure = std::string("libcurl lacks a function the game needs (") + kSoname + ")";
      return;  // kept open: a library half found is not worth closing under other threads
    }
    // The global start must come before any easy handle. `opened` is set last, so a non-null
    // pointer means a full table and a started library.
    c.global_init(CURL_GLOBAL_DEFAULT);
    opened = &library;
  });
  if (opened == nullptr) why = failure;
  return opened;
}

}  // namespace korvalin::online
