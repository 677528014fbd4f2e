// The pages: names escaped wherever they land, and levels drawn where the game draws them.
#include "server/pages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/level_parse.h"
#include "support/temp_dir.h"

namespace korvalin::server {
namespace {

using korvalin::testing::TempDir;

const std::filesystem::path kContent = KORVALIN_PROGRAM_DIR;

SetRow SomeSet(const std::string& name, const std::string& author, int levels = 2) {
  SetRow s;
  s.id = "0123456789abcdef";
  s.name = name;
  s.author = author;
  s.levels = levels;
  s.created = 1'700'000'000;
  s.games = 3;
  s.best = 41'250;
  return s;
}

BoardLine SomeLine(const std::string& name) {
  return {1, name, 12'345, 7, 42, 1'700'000'000};
}

GameRow SomeGame(const std::string& name, const std::string& reason) {
  GameRow g;
  g.id = 42;
  g.status = GameStatus::Rejected;
  g.name = name;
  g.set = "0123456789abcdef";
  g.reason = reason;
  return g;
}

// Every page with the one text placed in every spot a player fills.
std::vector<std::string> PagesWith(const std::string& text) {
  return {HomePage({SomeLine(text)}, {SomeSet(text, text)}),
          SetPage(SomeSet(text, text), {SomeLine(text)}), GamePage(SomeGame(text, text)),
          ErrorPage(404, text), SetsPage({SomeSet(text, text)})};
}

std::size_t Count(const std::string& s, char c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

TEST(Pages, HostileTextNeverOpensMarkupOrAttributes) {
  const std::vector<std::string> nasty = {
      "<script>alert(1)</script>",
      "\"><img src=x onerror=alert(1)>",
      "' onmouseover='alert(1)",
      "</title></style><h1>",
      "&lt;déjà&#0;",
      std::string("nul\0tab\t\x1b[31m", 14),
      "\xC3<\xFF\xFE\xED\xA0\x80>",
  };
  const std::vector<std::string> plain = PagesWith("Alice");
  for (const std::string& text : nasty) {
    SCOPED_TRACE(text);
    const std::vector<std::string> pages = PagesWith(text);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i);
      // The page's markup is the same whatever the name: no tag, quote or entity of its own.
      for (const char c : {'<', '>', '"', '\''}) EXPECT_EQ(Count(pages[i], c), Count(plain[i], c));
      EXPECT_EQ(pages[i].find(text), std::string::npos);
      EXPECT_NE(pages[i].find(EscapeHtml(text)), std::string::npos);
    }
  }
}

std::size_t CountOf(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// What a screen reader and a search engine read first: the language, a title, a description,
// one main heading and no level skipped, a header for every column.
TEST(Pages, EveryPageIsNamedDescribedAndHeadedInOrder) {
  for (const std::string& page : PagesWith("Alice")) {
    SCOPED_TRACE(page.substr(page.find("<title>"), 60));
    EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos);
    const auto description = page.find("<meta name=\"description\" content=\"");
    ASSERT_NE(description, std::string::npos);
    EXPECT_NE(page[description + 34], '"');  // not empty
    EXPECT_EQ(CountOf(page, "<h1>"), 1u);
    EXPECT_EQ(CountOf(page, "<main>"), 1u);
    EXPECT_LT(page.find("<h1>"),
              page.find("<h2>") == std::string::npos ? page.size() : page.find("<h2>"));
    EXPECT_EQ(page.find("<h3"), std::string::npos);
    EXPECT_EQ(page.find("<th></th>"), std::string::npos);
  }
}

TEST(Pages, EscapeHtmlKeepsGoodTextAndReplacesBrokenBytes) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string in, out;
  } cases[] = {
      {"Zoé & Loïc", "Zoé &amp; Loïc"},
      {"<a href='x'>\"", "&lt;a href=&#39;x&#39;&gt;&quot;"},
      {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},         // a whole four-byte character
      {"\xC3", fffd},                                   // cut short at the end
      {"\xC0\xAF", fffd + fffd},                        // overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {std::string("a\0b", 3), "a" + fffd + "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.in), c.out) << c.in;
}

TEST(Pages, GamePageSaysTheVerdictAndLinksTheReplay) {
  GameRow g = SomeGame("Alice", "la balle traverse une brique");
  EXPECT_NE(GamePage(g).find("refusée</span> : la balle traverse une brique"), std::string::npos);
  g.status = GameStatus::Pending;
  g.score = 999;  // a figure the server has not vouched for yet
  std::string page = GamePage(g);
  EXPECT_NE(page.find("en attente"), std::string::npos);
  EXPECT_EQ(page.find("999"), std::string::npos);
  g.status = GameStatus::Verified;
  page = GamePage(g);
  EXPECT_NE(page.find("vérifiée"), std::string::npos);
  EXPECT_NE(page.find(">999<"), std::string::npos);
  EXPECT_NE(page.find("href=\"/play/?replay=/api/games/42/replay\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/api/games/42/replay\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/sets/0123456789abcdef\""), std::string::npos);
}

