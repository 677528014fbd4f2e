// The server's pages: plain HTML in French, a little inline CSS in the game's colours (white
// Verdana on night blue, the HUD's yellow for the figures), no script.
#include "server/pages.h"

#include <ctime>

namespace korvalin::server {

namespace {

// The class names here are the ones the functions below write: n for right-aligned figures,
// actions for the rows of links, and verified, refused and pending from StatusCell. Renaming one
// means changing both places.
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

// `description` is the line a search engine shows under the title.
std::string Page(const std::string& title, const std::string& description,
                 const std::string& body) {
  // Title and description are escaped here, so callers pass them as plain text; the body goes in
  // as it is, so callers escape what they put into it. A title escaped by the caller as well would
  // show "A & B" as "A &amp; B".
  std::string out;
  // The extra room is an estimate for the head, the style and the navigation; a longer page still
  // works, at the cost of a reallocation.
  out.reserve(body.size() + 1800);
  out +=
      "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      // The game's own icon, so that browsers do not ask for a /favicon.ico.
      "<link rel=\"icon\" href=\"/content/menu/icone.bmp\"><title>";
  out += EscapeHtml(title);
  out += " – Korvalin en ligne</title><meta name=\"description\" content=\"";
  out += EscapeHtml(description);
  out += "\"><style>";
  out += kStyle;
  out +=
      "</style></head><body>\n<nav aria-label=\"Le site\"><a href=\"/\">Korvalin en ligne</a>"
      "<a href=\"/sets\">Niveaux publiés</a>"
      "<a href=\"/play/\">Jouer dans le navigateur</a></nav>\n<main>\n";
  out += body;
  out += "</main></body></html>\n";
  return out;
}

// Gives digits and at most a minus sign, so the result goes into text and attributes without
// escaping.
std::string Number(std::int64_t n) {
  return std::to_string(n);
}

// Day and time in UTC, the machine-readable form in the <time> element.
std::string Date(std::int64_t unixSeconds) {
  // Second 0 gives "01/01/1970 00:00" for the reader and "1970-01-01T00:00:00Z" in the attribute.
  // A time whose year does not fit in a tm makes gmtime_r return null, and the cell stays empty.
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return "";
  char shown[32], iso[32];
  std::strftime(shown, sizeof shown, "%d/%m/%Y %H:%M", &tm);
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return std::string("<time datetime=\"") + iso + "\">" + shown + "</time>";
}

// The set named "default" is the game's own levels and gets plain text; another set's id serves as
// both the link's target and its visible text.
std::string SetLabel(const std::string& set) {
  if (set == "default") return "Korvalin";
  return "<a href=\"/sets/" + EscapeHtml(set) + "\">" + EscapeHtml(set) + "</a>";
}

// Rows keep the order of the vector and print the rank each line carries, so sorting and ranking
// are the caller's part.
std::string BoardTable(const std::vector<BoardLine>& board) {
  if (board.empty()) return "<p>Aucune partie vérifiée pour l'instant.</p>\n";
  std::string out =
      "<table><tr><th class=\"n\">Rang</th><th>Nom</th><th class=\"n\">Score</th>"
      "<th class=\"n\">Niveau</th><th>Date</th>"
      "<th>Partie</th></tr>\n";
  for (const BoardLine& l : board) {
    out += "<tr><td class=\"n\">" + Number(l.rank) + "</td><td>" + EscapeHtml(l.name) +
           "</td><td class=\"n\">" + Number(l.score) + "</td><td class=\"n\">" + Number(l.level) +
           "</td><td>" + Date(l.date) + "</td><td><a href=\"/games/" + Number(l.game) + "\">n° " +
           Number(l.game) + "</a></td></tr>\n";
  }
  return out + "</table>\n";
}

std::string SetsTable(const std::vector<SetRow>& sets) {
  if (sets.empty()) return "<p>Aucun niveau publié pour l'instant.</p>\n";
  std::string out =
      "<table><tr><th>Nom</th><th>Auteur</th><th class=\"n\">Niveaux</th>"
      "<th class=\"n\">Parties</th><th class=\"n\">Meilleur score</th></tr>\n";
  // A best score of 0 prints as a dash, so a set nobody has scored on does not seem to have a
  // result of zero.
  for (const SetRow& s : sets) {
    out += "<tr><td><a href=\"/sets/" + EscapeHtml(s.id) + "\">" + EscapeHtml(s.name) +
           "</a></td><td>" + EscapeHtml(s.author) + "</td><td class=\"n\">" + Number(s.levels) +
           "</td><td class=\"n\">" + Number(s.games) + "</td><td class=\"n\">" +
           (s.best > 0 ? Number(s.best) : "–") + "</td></tr>\n";
  }
  return out + "</table>\n";
}

// Returns finished markup with the reason already escaped, so GamePage inserts it as it is. With
// no default label, a compiler can warn when a new status is added; until it gets a case, it would
// show as waiting.
std::string StatusCell(const GameRow& g) {
  switch (g.status) {
    case GameStatus::Verified:
      return "<span class=\"verified\">vérifiée</span>" +
             std::string(g.ranked ? "" : " (hors classement)");
    case GameStatus::Rejected:
      return "<span class=\"refused\">refusée</span>" +
             (g.reason.empty() ? "" : " : " + EscapeHtml(g.reason));
    case GameStatus::Review:  // held for a person: still waiting, as far as anyone can tell
    case GameStatus::Pending:
      break;
  }
  return "<span class=\"pending\">en attente</span>";
}

}  // namespace

std::string HomePage(const std::vector<BoardLine>& board, const std::vector<SetRow>& sets) {
  std::string body =
      "<h1>Korvalin en ligne</h1>\n<p>Chaque ligne est une partie que le serveur "
      "a rejouée lui-même, du premier au dernier instant.</p>\n"
      "<h2>Meilleurs scores – Niveaux : Korvalin</h2>\n";
  body += BoardTable(board);
  body += "<h2>Nouveaux niveaux</h2>\n";
  body += SetsTable(sets);
  // The link is left out when there are no sets, since SetsTable has then already said that
  // nothing is published.
  if (!sets.empty()) body += "<p><a href=\"/sets\">Tous les niveaux publiés</a></p>\n";
  return Page("Meilleurs scores",
              "Les meilleurs scores de Korvalin, un casse-briques libre : chaque partie est "
              "rejouée par le serveur. Et les niveaux que les joueurs publient.",
              body);
}

std::string SetsPage(const std::vector<SetRow>& sets) {
  std::string body =
      "<h1>Niveaux publiés</h1>\n<p>Les séries de niveaux que les joueurs ont publiées, "
      "les plus récentes d'abord ; chacune se joue dans le navigateur.</p>\n";
  body += SetsTable(sets);
  return Page("Niveaux publiés",
              "Les séries de niveaux de Korvalin publiées par les joueurs, à jouer dans le "
              "navigateur.",
              body);
}

std::string SetPage(const SetRow& set, const std::vector<BoardLine>& board) {
  // Escaped once for the links written below. LevelPicturePath gets the plain set.id instead,
  // because its whole result is escaped where it is used.
  const std::string id = EscapeHtml(set.id);
  std::string body = "<h1>Niveaux : " + EscapeHtml(set.name) + "</h1>\n<p>" +
                     (set.author.empty() ? "" : "par " + EscapeHtml(set.author) + " – ") +
                     Number(set.levels) +
                     (set.levels > 1 ? " niveaux, publiés le " : " niveau, publié le ") +
                     Date(set.created) + "</p>\n<p class=\"actions\"><a href=\"/play/?set=" + id +
                     "\">Jouer dans le navigateur</a><a href=\"/api/sets/" + id +
                     "/archive\">Télécharger</a></p>\n<h2>Meilleurs scores</h2>\n";
  body += BoardTable(board);
  // A frame, not <img>: a picture shown through <img> may not fetch the sheets it points at.
  body += "<h2>Les niveaux</h2>\n<div class=\"levels\">\n";
  // Levels count from 1, the range LevelPicture accepts: a set of 3 gives frames for 1, 2 and 3.
  // Each frame is 400 by 300, half the 800 by 600 view of the SVG, and loads lazily so that a long
  // set does not fetch all its pictures at once.
  for (int n = 1; n <= set.levels; ++n) {
    const std::string caption = "Niveau " + Number(n);
    body += "<figure><iframe src=\"" + EscapeHtml(LevelPicturePath(set.id, n)) +
            "\" width=\"400\" height=\"300\" loading=\"lazy\" title=\"" + caption +
            "\"></iframe><figcaption>" + caption + "</figcaption></figure>\n";
  }
  body += "</div>\n";
  // The name and author are plain here, unlike in the body above, because Page escapes its title
  // and description.
  return Page("Niveaux : " + set.name,
              "La série de niveaux « " + set.name + " » pour Korvalin" +
                  (set.author.empty() ? "" : ", par " + set.author) +
                  " : ses niveaux, ses meilleurs scores, à jouer dans le navigateur.",
              body);
}

std::string GamePage(const GameRow& game) {
  const std::string id = Number(game.id);
  // Score, level and passes count only once the server has verified the game. For a pending, held
  // or rejected one the row's numbers are replaced by dashes, and the description at the end
  // leaves the score out too.
  const bool figures = game.status == GameStatus::Verified;
  auto figure = [figures](std::int64_t n) { return figures ? Number(n) : std::string("–"); };
  std::string body = "<h1>Partie n° " + id + "</h1>\n<table>\n";
  body += "<tr><th>Statut</th><td>" + StatusCell(game) + "</td></tr>\n";
  body += "<tr><th>Nom</th><td>" + EscapeHtml(game.name) + "</td></tr>\n";
  body += "<tr><th>Score</th><td>" + figure(game.score) + "</td></tr>\n";
  body += "<tr><th>Niveau</th><td>" + figure(game.level) + "</td></tr>\n";
  body += "<tr><th>Passes</th><td>" + figure(game.passes) + "</td></tr>\n";
  body += "<tr><th>Niveaux</th><td>" + SetLabel(game.set) + "</td></tr>\n";
  body += "<tr><th>Reçue le</th><td>" + Date(game.received) + "</td></tr>\n</table>\n";
  // The id is digits, so these addresses need no escaping: game 42 gives
  // "/play/?replay=/api/games/42/replay". A slash may stand unencoded in a query, so the inner
  // path is passed whole.
  const std::string replay = "/api/games/" + id + "/replay";
  const std::string watch = "/play/?replay=" + replay;
  body += "<p class=\"actions\"><a href=\"" + watch +
          "\">Regarder dans le navigateur</a><a href=\"" + replay +
          "\" download>Télécharger la partie</a></p>\n";
  body += "<iframe src=\"" + watch +
          "\" width=\"800\" height=\"600\" loading=\"lazy\" title=\"La partie rejouée\">"
          "</iframe>\n";
  return Page("Partie n° " + id,
              "La partie n° " + id + " de Korvalin" +
                  (figures ? " : " + Number(game.score) + " points, rejouée par le serveur" : "") +
                  ", à regarder dans le navigateur.",
              body);
}

// The text is plain: it is escaped here for the body and by Page for the title and description.
// The status is only printed; sending it as the HTTP status is up to the caller.
std::string ErrorPage(int status, const std::string& text) {
  return Page("Erreur " + Number(status), text,
              "<h1>" + EscapeHtml(text) + "</h1>\n<p>Erreur " + Number(status) +
                  ". <a href=\"/\">Retour aux scores</a></p>\n");
}

// The path comes back unescaped, as in "/sets/abc/levels/3.svg" for set "abc" and level 3, so a
// caller writing it into HTML has to escape it.
std::string LevelPicturePath(const std::string& setId, int level) {
  return "/sets/" + setId + "/levels/" + Number(level) + ".svg";
}

}  // namespace korvalin::server
