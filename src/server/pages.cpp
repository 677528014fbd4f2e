// The server's pages: plain HTML in French or the visitor's language, a little inline CSS in the
// game's colours (white Verdana on night blue, the HUD's yellow for the figures), no script.
#include "server/pages.h"

#include <ctime>
#include <initializer_list>

#include "server/page_language.h"

namespace korvalin::server {

namespace {

// Page copies this into each page's head. The class names are shared with the builders below:
// StatusCell writes "verified", "refused" and "pending", the tables use "n" for right-aligned
// figures, and SetPage wraps its pictures in "levels". Renaming one here means renaming it there.
const char* const kStyle =
    "body{margin:0 auto;max-width:60em;padding:1em;background:#000818;color:#fff;"
    "font:15px Verdana,sans-serif}"
    "a{color:#8cf}h1,h2{font-weight:normal;color:#fc3}"
    "nav a{margin-right:1.5em}"
    "table{border-collapse:collapse;margin:.5em 0 1.5em}"
    "th,td{padding:.25em .8em;border-bottom:1px solid #234;text-align:left}"
    "th.n,td.n{text-align:right;font-variant-numeric:tabular-nums}"
    ".actions a{display:inline-block;margin:.3em 1em .8em 0;padding:.4em .9em;"
    "border:1px solid #8cf;border-radius:4px;text-decoration:none}"
    ".levels{display:flex;flex-wrap:wrap;gap:1em}"
    "figure{margin:0}figcaption{color:#ccc;font-size:90%}"
    "iframe{border:1px solid #234;background:#000}"
    ".refused{color:#f66}.pending{color:#ccc}.verified{color:#6f6}";

// A translated text with its "{}" filled in order: the parts may stand elsewhere in English.
std::string Fill(const char* text, std::initializer_list<std::string> values) {
  std::string out = text;
  std::size_t at = 0;
  // With "{} niveaux, publiés le {}" and the values "12" and a date, the first "{}" is replaced at
  // 0 and the search resumes at 2, where the next one is found. Values beyond the last "{}" are
  // dropped, and a "{}" without a value stays in the text. Nothing is escaped here: the caller
  // decides whether the result is HTML or plain text.
  for (const std::string& v : values) {
    at = out.find("{}", at);
    if (at == std::string::npos) break;
    out.replace(at, 2, v);
    // Stepping past the inserted value keeps a "{}" typed in a set's name from being taken as the
    // next place to fill.
    at += v.size();
  }
  return out;
}

// `description` is the line a search engine shows under the title. The last link of the
// navigation switches the language (kept in a cookie by the site).
std::string Page(const std::string& title, const std::string& description, const std::string& body,
                 const Translations* lang) {
  std::string out;
  // Room for the body plus the fixed head, style and navigation; a longer page merely makes the
  // string grow again.
  out.reserve(body.size() + 1800);
  out += "<!DOCTYPE html>\n<html lang=\"";
  out += lang && !lang->language.empty() ? EscapeHtml(lang->language) : "fr";
  out +=
      "\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      // The game's own icon, so that browsers do not ask for a /favicon.ico.
      "<link rel=\"icon\" href=\"/content/menu/icone.bmp\"><title>";
  // The title and description are escaped here, so callers must pass them as plain text; escaping
  // them beforehand would show "&amp;" to the reader. The body is the opposite: it is appended as
  // it stands and must already be finished HTML.
  out += EscapeHtml(title);
  out += T(lang, " – Korvalin en ligne");
  out += "</title><meta name=\"description\" content=\"";
  out += EscapeHtml(description);
  out += "\"><style>";
  out += kStyle;
  out += "</style></head><body>\n<nav aria-label=\"";
  out += T(lang, "Le site");
  out += "\"><a href=\"/\">";
  out += T(lang, "Korvalin en ligne");
  out += "</a><a href=\"/sets\">";
  out += T(lang, "Niveaux publiés");
  out += "</a><a href=\"/play/\">";
  out += T(lang, "Jouer dans le navigateur");
  // Tall enough to be touched where the links wrap onto a second line (a phone).
  out += "</a><a style=\"display:inline-block;padding:.25em 0\" ";
  // A null lang means the page is in French, so the link offers English, and the other way round.
  // An address of just "?lang=..." keeps the current path and replaces its query, which lets the
  // same link work on any page.
  out += lang ? "href=\"?lang=fr\" hreflang=\"fr\" lang=\"fr\">Français</a></nav>\n<main>\n"
              : "href=\"?lang=en\" hreflang=\"en\" lang=\"en\">English</a></nav>\n<main>\n";
  out += body;
  out += "</main></body></html>\n";
  return out;
}

// Plain digits without grouping, so the result also fits in addresses and attributes, as in
// LevelPicturePath and the replay links.
std::string Number(std::int64_t n) {
  return std::to_string(n);
}

// Day and time in UTC, the machine-readable form in the <time> element; the year first in
// English, where 03/04 reads both ways.
std::string Date(std::int64_t unixSeconds, const Translations* lang) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // gmtime_r fills the local tm rather than a buffer shared between threads. It gives null for a
  // year it cannot represent, and the date is then left blank.
  if (gmtime_r(&t, &tm) == nullptr) return "";
  char shown[32], iso[32];
  // For 0 seconds this shows "01/01/1970 00:00" in French and "1970-01-01 00:00" otherwise, with
  // "1970-01-01T00:00:00Z" as the attribute.
  std::strftime(shown, sizeof shown, lang ? "%Y-%m-%d %H:%M" : "%d/%m/%Y %H:%M", &tm);
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return std::string("<time datetime=\"") + iso + "\">" + shown + "</time>";
}

// Returns HTML, to be placed in a cell without further escaping. The "default" set is shown as
// plain text with no link to a set page.
std::string SetLabel(const std::string& set) {
  if (set == "default") return "Korvalin";
  return "<a href=\"/sets/" + EscapeHtml(set) + "\">" + EscapeHtml(set) + "</a>";
}

// Rows come out in the order given and with the rank each line carries; nothing is sorted or
// numbered here. The header and the row below list the same six columns, so a change to one needs
// the same change in the other.
std::string BoardTable(const std::vector<BoardLine>& board, const Translations* lang) {
  if (board.empty())
    return std::string("<p>") + T(lang, "Aucune partie vérifiée pour l'instant.") + "</p>\n";
  std::string out = std::string("<table><tr><th class=\"n\">") + T(lang, "Rang") + "</th><th>" +
                    T(lang, "Nom") + "</th><th class=\"n\">" + T(lang, "Score") +
                    "</th><th class=\"n\">" + T(lang, "Niveau") + "</th><th>" + T(lang, "Date") +
                    "</th><th>" + T(lang, "Partie") + "</th></tr>\n";
  for (const BoardLine& l : board) {
    out += "<tr><td class=\"n\">" + Number(l.rank) + "</td><td>" + EscapeHtml(l.name) +
           "</td><td class=\"n\">" + Number(l.score) + "</td><td class=\"n\">" + Number(l.level) +
           "</td><td>" + Date(l.date, lang) + "</td><td><a href=\"/games/" + Number(l.game) +
           "\">" + T(lang, "n° ") + Number(l.game) + "</a></td></tr>\n";
  }
  return out + "</table>\n";
}

// Shared by the home page and the full list, which differ only in the rows they pass. A best score
// of 0 or less is shown as a dash.
std::string SetsTable(const std::vector<SetRow>& sets, const Translations* lang) {
  if (sets.empty())
    return std::string("<p>") + T(lang, "Aucun niveau publié pour l'instant.") + "</p>\n";
  std::string out = std::string("<table><tr><th>") + T(lang, "Nom") + "</th><th>" +
                    T(lang, "Auteur") + "</th><th class=\"n\">" + T(lang, "Niveaux") +
                    "</th><th class=\"n\">" + T(lang, "Parties") + "</th><th class=\"n\">" +
                    T(lang, "Meilleur score") + "</th></tr>\n";
  for (const SetRow& s : sets) {
    out += "<tr><td><a href=\"/sets/" + EscapeHtml(s.id) + "\">" + EscapeHtml(s.name) +
           "</a></td><td>" + EscapeHtml(s.author) + "</td><td class=\"n\">" + Number(s.levels) +
           "</td><td class=\"n\">" + Number(s.games) + "</td><td class=\"n\">" +
           (s.best > 0 ? Number(s.best) : "–") + "</td></tr>\n";
  }
  return out + "</table>\n";
}

// Returns HTML for one status. A verified game can still be outside the ranking, which adds a note
// after the word, and a refused one shows its reason, escaped, if it has one.
std::string StatusCell(const GameRow& g, const Translations* lang) {
  switch (g.status) {
    case GameStatus::Verified:
      return std::string("<span class=\"verified\">") + T(lang, "vérifiée") + "</span>" +
             (g.ranked ? "" : T(lang, " (hors classement)"));
    case GameStatus::Rejected:
      return std::string("<span class=\"refused\">") + T(lang, "refusée") + "</span>" +
             (g.reason.empty() ? "" : T(lang, " : ") + EscapeHtml(g.reason));
    case GameStatus::Review:  // held for a person: still waiting, as far as anyone can tell
    case GameStatus::Pending:
      break;
  }
  // Reached by the two waiting statuses, which break out of the switch, so both read the same to a
  // visitor.
  return std::string("<span class=\"pending\">") + T(lang, "en attente") + "</span>";
}

}  // namespace

