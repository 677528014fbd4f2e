/*
 * Settles which language each request is answered in and supplies its translations. The
 * constructor loads the catalogues once; For then only reads them and returns a pointer into that
 * map, so a Choice must not outlive its PageLanguages. For tries the query, the cookie and
 * Accept-Language in turn, and a candidate counts only if it is among the known codes. Both header
 * parsers cut their input to a fixed length first, which bounds the work for one request.
 */
#include "server/page_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "data/language.h"

namespace korvalin::server {

namespace {

// More than any browser sends; past it a header is someone's experiment.
constexpr std::size_t kMostHeaderBytes = 1024;
// Empty and refused entries count too, so a header of bare commas ends after 32 turns.
constexpr int kMostEntries = 32;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "q=0.8" → 800; -1 when it is no q-value ("q=abc", "q=2").
int Quality(std::string_view parameter) {
  parameter = Trim(parameter);
  // "q=0" is the shortest form; testing the size first keeps the indexing in range.
  if (parameter.size() < 3 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=')
    return -1;
  const std::string_view v = parameter.substr(2);
  // Five characters allow one digit, the point and three decimals, so scale runs 100, 10, 1 and is
  // not yet 0 when a digit is added.
  if (v.empty() || v.size() > 5 || (v[0] != '0' && v[0] != '1')) return -1;
  int q = (v[0] - '0') * 1000;
  if (v.size() > 1) {
    if (v[1] != '.') return -1;
    int scale = 100;
    for (std::size_t i = 2; i < v.size(); ++i, scale /= 10) {
      if (v[i] < '0' || v[i] > '9') return -1;
      q += (v[i] - '0') * scale;
    }
  }
  // A leading 1 allows only zeros after it: "q=1.5" adds up to 1500 and is refused.
  return q <= 1000 ? q : -1;
}

}  // namespace

std::string AcceptedLanguage(std::string_view header, const std::vector<std::string>& known) {
  header = header.substr(0, kMostHeaderBytes);
  std::string best;
  int bestQ = 0;
  int entries = 0;
  while (!header.empty() && entries++ < kMostEntries) {
    const std::size_t comma = std::min(header.find(','), header.size());
    std::string_view entry = header.substr(0, comma);
    header.remove_prefix(std::min(comma + 1, header.size()));
    const std::size_t semi = std::min(entry.find(';'), entry.size());
    const std::string tag = Lower(Trim(entry.substr(0, semi)));
    const int q = semi < entry.size() ? Quality(entry.substr(semi + 1)) : 1000;
    // bestQ starts at 0, so q=0 and the -1 of a malformed parameter both drop out here. The strict
    // comparison keeps the earlier entry on a tie: "en;q=0.8, fr;q=0.8" gives "en".
    if (q <= bestQ || tag.empty()) continue;
    // "en-gb" is matched as "en"; without a hyphen, find gives npos and the whole tag is taken.
    const std::string primary = tag.substr(0, tag.find('-'));
    std::string match;
    if (primary == "*") match = known.empty() ? "" : known.front();
    for (const std::string& k : known)
      if (primary == k) match = k;
    if (match.empty()) continue;
    best = match;
    bestQ = q;
  }
  return best;
}

std::string CookieValue(std::string_view header, std::string_view name) {
  header = header.substr(0, 4 * kMostHeaderBytes);
  while (!header.empty()) {
    const std::size_t semi = std::min(header.find(';'), header.size());
    const std::string_view pair = Trim(header.substr(0, semi));
    header.remove_prefix(std::min(semi + 1, header.size()));
    // Splitting at the first "=" leaves any later one in the value. The first cookie of that name
    // wins.
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && Trim(pair.substr(0, eq)) == name)
      return std::string(Trim(pair.substr(eq + 1)));
  }
  return "";
}

PageLanguages::PageLanguages(const std::filesystem::path& content,
                             const std::function<void(const std::string&)>& log)
    : known_(KnownLanguages()) {
  for (const std::string& code : known_) {
    if (code == known_.front()) continue;  // French is the pages' own
    std::string warning;
    auto found = LoadLanguage({code}, LocaleFolders(content), warning);
    // A warning is logged even if the catalogue loaded; the message below is for a load that
    // failed without one.
    if (!warning.empty() && log) log(warning);
    if (found)
      catalogues_.emplace(code, std::move(*found));
    else if (warning.empty() && log)
      log("no " + code + " catalogue beside " + content.string() + ": those pages are in French");
  }
}

PageLanguages::Choice PageLanguages::For(const Request& request) const {
  const auto known = [this](const std::string& code) {
    return std::find(known_.begin(), known_.end(), code) != known_.end();
  };
  Choice choice{known_.front(), nullptr, false};
  const auto asked = request.Query("lang");
  const std::string cookie = CookieValue(request.Header("cookie"), kLanguageCookie);
  // An unknown code in ?lang= falls through to the cookie and leaves fromQuery false, so it is not
  // kept.
  if (asked && known(*asked)) {
    choice.code = *asked;
    choice.fromQuery = true;
  } else if (known(cookie)) {
    choice.code = cookie;
  } else if (const std::string accepted =
                 AcceptedLanguage(request.Header("accept-language"), known_);
             !accepted.empty()) {
    choice.code = accepted;
  }
  // French has no entry in the map, nor has a language whose catalogue failed to load: texts then
  // stays nullptr while code keeps the choice.
  if (const auto it = catalogues_.find(choice.code); it != catalogues_.end())
    choice.texts = &it->second;
  return choice;
}

}  // namespace korvalin::server