TEST(Pages, SetPageShowsEveryLevelAndItsLinks) {
  const std::string page = SetPage(SomeSet("Grottes", "Bob", 3), {});
  for (int n = 1; n <= 3; ++n)
    EXPECT_NE(page.find("src=\"" + LevelPicturePath("0123456789abcdef", n) + "\""),
              std::string::npos);
  EXPECT_EQ(page.find(LevelPicturePath("0123456789abcdef", 4)), std::string::npos);
  EXPECT_NE(page.find("href=\"/play/?set=0123456789abcdef\">Jouer dans le navigateur"),
            std::string::npos);
  EXPECT_NE(page.find("href=\"/api/sets/0123456789abcdef/archive\">Télécharger"),
            std::string::npos);
}

// A set folder as the archive unpacks it: niveaux/ and fonds/.
class LevelPictureTest : public ::testing::Test {
 protected:
  void Level(int n, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "niveaux/niv%05d.bri", n);
    dir.Write(name, text);
  }
  std::optional<std::string> Picture(int level) {
    return LevelPicture(dir.path(), kContent, SomeSet("s", "a", 2), level);
  }
  TempDir dir;
};

TEST_F(LevelPictureTest, BricksSitWhereTheGameDrawsThem) {
  dir.Write("fonds/Nuit.bmp", SolidBmp(800, 600, 0x00402010));
  // Brick 12 is red, 13 the gear (its first turn), 0 has no picture, and a brick reaching
  // past the screen's edge is never drawn. x 101.5 rounds half to even.
  Level(1,
        "NUIT.BMP\r\nmusique.mid\r\n101.5\r\n50\r\n12\r\n"
        "200\r\n80\r\n13\r\n300\r\n90\r\n0\r\n790\r\n100\r\n12\r\n");
  const auto svg = Picture(1);
  ASSERT_TRUE(svg);
  const std::string& s = *svg;
  const auto at = [&s](const std::string& what) { return s.find(what); };
  const auto background = at("href=\"/sets/0123456789abcdef/files/Nuit.bmp\"");
  const auto red = at("<svg x=\"102\" y=\"50\" width=\"44\" height=\"20\"");
  const auto gear = at("<svg x=\"200\" y=\"80\" width=\"44\" height=\"20\"");
  const auto frame = at("href=\"/content/Textures/cadre3.bmp\"");
  ASSERT_NE(background, std::string::npos);
  ASSERT_NE(red, std::string::npos);
  ASSERT_NE(gear, std::string::npos);
  ASSERT_NE(frame, std::string::npos);
  EXPECT_LT(background, red);
  EXPECT_LT(gear, frame);
  const auto element = [&s](std::size_t from) {
    return s.substr(from, s.find("</svg>", from) - from);
  };
  EXPECT_NE(element(red).find("href=\"/content/brique/bri00003.bmp\""), std::string::npos);
  EXPECT_NE(element(gear).find("href=\"/content/Textures/gear1.bmp\""), std::string::npos);
  EXPECT_EQ(at("x=\"300\""), std::string::npos);
  EXPECT_EQ(at("x=\"790\""), std::string::npos);
  EXPECT_NE(at("viewBox=\"0 0 800 600\""), std::string::npos);
  EXPECT_NE(at("<title>Niveau 1 : s</title>"), std::string::npos);  // what a screen reader says
}

TEST_F(LevelPictureTest, ColourAndGameBackgrounds) {
  Level(1, "&H0000FF\r\n\r\n10\r\n10\r\n12\r\n");  // 0x00BBGGRR: red
  Level(2, "abysses.bmp\r\n\r\n10\r\n10\r\n12\r\n");
  const auto colour = Picture(1);
  ASSERT_TRUE(colour);
  EXPECT_NE(colour->find("<rect x=\"0\" y=\"0\" width=\"800\" height=\"600\" fill=\"#ff0000\"/>"),
            std::string::npos);
  const auto game = Picture(2);
  ASSERT_TRUE(game);
  EXPECT_NE(game->find("href=\"/content/fonds/abysses.bmp\""), std::string::npos);
}

TEST_F(LevelPictureTest, NothingForALevelTheGameWouldNotLoad) {
  dir.Write("fonds/court.bmp", "BM");
  const struct {
    int level;
    std::string text;
  } cases[] = {
      {0, ""},                                                   // no level 0
      {3, ""},                                                   // past the set's levels
      {2, ""},                                                   // no such file
      {1, "..\\..\\etc\\passwd.bmp\r\n\r\n10\r\n10\r\n12\r\n"},  // out of fonds/
      {1, "absent.bmp\r\n\r\n10\r\n10\r\n12\r\n"},
      {1, "court.bmp\r\n\r\n10\r\n10\r\n12\r\n"},    // no picture the game reads
      {1, "99999999999\r\n\r\n10\r\n10\r\n12\r\n"},  // a colour past 32 bits
      {1, "0\r\n\r\n10\r\n10\r\n"},                  // a brick without its code
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) Level(c.level, c.text);
    EXPECT_FALSE(Picture(c.level)) << c.level << " " << c.text;
  }
}

}  // namespace
}  // namespace korvalin::server
