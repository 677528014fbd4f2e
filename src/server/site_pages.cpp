// The pages and the files: "/", /sets, /sets/ID, /games/ID, the level pictures, the game's pictures
// under /content/, a set's under /sets/ID/files/, the browser version under /play/.
#include <algorithm>
#include <fstream>

#include "data/paths.h"
#include "server/html_text.h"
#include "server/page_language.h"
#include "server/pages.h"
#include "server/site.h"
#include "server/site_answers.h"

namespace korvalin::server {

namespace fs = std::filesystem;

namespace {

// A picture's addresses carry none of an SVG's own scripts or links.
constexpr const char* kPicturePolicy =
    "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'";

// Built with PageAnswer, so it carries the page policy and Page adds the language headers to it,
// even when the address asked for was a picture.
Response NotFound(const Translations* lang, const char* text) {
  return PageAnswer(404, ErrorPage(404, T(lang, text), lang));
}

// Tells pages from files and pictures by their policy header alone. A page sent with another
// policy would lose its Vary and Content-Language; level pictures carry kPicturePolicy and so do
// not count.
bool IsPage(const Response& r) {
  return std::any_of(r.headers.begin(), r.headers.end(), [](const auto& h) {
    return h.first == "Content-Security-Policy" && h.second == kPagePolicy;
  });
}

bool SafePart(const std::string& part) {
  // The length 2 is needed: without it the string would end at its NUL, and only the backslash
  // would be looked for.
  return !part.empty() && part != "." && part != ".." &&
         part.find_first_of(std::string("\\\0", 2)) == std::string::npos;
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char above 127 may be, hence the
  // cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Extension(const std::string& name) {
  // Counts from the last dot and keeps it, in lower case: "Fond.PNG" gives ".png", "app.js.gz"
  // gives ".gz", and a name without a dot gives an empty string.
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : Lower(name.substr(dot));
}

// The picture types the game reads; nothing else under DATA or a set is served.
const char* PictureType(const std::string& name) {
  const std::string ext = Extension(name);
  if (ext == ".bmp") return "image/bmp";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  return nullptr;
}

const char* WebType(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".pack", "application/octet-stream"},
      {".data", "application/octet-stream"},
      {".png", "image/png"},
      {".bmp", "image/bmp"},
      {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml; charset=utf-8"},
      {".ico", "image/x-icon"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
  };
  const std::string ext = Extension(name);
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

// The file, when it is a regular file truly inside `root` (no link leads out).
std::optional<fs::path> Inside(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  // canonical follows every link and fails on a path that does not exist, so both sides are
  // compared as they really lie on disk and a missing file yields nothing.
  const fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  const fs::path real = fs::canonical(file, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // Compares whole path components, not characters: with the root /srv/web, the file /srv/web2/a
  // differs at "web2" and is refused, though its text starts the same way.
  const auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  if (b != base.end()) return std::nullopt;
  return real;
}

Response FileAnswer(const fs::path& file, const char* type) {
  // The body stays empty and the path goes in the answer's file field. Caches may keep the file
  // for an hour.
  return {200, type, {}, file, {{"Cache-Control", "public, max-age=3600"}}};
}

bool StartsWithGzip(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file shorter than two bytes fails the read and counts as not gzip'd.
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == '\x1f' && magic[1] == '\x8b';
}

}  // namespace

Response Site::Page(const Request& request, const std::vector<std::string>& parts) {
  const PageLanguages::Choice language = languages_.For(request);
  Response r = Route(request, parts, language.texts);
  // Files, redirects and level pictures leave here without language headers, and without the
  // cookie.
  if (!IsPage(r)) return r;
  // The same address answers in more than one language: caches keep them apart.
  r.headers.emplace_back("Vary", "Accept-Language, Cookie");
  r.headers.emplace_back("Content-Language", language.code);
  // Only a language asked for in the query is remembered, for 365 days (31536000 seconds).
  if (language.fromQuery)
    r.headers.emplace_back("Set-Cookie", std::string(kLanguageCookie) + "=" + language.code +
                                             "; Path=/; Max-Age=31536000; SameSite=Lax");
  return r;
}

Response Site::Route(const Request& request, const std::vector<std::string>& parts,
                     const Translations* lang) {
  const std::size_t n = parts.size();
  if (n == 0) return PageAnswer(200, HomePage(store_.Board("default", 100), store_.Sets(20), lang));
  if (parts[0] == "play") {
    // "/play" and "/play/" split into the same parts, so the raw path has to tell them apart.
    // Without the slash, a page's relative addresses would resolve against "/" instead of
    // "/play/".
    if (request.path == "/play") {
      // /play?set=ID and /play?replay=... keep what they ask for behind the slash.
      std::string to = "/play/";
      for (const auto& [name, value] : request.query)
        to += (to.back() == '/' ? "?" : "&") + PercentEncodePath(name) + "=" +
              PercentEncodePath(value);
      return {301, "text/plain; charset=utf-8", to + "\n", {}, {{"Location", to}}};
    }
    return WebFile(request, parts, lang);
  }
  if (parts[0] == "content") return ContentFile(parts, lang);
  // Search engines may read every page; the API's answers are for programs.
  if (request.path == "/robots.txt")
    return {200, "text/plain; charset=utf-8", "User-agent: *\nDisallow: /api/\n", {}, {}};
  if (parts[0] == "games" && n == 2) {
    // Eighteen digits always fit in 64 bits, so std::stoll cannot overflow. The part is never
    // empty, as PathParts drops empty ones.
    const bool digits =
        parts[1].size() <= 18 && parts[1].find_first_not_of("0123456789") == std::string::npos;
    const auto game = digits ? store_.Game(std::stoll(parts[1])) : std::nullopt;
    if (!game) return NotFound(lang, N_("Partie introuvable"));
    return PageAnswer(200, GamePage(*game, lang));
  }
  if (parts[0] == "sets" && n == 1) return PageAnswer(200, SetsPage(store_.Sets(1000), lang));
  if (parts[0] == "sets" && n >= 2) {
    if (n == 2) {
      // The id's form is checked first, so the store is not asked about a malformed one.
      const auto set = IsSetId(parts[1]) ? store_.Set(parts[1]) : std::nullopt;
      if (!set) return NotFound(lang, N_("Série introuvable"));
      return PageAnswer(200, SetPage(*set, store_.Board(set->id, 100), lang));
    }
    if (n == 4 && parts[2] == "levels") return LevelSvg(parts[1], parts[3], lang);
    if (n == 4 && parts[2] == "files") return SetFile(parts[1], parts[3], lang);
  }
  return NotFound(lang, N_("Page introuvable"));
}

Response Site::LevelSvg(const std::string& setId, const std::string& file,
                        const Translations* lang) {
  // Takes the first ".svg" and then requires it to end the name: "12.svg" gives "12", while
  // "1.svg.svg" is refused. At most five digits are let through, so std::stoi below stays in
  // range.
  const auto dot = file.find(".svg");
  const std::string number = file.substr(0, dot);
  if (dot == std::string::npos || dot + 4 != file.size() || number.empty() || number.size() > 5 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return NotFound(lang, N_("Niveau introuvable"));
  std::optional<SetRow> set;
  fs::path folder;
  std::string why;
  if (setId == "default") {
    // The game's own levels have no folder under the sets, so their row is made up here and the
    // content folder itself serves.
    set = SetRow{"default", "Korvalin", "", 27, 0, 0, 0};
    folder = setup_.content;
  } else if (IsSetId(setId) && (set = store_.Set(setId))) {
    // May unpack the set's archive on first use. The reason for a failure stays in `why`; the
    // visitor sees only a 404.
    const auto found = sets_.Folder(setId, why);
    if (!found) return NotFound(lang, N_("Série introuvable"));
    folder = *found;
  } else {
    return NotFound(lang, N_("Série introuvable"));
  }
  auto svg = LevelPicture(folder, setup_.content, *set, std::stoi(number));
  if (!svg) return NotFound(lang, N_("Niveau introuvable"));
  return {200,
          "image/svg+xml; charset=utf-8",
          std::move(*svg),
          {},
          {{"Content-Security-Policy", kPicturePolicy}}};
}

Response Site::ContentFile(const std::vector<std::string>& parts, const Translations* lang) {
  std::string relative;
  // Skips the leading "content" and joins the rest: /content/fonds/a.png becomes "fonds/a.png".
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!SafePart(parts[i])) return NotFound(lang, N_("Image introuvable"));
    relative += (i > 1 ? "/" : "") + parts[i];
  }
  const char* type = PictureType(relative);
  if (relative.empty() || type == nullptr || !IsSafeGameName(relative))
    return NotFound(lang, N_("Image introuvable"));
  const auto found = ResolveGamePath(setup_.content, relative);
  // The resolved path is checked again on disk, since a link under the content folder could lead
  // out of it.
  const auto inside = found ? Inside(setup_.content, *found) : std::nullopt;
  if (!inside) return NotFound(lang, N_("Image introuvable"));
  return FileAnswer(*inside, type);
}

Response Site::SetFile(const std::string& setId, const std::string& name,
                       const Translations* lang) {
  const char* type = PictureType(name);
  std::string why;
  // These cheap checks come before Folder, which may have to unpack a whole archive.
  if (!SafePart(name) || type == nullptr || !IsSetId(setId))
    return NotFound(lang, N_("Image introuvable"));
  const auto folder = sets_.Folder(setId, why);
  if (!folder) return NotFound(lang, N_("Série introuvable"));
  // A name found both in "fonds" and at the top of the set is served from "fonds".
  auto found = ResolveGamePath(*folder, "fonds/" + name);
  if (!found) found = ResolveGamePath(*folder, name);
  const auto inside = found ? Inside(*folder, *found) : std::nullopt;
  if (!inside) return NotFound(lang, N_("Image introuvable"));
  return FileAnswer(*inside, type);
}

Response Site::WebFile(const Request& request, const std::vector<std::string>& parts,
                       const Translations* lang) {
  if (setup_.web.empty())
    return NotFound(lang, N_("Le jeu dans le navigateur n'est pas installé ici"));
  fs::path file = setup_.web;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!SafePart(parts[i])) return NotFound(lang, N_("Fichier introuvable"));
    file /= parts[i];
  }
  // "/play/" alone has the single part "play" and gets the start page.
  if (parts.size() == 1) file /= "index.html";
  const auto inside = Inside(setup_.web, file);
  if (!inside) return NotFound(lang, N_("Fichier introuvable"));
  // The type comes from the resolved file, before a packed copy may take its place below: app.wasm
  // sent from app.wasm.gz is still application/wasm.
  Response r = FileAnswer(*inside, WebType(inside->filename().string()));
  // Replaces the hour of caching from FileAnswer: browsers must ask again before reusing a copy.
  // Vary is set before the early return, so the plain answer carries it too and caches keep it
  // apart from the gzip'd one.
  r.headers = {{"Cache-Control", "no-cache"}, {"Vary", "Accept-Encoding"}};
  if (request.Header("accept-encoding").find("gzip") == std::string::npos) return r;
  // The content pack is gzip'd already: sent as such, the browser unpacks it on the way.
  if (Extension(inside->string()) == ".pack" && StartsWithGzip(*inside)) {
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
  }
  fs::path packed = *inside;
  // += lengthens the file name, where /= would add a folder level: app.js becomes app.js.gz. When
  // there is no such file Inside yields nothing, and the plain file goes out.
  packed += ".gz";
  if (const auto gz = Inside(setup_.web, packed)) {
    r.file = *gz;
    r.headers.emplace_back("Content-Encoding", "gzip");
  }
  return r;
}

}  // namespace korvalin::server
