// The language of a page, chosen per request: ?lang=fr|en (kept in a cookie), else the cookie,
// else Accept-Language with its q-values; French where nothing matches. The catalogues are read
// once at start and only read after: a page never touches the program's own language.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/tr.h"
#include "server/http_front.h"

namespace korvalin::server {

inline constexpr const char* kLanguageCookie = "korvalin-lang";

// The language named by an Accept-Language header among `known` ("fr" first), "" when none:
// the highest q wins, the first listed on a tie, q=0 refuses, "*" is the first known. Only the
// first bytes and entries of a huge header are read.
std::string AcceptedLanguage(std::string_view header, const std::vector<std::string>& known);

// The value of one cookie in a Cookie header, "" when absent.
std::string CookieValue(std::string_view header, std::string_view name);

class PageLanguages {
 public:
  // Reads every known language's catalogue from the content's locale folders; `log` hears of
  // one that is missing or damaged (its pages are then in French).
  PageLanguages(const std::filesystem::path& content,
                const std::function<void(const std::string&)>& log);

  struct Choice {
    std::string code;           // "fr", "en"
    const Translations* texts;  // nullptr: French
    bool fromQuery = false;     // ?lang= asked for it: keep it in the cookie
  };
  Choice For(const Request& request) const;

 private:
  std::vector<std::string> known_;                  // French first
  std::map<std::string, Translations> catalogues_;  // the others that could be read
};

// A text of a page in its language; marks the text for the catalogue.
inline const char* T(const Translations* lang, const char* french) {
  return lang ? lang->Find(french) : french;
}

}  // namespace korvalin::server
