// What the server answers: the JSON API under /api/, the pages, the level pictures, the game's
// and the sets' pictures and the browser version under /play/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "server/http_front.h"
#include "server/page_language.h"
#include "server/rate_limit.h"
#include "server/set_folders.h"
#include "server/store.h"

namespace korvalin::server {

inline constexpr std::size_t kMaxGameBytes = 256 * 1024;
inline constexpr std::size_t kMaxSetBytes = 8 * 1024 * 1024;

struct SiteSetup {
  std::filesystem::path content;  // the game's own
  std::filesystem::path web;      // the browser version; empty: no /play/
  std::string gameVersion;
  int ratePerMinute = 10;
  std::function<void()> accepted;  // a game was kept: the workers may look
  std::function<void(const std::string&)> log;
};

class Site : public RequestHandler {
 public:
  Site(Store& store, SetFolders& sets, SiteSetup setup);

  Admission Admit(const Request& request) override;
  Response Handle(const Request& request) override;
  Response TooLarge(const Request& request) override;

 private:
  Response PostGame(const Request& request, const std::string& keyHash);
  Response GetGame(const std::string& id, bool replay);
  Response GetBoard(const std::string& set, const Request& request);
  Response PostSet(const Request& request, const std::string& keyHash);
  Response GetSets();
  Response GetSet(const std::string& id, bool archive);

  // A page in the visitor's language (page_language.h), with the headers that go with it.
  Response Page(const Request& request, const std::vector<std::string>& parts);
  Response Route(const Request& request, const std::vector<std::string>& parts,
                 const Translations* lang);
  Response LevelSvg(const std::string& setId, const std::string& file, const Translations* lang);
  Response ContentFile(const std::vector<std::string>& parts, const Translations* lang);
  Response SetFile(const std::string& setId, const std::string& name, const Translations* lang);
  Response WebFile(const Request& request, const std::vector<std::string>& parts,
                   const Translations* lang);

  // 0 when `keyHash` and `address` may send one more now, else the seconds to wait.
  int RateWait(const std::string& keyHash, const std::string& address);

  Store& store_;
  SetFolders& sets_;
  SiteSetup setup_;
  RateLimit rate_;
  PageLanguages languages_;
  std::uint64_t ownLevels_ = 0;  // the digest of the game's own levels
};

}  // namespace korvalin::server