std::string HomePage(const std::vector<BoardLine>& board, const std::vector<SetRow>& sets,
                     const Translations* lang) {
  std::string body = std::string("<h1>") + T(lang, "Korvalin en ligne") + "</h1>\n<p>" +
                     T(lang,
                       "Chaque ligne est une partie que le serveur a rejouée lui-même, du "
                       "premier au dernier instant.") +
                     "</p>\n<h2>" + T(lang, "Meilleurs scores – Niveaux : Korvalin") + "</h2>\n";
  body += BoardTable(board, lang);
  body += std::string("<h2>") + T(lang, "Nouveaux niveaux") + "</h2>\n";
  body += SetsTable(sets, lang);
  // With no sets, SetsTable has already written its sentence, and a link to the full list would
  // lead to the same empty result.
  if (!sets.empty())
    body +=
        std::string("<p><a href=\"/sets\">") + T(lang, "Tous les niveaux publiés") + "</a></p>\n";
  return Page(T(lang, "Meilleurs scores"),
              T(lang,
                "Les meilleurs scores de Korvalin, un casse-briques libre : chaque partie est "
                "rejouée par le serveur. Et les niveaux que les joueurs publient."),
              body, lang);
}

// The introduction promises the newest first, but the order is the caller's: the rows are printed
// as they arrive.
std::string SetsPage(const std::vector<SetRow>& sets, const Translations* lang) {
  std::string body = std::string("<h1>") + T(lang, "Niveaux publiés") + "</h1>\n<p>" +
                     T(lang,
                       "Les séries de niveaux que les joueurs ont publiées, les plus récentes "
                       "d'abord ; chacune se joue dans le navigateur.") +
                     "</p>\n";
  body += SetsTable(sets, lang);
  return Page(T(lang, "Niveaux publiés"),
              T(lang,
                "Les séries de niveaux de Korvalin publiées par les joueurs, à jouer dans le "
                "navigateur."),
              body, lang);
}

