/*
 * Holds the steps shared by the exchanges with the server: a temporary folder that its destructor
 * deletes, and the reading of answers. An answer goes through AnswerJson first, and the object it
 * returns is what ErrorText and SetFromJson take. Failures are put in a ShareError or come back as
 * an empty optional; malformed JSON does not throw.
 */
#include "online/set_sharing_parts.h"

#include <stdlib.h>

#include <chrono>

#include "check/level_check.h"
#include "online/set_archive.h"

namespace korvalin::online {

namespace fs = std::filesystem;

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // An empty path means that nothing was made or that the owner cleared it to keep the folder. The
  // error code form is used because a destructor must not throw.
  if (!path.empty()) fs::remove_all(path, ec);
}

namespace {
constexpr const char* kScratchPrefix = ".korvalin-set-";

// A fetch killed midway leaves its hidden folder behind. One an hour old is nobody's work in
// progress (a fetch takes seconds), even with another program fetching into the same folder.
void SweepOldScratch(const fs::path& parent) {
  const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(kScratchPrefix, 0) != 0) continue;
    std::error_code old;
    // is_directory follows links, hence the separate symlink test. `!old` comes last because a
    // failed last_write_time returns the earliest time there is, which would pass for an old
    // folder.
    if (it->is_directory(old) && !it->is_symlink(old) &&
        fs::last_write_time(it->path(), old) < before && !old)
      fs::remove_all(it->path(), old);
  }
}
}  // namespace

bool ScratchFolder::Make(const fs::path& parent, ShareError& error) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  SweepOldScratch(parent);
  // mkdtemp replaces the six X in place, so it needs a writable string that ends with them.
  std::string pattern = (parent / (std::string(kScratchPrefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = {ShareFailure::Local, "cannot make a folder in " + parent.string(), {}};
    return false;
  }
  // Set only on success, so after a failure the destructor has nothing to remove.
  path = pattern;
  return true;
}

std::optional<nlohmann::json> AnswerJson(const HttpAnswer& answer, const std::string& server,
                                         ShareError& error) {
  if (!answer.Answered()) {
    error = {ShareFailure::Unreachable, server + ": " + answer.failure, {}};
    return std::nullopt;
  }
  // The `false` turns exceptions off: bad JSON gives a discarded value, tested on the next line.
  auto json = nlohmann::json::parse(answer.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = {
        ShareFailure::BadAnswer,
        server + ": an answer that is not the API's (status " + std::to_string(answer.status) + ")",
        {}};
    return std::nullopt;
  }
  return json;
}

std::string ErrorText(const nlohmann::json& answer, long status) {
  const auto e = answer.find("error");
  if (e == answer.end() || !e->is_string()) return "status " + std::to_string(status);
  std::string text = PrintableText(e->get<std::string>());
  // The text is the server's, so its length is bounded here, in bytes, after the control
  // characters are dealt with.
  if (text.size() > 200) text.resize(200);
  return text;
}

std::optional<RemoteSet> SetFromJson(const nlohmann::json& json) {
  RemoteSet set;
  const auto text = [&json](const char* key) -> std::optional<std::string> {
    const auto v = json.find(key);
    if (v == json.end() || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
  };
  const auto number = [&json](const char* key) -> std::int64_t {
    const auto v = json.find(key);
    return v != json.end() && v->is_number_integer() ? v->get<std::int64_t>() : 0;
  };
  const auto id = text("id");
  const auto name = text("name");
  // Only the id and the name are required; the other fields fall back to an empty text or 0.
  if (!id || !IsSetId(*id) || !name) return std::nullopt;
  set.id = *id;
  set.name = *name;
  set.author = text("author").value_or("");
  const std::int64_t levels = number("levels");
  // Checked on 64 bits before narrowing to int: 100000 or a negative count gives 0.
  set.levels = levels > 0 && levels < 100000 ? static_cast<int>(levels) : 0;
  set.date = number("date");
  set.games = number("games");
  set.best = number("best");
  return set;
}

}  // namespace korvalin::online
