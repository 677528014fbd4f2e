// libcurl, opened the first time an exchange is made rather than when the program starts:
// it and the libraries it draws in (TLS, Kerberos, LDAP...) cost a launch some 7 ms and 5 MB
// of memory, and a player who never goes online never needs them.
#pragma once

#include <curl/curl.h>

#include <string>

namespace korvalin::online {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* curl);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  void (*easy_cleanup)(CURL* curl);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The library, opened and started once for the whole process; null when it cannot be found
// or lacks a function, `why` then saying so in one line.
const CurlLibrary* Curl(std::string& why);

}  // namespace korvalin::online