std::string SetPage(const SetRow& set, const std::vector<BoardLine>& board,
                    const Translations* lang) {
  const std::string id = EscapeHtml(set.id);
  // The name and author are escaped here because the body is used as it stands. A set called "A &
  // B" becomes "A &amp; B" in this heading, while the call to Page at the end gets the unescaped
  // name. Singular and plural are two whole sentences, since more than the noun changes between
  // them.
  std::string body =
      "<h1>" + Fill(T(lang, "Niveaux : {}"), {EscapeHtml(set.name)}) + "</h1>\n<p>" +
      (set.author.empty() ? "" : Fill(T(lang, "par {} – "), {EscapeHtml(set.author)})) +
      Fill(set.levels > 1 ? T(lang, "{} niveaux, publiés le {}")
                          : T(lang, "{} niveau, publié le {}"),
           {Number(set.levels), Date(set.created, lang)}) +
      "</p>\n<p class=\"actions\"><a href=\"/play/?set=" + id + "\">" +
      T(lang, "Jouer dans le navigateur") + "</a><a href=\"/api/sets/" + id + "/archive\">" +
      T(lang, "Télécharger") + "</a></p>\n<h2>" + T(lang, "Meilleurs scores") + "</h2>\n";
  body += BoardTable(board, lang);
  // A frame, not <img>: a picture shown through <img> may not fetch the sheets it points at.
  body += std::string("<h2>") + T(lang, "Les niveaux") + "</h2>\n<div class=\"levels\">\n";
  // Levels count from 1 to set.levels, the same range LevelPicture accepts. Each frame is half the
  // picture's 800 by 600, and the SVG scales to fit it. Lazy loading spares a long set from
  // requesting all its pictures at once.
  for (int n = 1; n <= set.levels; ++n) {
    // Used both as visible text and inside the quoted title attribute, so a translation of it must
    // not contain a double quote.
    const std::string caption = Fill(T(lang, "Niveau {}"), {Number(n)});
    body += "<figure><iframe src=\"" + EscapeHtml(LevelPicturePath(set.id, n)) +
            "\" width=\"400\" height=\"300\" loading=\"lazy\" title=\"" + caption +
            "\"></iframe><figcaption>" + caption + "</figcaption></figure>\n";
  }
  body += "</div>\n";
  return Page(Fill(T(lang, "Niveaux : {}"), {set.name}),
              set.author.empty()
                  ? Fill(T(lang,
                           "La série de niveaux « {} » pour Korvalin : ses niveaux, ses meilleurs "
                           "scores, à jouer dans le navigateur."),
                         {set.name})
                  : Fill(T(lang,
                           "La série de niveaux « {} » pour Korvalin, par {} : ses niveaux, ses "
                           "meilleurs scores, à jouer dans le navigateur."),
                         {set.name, set.author}),
              body, lang);
}

