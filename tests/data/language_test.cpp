// Choosing the language and reading its catalogue: the environment as gettext reads it, and
// catalogues that are damaged or hostile.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/tr.h"
#include "data/language.h"
#include "data/mo_file.h"

namespace korvalin {
namespace {

// A little-endian .mo file of these texts, as msgfmt writes it (sorted ids, no hash table).
std::string MoBytes(const std::map<std::string, std::string>& texts) {
  std::string out;
  auto word = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const auto n = static_cast<std::uint32_t>(texts.size());
  // The header is seven 32-bit words, 28 bytes, and each table entry takes 8: a length and an
  // offset. For the three texts of kTexts the tables start at 28 and 52 and the strings at 76.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t at = translations + 8 * n;
  std::string strings;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ids, values;
  for (const auto& [id, text] : texts) {
    // The offset counts from the start of the file, so the strings' own start is added to what has
    // been gathered so far. The length leaves out the closing NUL.
    ids.push_back(
        {static_cast<std::uint32_t>(id.size()), at + static_cast<std::uint32_t>(strings.size())});
    // Adding the character '\0' really appends a NUL byte; a "\0" literal would append nothing.
    strings += id + '\0';
  }
  for (const auto& [id, text] : texts) {
    values.push_back(
        {static_cast<std::uint32_t>(text.size()), at + static_cast<std::uint32_t>(strings.size())});
    strings += text + '\0';
  }
  // Magic number, revision, count, the two table offsets, then a hash table of size zero. The
  // order is fixed by the format, and the count lands at byte 8, which the damage test below
  // relies on.
  for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, at}) word(v);
  for (const auto& [l, o] : ids) word(l), word(o);
  for (const auto& [l, o] : values) word(l), word(o);
  return out + strings;
}

// The empty id carries the catalogue's header, where the parser finds the character set.
const std::map<std::string, std::string> kTexts{
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Chargement Niveau...", "Loading Level..."},
    {"Options", ""},  // untranslated: stays French
};

TEST(Catalogue, ReadsTextsAndKeepsFrenchWhereNoneIsGiven) {
  std::string why;
  const auto t = ParseMoFile(MoBytes(kTexts), why);
  ASSERT_TRUE(t) << why;
  EXPECT_STREQ(t->Find("Chargement Niveau..."), "Loading Level...");
  // An empty translation and an id the catalogue lacks both give the id itself back, which is the
  // French text.
  EXPECT_STREQ(t->Find("Options"), "Options");
  EXPECT_STREQ(t->Find("Top 10"), "Top 10");

  // Tr reads through this pointer to a local catalogue, so it must be set back to null before t
  // goes out of scope; that also returns later tests to French.
  SetLanguage(&*t);
  EXPECT_EQ(Tr(std::string("Chargement Niveau...")), "Loading Level...");
  SetLanguage(nullptr);
  EXPECT_STREQ(Tr("Chargement Niveau..."), "Chargement Niveau...");
}

TEST(Catalogue, RefusesDamagedFilesWithAReason) {
  const std::string good = MoBytes(kTexts);
  std::string lying = good;
  // Byte 8 is the low byte of the count, which becomes 127. One table alone would then need 127 *
  // 8 = 1016 bytes, in a file of 165.
  lying[8] = '\x7f';  // the count of texts, far beyond the file
  std::string outside = good;
  outside[28 + 8 + 4] = '\x70';  // an offset beyond the end
  const std::map<std::string, std::string> latin1{
      {"", "Content-Type: text/plain; charset=ISO-8859-1\n"}};
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"empty", "", "not a gettext catalogue"},
      {"text", "msgid \"\"\nmsgstr \"\"\n", "not a gettext catalogue"},
      {"cut header", good.substr(0, 12), "cut short"},
      {"lying count", lying, "counts more texts"},
      {"offset outside", outside, "lies outside"},
      {"cut strings", good.substr(0, good.size() - 3), "lies outside"},
      {"not UTF-8", MoBytes(latin1), "not in UTF-8"},
  };
  // The reason is compared by a fragment, so a message may say more, but each kind of damage must
  // be told apart by its own words.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseMoFile(c.bytes, why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

