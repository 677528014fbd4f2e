// The pages' language: chosen per request from ?lang=, the cookie and Accept-Language, asked of
// a real server on loopback as a browser asks.
#include "server/page_language.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/set_archive.h"
#include "support/http_client.h"
#include "support/local_server.h"
#include "support/temp_dir.h"

namespace korvalin::server {
namespace {

using korvalin::testing::Http;
using korvalin::testing::HttpAnswer;
using korvalin::testing::HttpCall;
using korvalin::testing::LocalServer;

TEST(PageLanguage, AcceptLanguageHonoursQualitiesAndFallsBackToNothing) {
  const std::vector<std::string> known = {"fr", "en"};
  const struct {
    const char* header;
    const char* language;
  } cases[] = {
      {"en", "en"},
      {"en-GB,en;q=0.9", "en"},
      {"fr-CA, en;q=0.8", "fr"},
      {"de, en;q=0.5, fr;q=0.7", "fr"},
      {"de;q=1, EN-us;q=0.2", "en"},
      {"fr;q=0, en;q=0.1", "en"},
      {"en;q=0.5, fr;q=0.5", "en"},  // a tie: the first listed
      {"*", "fr"},
      {"de, es", ""},
      {"en;q=0", ""},
      {"en;q=2, fr;q=abc", ""},  // no q-values at all: both refused
      {"", ""},
      {";;;,,,=q;q=", ""},
      {"en;q=0.", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceptedLanguage(c.header, known), c.language) << '"' << c.header << '"';

  // A huge header is read only so far: what stands past its first kilobyte does not count.
  std::string huge(5000, ',');
  EXPECT_EQ(AcceptedLanguage(huge + "en", known), "");
  EXPECT_EQ(AcceptedLanguage("en-" + std::string(100000, 'x') + ";q=0.3", known), "en");
}

TEST(PageLanguage, CookieValueFindsItsOwnNameOnly) {
  EXPECT_EQ(CookieValue("a=1; korvalin-lang=en; b=2", "korvalin-lang"), "en");
  EXPECT_EQ(CookieValue("korvalin-lang=fr", "korvalin-lang"), "fr");
  EXPECT_EQ(CookieValue("xkorvalin-lang=en;korvalin-langue=en", "korvalin-lang"), "");
  EXPECT_EQ(CookieValue("", "korvalin-lang"), "");
  EXPECT_EQ(CookieValue(";;=;korvalin-lang", "korvalin-lang"), "");
}

class PageLanguageServer : public ::testing::Test {
 protected:
  HttpAnswer Page(const std::string& target,
                  std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpCall call;
    call.target = target;
    call.headers = std::move(headers);
    return Http(server_.Port(), call);
  }
  LocalServer server_;
};

std::string Title(const std::string& html) {
  const auto from = html.find("<title>"), to = html.find("</title>");
  return from == std::string::npos || to == std::string::npos
             ? ""
             : html.substr(from + 7, to - from - 7);
}

TEST_F(PageLanguageServer, TheBrowsersLanguageChoosesThePage) {
  const HttpAnswer french = Page("/");
  ASSERT_EQ(french.status, 200);
  EXPECT_EQ(Title(french.body), "Meilleurs scores – Korvalin en ligne");
  EXPECT_NE(french.body.find("<html lang=\"fr\">"), std::string::npos);
  EXPECT_NE(french.body.find("href=\"?lang=en\" hreflang=\"en\" lang=\"en\">English</a>"),
            std::string::npos);
  EXPECT_EQ(french.Header("vary"), "Accept-Language, Cookie");

  const HttpAnswer english = Page("/", {{"Accept-Language", "en-US,en;q=0.9,fr;q=0.3"}});
  ASSERT_EQ(english.status, 200);
  EXPECT_EQ(Title(english.body), "High scores – Korvalin online");
  EXPECT_NE(english.body.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(english.body.find("href=\"?lang=fr\" hreflang=\"fr\" lang=\"fr\">Français</a>"),
            std::string::npos);
  EXPECT_EQ(english.Header("content-language"), "en");
  EXPECT_EQ(english.Header("set-cookie"), "");  // only a click on the switch is kept

  // Errors too are pages in the visitor's language.
  const HttpAnswer missing = Page("/games/999999", {{"Accept-Language", "en"}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(missing.body.find("<h1>Game not found</h1>"), std::string::npos);
  EXPECT_EQ(Title(Page("/sets", {{"Accept-Language", "en"}}).body),
            "Published levels – Korvalin online");

  // The API's answers stay as they are, whatever the browser asks.
  EXPECT_EQ(Page("/api/boards/default", {{"Accept-Language", "en"}}).Header("content-language"),
            "");
}

TEST_F(PageLanguageServer, TheSwitchWinsAndIsKeptInACookie) {
  const HttpAnswer chosen = Page("/sets?lang=fr", {{"Accept-Language", "en"}});
  EXPECT_EQ(Title(chosen.body), "Niveaux publiés – Korvalin en ligne");
  EXPECT_EQ(chosen.Header("set-cookie"),
            "korvalin-lang=fr; Path=/; Max-Age=31536000; SameSite=Lax");
  // The cookie then speaks for the visitor, over the browser's language.
  EXPECT_EQ(Title(Page("/", {{"Accept-Language", "en"}, {"Cookie", "korvalin-lang=fr"}}).body),
            "Meilleurs scores – Korvalin en ligne");
  EXPECT_EQ(Title(Page("/?lang=en", {{"Cookie", "korvalin-lang=fr"}}).body),
            "High scores – Korvalin online");
  // A language nobody knows is no choice: the other signs decide, and nothing is kept.
  const HttpAnswer unknown = Page("/?lang=xx", {{"Cookie", "korvalin-lang=<script>"}});
  EXPECT_EQ(Title(unknown.body), "Meilleurs scores – Korvalin en ligne");
  EXPECT_EQ(unknown.Header("set-cookie"), "");
}

TEST_F(PageLanguageServer, AHostileAcceptLanguageGetsFrench) {
  for (const std::string& header :
       {std::string(6000, 'e') + "n", std::string(3000, ';') + "en", std::string("en;q=9,\x01\xff"),
        std::string(2000, ',') + "en", std::string("en;q=-1")}) {
    const HttpAnswer page = Page("/", {{"Accept-Language", header}});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(Title(page.body), "Meilleurs scores – Korvalin en ligne");
  }
}

// The checker's faults in a refused set answer in the sender's language, as its own checker
// would have written them; the set and the game are named in it too.
TEST_F(PageLanguageServer, ARefusedSetsFaultsAreInTheSendersLanguage) {
  korvalin::testing::TempDir set;
  set.Write("niveaux/niv00001.bri", "absente.bmp\r\n\r\n100\r\n40\r\n1\r\n");
  HttpCall call;
  call.method = "POST";
  call.target = "/api/sets?name=Grottes";
  call.body = online::PackSet(set.path());
  call.headers = {{"Authorization", "Bearer " + std::string(40, 'a')}};
  const struct {
    const char* accept;
    std::string finding;
  } cases[] = {
      {nullptr,
       "niv00001.bri:1: image de fond fonds/absente.bmp introuvable dans l'ensemble ou le jeu : "
       "le jeu s'arrêterait ici"},
      {"en-GB,en;q=0.8",
       "niv00001.bri:1: background picture fonds/absente.bmp not found in the set or the game: "
       "the game would stop here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept ? c.accept : "no Accept-Language");
    HttpCall sent = call;
    if (c.accept) sent.headers.emplace_back("Accept-Language", c.accept);
    const HttpAnswer answer = Http(server_.Port(), sent);
    ASSERT_EQ(answer.status, 422) << answer.body;
    const auto json = nlohmann::json::parse(answer.body);
    ASSERT_EQ(json["findings"].size(), 1u) << answer.body;
    EXPECT_EQ(json["findings"][0], c.finding);
  }
}

}  // namespace
}  // namespace korvalin::server
