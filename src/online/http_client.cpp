/*
 * Runs one blocking HTTP request on a fresh libcurl handle and packs the result into an
 * HttpAnswer. While curl_easy_perform runs, libcurl calls back into OnBody to gather the body and,
 * if a cancel flag was given, into OnProgress to look at it; either can stop the transfer.
 * Exchange then sorts out how it ended: a completed transfer fills in the status, a failed one
 * leaves it at 0 with a line of text.
 */
#include "online/http_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace korvalin::online {
namespace {

struct Reading {
  HttpAnswer* answer;
  std::size_t max;
  bool tooLong = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reading = static_cast<Reading*>(user);
  const std::size_t bytes = size * count;
  // With max at 100 and 90 bytes held, 10 more still fit; 11 do not, and none of that chunk is
  // kept.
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

void StartCurlOnce() {
  // Exchanges may start on several threads at once; call_once lets one do the global set-up while
  // the others wait for it to finish.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string BearerHeader(const std::string& key) {
  return "Authorization: Bearer " + key;
}

HttpAnswer Exchange(const HttpRequest& request) {
  StartCurlOnce();
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.failure = "libcurl could not start";
    return answer;
  }
  Reading reading{&answer, request.maxAnswer};
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  if (!request.body.empty() || request.method == "POST")
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
  headers = curl_slist_append(headers, "Expect:");  // no wait for "100 Continue"
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "POST" || !request.body.empty()) {
    // libcurl keeps this pointer and copies nothing, so request.body must stay unchanged until
    // perform returns. The explicit size lets zero bytes through.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads: no SIGALRM for timeouts
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A compressed body is unpacked before OnBody sees it, so maxAnswer bounds the unpacked size.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "korvalin/" KORVALIN_ONLINE_VERSION);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  if (request.cancel) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  }
  const CURLcode done = curl_easy_perform(curl);
  if (done == CURLE_OK) {
    // A 404 or 500 is a completed transfer too and lands here, with its body kept for the caller.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
      answer.contentType = type;
    curl_off_t wait = -1;
    // libcurl reports 0 when the header is absent, so only a positive wait replaces the -1.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &wait) == CURLE_OK && wait > 0)
      answer.retryAfterSeconds = static_cast<long>(wait);
  } else if (request.cancel && request.cancel->load()) {
    answer.failure = "cancelled";
  } else if (reading.tooLong) {
    answer.failure =
        "the server's answer is longer than " + std::to_string(request.maxAnswer) + " bytes";
    // Drops the part that did fit, so a cut body cannot be taken for an answer.
    answer.body.clear();
  } else {
    answer.failure = error[0] ? error : curl_easy_strerror(done);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

}  // namespace korvalin::online