TEST(Language, FollowsTheOptionThenTheEnvironmentAsGettextDoes) {
  using Env = std::map<std::string, std::string>;
  // An empty list means the built-in French. Codeset and modifier are dropped, and a regional name
  // is followed by its plain language: en_GB.UTF-8 gives en_GB, then en. LC_ALL and LC_MESSAGES
  // outrank LANG. LANGUAGE outranks them all unless the locale is C, and its list ends at fr, so
  // "fr:en" asks for nothing.
  const struct {
    std::string option;
    Env env;
    std::vector<std::string> wanted;
  } cases[] = {
      {"", {}, {}},
      {"", {{"LANG", "en_GB.UTF-8"}}, {"en_GB", "en"}},
      {"", {{"LANG", "fr_FR.UTF-8"}}, {}},
      {"", {{"LANG", "C.UTF-8"}}, {}},
      {"", {{"LC_ALL", "en_US"}, {"LANG", "fr_FR"}}, {"en_US", "en"}},
      {"", {{"LC_MESSAGES", "en_US@euro"}, {"LANG", "fr_FR"}}, {"en_US", "en"}},
      {"", {{"LANGUAGE", "de:en"}, {"LANG", "fr_FR.UTF-8"}}, {"de", "en"}},
      {"", {{"LANGUAGE", "fr:en"}, {"LANG", "en_US"}}, {}},
      {"", {{"LANGUAGE", "en"}}, {"en"}},
      {"", {{"LANGUAGE", "en"}, {"LC_ALL", "C"}}, {}},
      {"en", {{"LANG", "fr_FR.UTF-8"}}, {"en"}},
      {"fr", {{"LANGUAGE", "en"}}, {}},
  };
  for (const auto& c : cases) {
    // Stands in for getenv: null means unset, which differs from an empty value. The returned
    // pointer belongs to c.env, which outlives the call.
    const auto wanted = WantedLanguages(c.option, [&c](const char* v) -> const char* {
      const auto it = c.env.find(v);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(wanted, c.wanted) << "option '" << c.option << "'";
  }
}

TEST(Language, LoadsTheFirstCatalogueFoundAndNamesABadOne) {
  // This TempDir is GoogleTest's function returning a common folder, not a folder of the test's
  // own. A fixed name below it is cleared first, since a failed ASSERT leaves the old one behind.
  const auto root = std::filesystem::path(testing::TempDir()) / "korvalin-language-test";
  std::filesystem::remove_all(root);
  const auto folder = root / "locale";
  std::filesystem::create_directories(folder / "en" / "LC_MESSAGES");
  std::ofstream(folder / "en" / "LC_MESSAGES" / "korvalin.mo", std::ios::binary) << MoBytes(kTexts);

  std::string warning;
  // Languages are tried in the order given, and a language or folder that is not there is passed
  // over without a warning.
  auto t = LoadLanguage({"de", "en_GB", "en"}, {root / "none", folder}, warning);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->language, "en");
  EXPECT_TRUE(warning.empty());
  EXPECT_FALSE(LoadLanguage({"de"}, {folder}, warning));

  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next load.
  std::ofstream(folder / "en" / "LC_MESSAGES" / "korvalin.mo", std::ios::binary) << "garbage";
  EXPECT_FALSE(LoadLanguage({"en"}, {folder}, warning));
  EXPECT_NE(warning.find("korvalin.mo: not a gettext catalogue"), std::string::npos) << warning;
  // Far larger than any catalogue: refused unread.
  std::filesystem::resize_file(folder / "en" / "LC_MESSAGES" / "korvalin.mo", 5u << 20);
  // 5u << 20 is 5242880 bytes. The file still begins with "garbage", so the changed message shows
  // that the size is checked before the content.
  EXPECT_FALSE(LoadLanguage({"en"}, {folder}, warning));
  EXPECT_NE(warning.find("korvalin.mo: cannot read the file (larger than 4 MB)"), std::string::npos)
      << warning;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace korvalin