std::string GamePage(const GameRow& game, const Translations* lang) {
  const std::string id = Number(game.id);
  // Score, level and passes are shown only once the game is verified; in any other status each is
  // a dash, and the description at the end leaves the score out.
  const bool figures = game.status == GameStatus::Verified;
  auto figure = [figures](std::int64_t n) { return figures ? Number(n) : std::string("–"); };
  // The label is translated inside this helper, where T sees only a variable, so the calls mark
  // their literals with N_. The cell must already be HTML: the name is escaped at the call, while
  // StatusCell, SetLabel and Date return markup of their own.
  const auto row = [lang](const char* french, const std::string& cell) {
    return std::string("<tr><th>") + T(lang, french) + "</th><td>" + cell + "</td></tr>\n";
  };
  // Made of a translation and digits only, so the same string serves as HTML in the heading and as
  // plain text for Page.
  const std::string title = Fill(T(lang, "Partie n° {}"), {id});
  std::string body = "<h1>" + title + "</h1>\n<table>\n";
  body += row(N_("Statut"), StatusCell(game, lang));
  body += row(N_("Nom"), EscapeHtml(game.name));
  body += row(N_("Score"), figure(game.score));
  body += row(N_("Niveau"), figure(game.level));
  body += row(N_("Passes"), figure(game.passes));
  body += row(N_("Niveaux"), SetLabel(game.set));
  body += row(N_("Reçue le"), Date(game.received, lang));
  body += "</table>\n";
  // For game 42 this is "/api/games/42/replay", and the player's address becomes
  // "/play/?replay=/api/games/42/replay". The path holds no "&" or "#", so it can stand in the
  // query unencoded.
  const std::string replay = "/api/games/" + id + "/replay";
  const std::string watch = "/play/?replay=" + replay;
  body += "<p class=\"actions\"><a href=\"" + watch + "\">" +
          T(lang, "Regarder dans le navigateur") + "</a><a href=\"" + replay + "\" download>" +
          T(lang, "Télécharger la partie") + "</a></p>\n";
  body += "<iframe src=\"" + watch + "\" width=\"800\" height=\"600\" loading=\"lazy\" title=\"" +
          T(lang, "La partie rejouée") + "\"></iframe>\n";
  return Page(
      title,
      figures ? Fill(T(lang,
                       "La partie n° {} de Korvalin : {} points, rejouée par le serveur, "
                       "à regarder dans le navigateur."),
                     {id, Number(game.score)})
              : Fill(T(lang, "La partie n° {} de Korvalin, à regarder dans le navigateur."), {id}),
      body, lang);
}

// Builds only the HTML; the status given here is printed on the page, and sending it in the
// response is up to the caller. The text goes to Page plain as the description, and is escaped
// separately for the heading.
std::string ErrorPage(int status, const std::string& text, const Translations* lang) {
  const std::string error = Fill(T(lang, "Erreur {}"), {Number(status)});
  return Page(error, text,
              "<h1>" + EscapeHtml(text) + "</h1>\n<p>" + error + ". <a href=\"/\">" +
                  T(lang, "Retour aux scores") + "</a></p>\n",
              lang);
}

// Set "abc" and level 3 give "/sets/abc/levels/3.svg". The id goes in unchanged and the result is
// a plain path, which SetPage escapes before writing it into an attribute.
std::string LevelPicturePath(const std::string& setId, int level) {
  return "/sets/" + setId + "/levels/" + Number(level) + ".svg";
}

}  // namespace korvalin::server
