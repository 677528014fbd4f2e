#include "data/language.h"

#include <cstdlib>
#include <sstream>

#include "data/mo_file.h"
#include "data/text_file.h"

namespace korvalin {

namespace {

constexpr const char* kDomain = "korvalin.mo";
// The game's catalogue is some 26 KB; anything far larger is no catalogue of its.
constexpr std::size_t kMostCatalogueBytes = 4u << 20;

// "en_GB.UTF-8@euro" -> "en_GB", then "en".
void AddLocaleName(std::string name, std::vector<std::string>& out) {
  for (const char cut : {'@', '.'})
    if (const auto at = name.find(cut); at != std::string::npos) name.resize(at);
  if (name.empty()) return;
  out.push_back(name);
  if (const auto at = name.find('_'); at != std::string::npos) out.push_back(name.substr(0, at));
}

bool MeansFrench(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("fr", 0) == 0;
}

}  // namespace

const std::vector<std::string>& KnownLanguages() {
  static const std::vector<std::string> known{"fr", "en"};
  return known;
}

std::vector<std::string> WantedLanguages(
    const std::string& option, const std::function<const char*(const char*)>& environment) {
  std::vector<std::string> names;
  if (!option.empty()) {
    AddLocaleName(option, names);
  } else {
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* v = environment(variable);
      if (v && *v) {
        locale = v;
        break;
      }
    }
    // As gettext, a locale set to C or POSIX outweighs LANGUAGE; unlike it, LANGUAGE alone is
    // enough, so that `LANGUAGE=en korvalin` works on a machine with no locales made.
    const char* list = environment("LANGUAGE");
    if (list && *list && locale != "C" && locale != "POSIX") {
      std::stringstream items(list);
      for (std::string item; std::getline(items, item, ':');) AddLocaleName(item, names);
    }
    AddLocaleName(locale, names);
  }
  std::vector<std::string> wanted;
  for (const std::string& n : names) {
    if (MeansFrench(n)) break;
    wanted.push_back(n);
  }
  return wanted;
}

std::vector<std::filesystem::path> LocaleFolders(const std::filesystem::path& contentFolder) {
  return {contentFolder / "locale", contentFolder.parent_path() / "locale"};
}

std::optional<Translations> LoadLanguage(const std::vector<std::string>& wanted,
                                         const std::vector<std::filesystem::path>& folders,
                                         std::string& warning) {
  for (const std::string& language : wanted) {
    for (const auto& folder : folders) {
      const auto file = folder / language / "LC_MESSAGES" / kDomain;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      // Read whole at once: a stream copied into another goes a character at a time, which
      // held the browser's start some 15 ms.
      std::string why;
      const auto bytes = ReadWholeFile(file, kMostCatalogueBytes, why);
      if (!bytes) why = "cannot read the file (" + why + ")";
      auto t = bytes ? ParseMoFile(*bytes, why) : std::nullopt;
      if (!t) {
        warning = file.string() + ": " + why + "; the texts stay in French";
        return std::nullopt;
      }
      t->language = language.substr(0, language.find('_'));
      return t;
    }
  }
  return std::nullopt;
}

std::string ChooseLanguage(const std::string& option, const std::filesystem::path& contentFolder) {
  static std::optional<Translations> chosen;
  std::string warning;
  chosen = LoadLanguage(WantedLanguages(option, [](const char* v) { return std::getenv(v); }),
                        LocaleFolders(contentFolder), warning);
  SetLanguage(chosen ? &*chosen : nullptr);
  return warning;
}

}  // namespace korvalin
