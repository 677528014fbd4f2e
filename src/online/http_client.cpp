/*
 * Makes one blocking HTTP exchange through the libcurl table and returns the status and body, or a
 * line saying why there is none. Each call has its own easy handle, and libcurl calls back during
 * the transfer: OnBody gathers the answer up to a limit and OnProgress polls the caller's cancel
 * flag.
 */
#include "online/http_client.h"

#include <cstdlib>

#include "online/curl_library.h"

namespace korvalin::online {
namespace {

// What OnBody works on. It points into Exchange's locals, which outlive the transfer.
struct Reading {
  HttpAnswer* answer;
  std::size_t max;
  bool tooLong = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reading = static_cast<Reading*>(user);
  const std::size_t bytes = size * count;
  // Tested before appending, so the body never passes `max`: with a limit of 65536 and 60000 bytes
  // held, a block of 8000 is turned away whole.
  if (reading->answer->body.size() + bytes > reading->max) {
    reading->tooLong = true;
    return 0;  // libcurl stops the transfer
  }
  reading->answer->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;  // non-zero: libcurl gives up the transfer
}

}  // namespace

std::string BearerHeader(const std::string& key) {
  return "Authorization: Bearer " + key;
}

HttpAnswer Exchange(const HttpRequest& request) {
  HttpAnswer answer;
  const CurlLibrary* lib = Curl(answer.failure);
  if (lib == nullptr) return answer;
  CURL* curl = lib->easy_init();
  if (!curl) {
    answer.failure = "libcurl could not start";
    return answer;
  }
  Reading reading{&answer, request.maxAnswer};
  curl_slist* headers = nullptr;
  // libcurl copies each header's text into the list, and the head may change, hence the
  // reassignment.
  for (const std::string& h : request.headers) headers = lib->slist_append(headers, h.c_str());
  if (!request.body.empty() || request.method == "POST")
    headers = lib->slist_append(headers, "Content-Type: application/octet-stream");
  headers = lib->slist_append(headers, "Expect:");  // no wait for "100 Continue"
  char error[CURL_ERROR_SIZE] = "";
  lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "POST" || !request.body.empty()) {
    // libcurl keeps this pointer without copying, so `request.body` must stay unchanged until the
    // transfer ends. The explicit size lets the body contain zero bytes.
    lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads: no SIGALRM for timeouts
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  lib->easy_setopt(curl, CURLOPT_USERAGENT, "korvalin/" KORVALIN_ONLINE_VERSION);
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // libcurl makes no progress calls unless NOPROGRESS is 0, so a request without a cancel flag
  // skips them.
  if (request.cancel) {
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    // The cast only fits the option's plain pointer; OnProgress does no more than load the flag.
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  }
  const CURLcode done = lib->easy_perform(curl);
  // OK means that an answer came, not that the server agreed: a 404 takes this branch too, and the
  // caller judges `status`.
  if (done == CURLE_OK) {
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    char* type = nullptr;
    if (lib->easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
      answer.contentType = type;
    curl_off_t wait = -1;
    // libcurl gives 0 when there is no Retry-After header, and the field then keeps its default.
    if (lib->easy_getinfo(curl, CURLINFO_RETRY_AFTER, &wait) == CURLE_OK && wait > 0)
      answer.retryAfterSeconds = static_cast<long>(wait);
  } else if (request.cancel && request.cancel->load()) {
    answer.failure = "cancelled";
  } else if (reading.tooLong) {
    answer.failure =
        "the server's answer is longer than " + std::to_string(request.maxAnswer) + " bytes";
    answer.body.clear();
  } else {
    // libcurl does not fill the buffer for every failure; the general text for the code then
    // serves.
    answer.failure = error[0] ? error : lib->easy_strerror(done);
  }
  // The handle used this list by pointer, so it can be freed only once the transfer is over.
  lib->slist_free_all(headers);
  lib->easy_cleanup(curl);
  return answer;
}

}  // namespace korvalin::online
