// The API's level sets: POST /api/sets?name=NAME, GET /api/sets, /api/sets/ID[/archive].
#include <ctime>

#include "data/level_sets.h"
#include "online/set_archive.h"
#include "server/site.h"
#include "server/site_answers.h"
#include "server/verify.h"

namespace korvalin::server {

namespace {

// Shared by GetSets and GetSet, so a list entry and a single set carry the same fields; PostSet
// answers with id, name and levels only.
nlohmann::json SetJson(const SetRow& set) {
  return {{"id", set.id},         {"name", set.name},    {"author", set.author},
          {"levels", set.levels}, {"date", set.created}, {"games", set.games},
          {"best", set.best}};
}

}  // namespace

// The name and the rate are checked before anything is unpacked. Once the scratch folder exists,
// each answer below is preceded by either Discard or Keep, and a new return must do the same.
Response Site::PostSet(const Request& request, const std::string& keyHash) {
  const auto name = request.Query("name");
  if (!name || !IsValidSetName(*name))
    return ErrorAnswer(400, "name: 1 to 64 bytes, no slash, no control character, no dot first");
  if (const int wait = RateWait(keyHash, request.address); wait > 0) {
    Response r = ErrorAnswer(429, "too many sends: try again in " + std::to_string(wait) + " s");
    r.headers.emplace_back("Retry-After", std::to_string(wait));
    return r;
  }
  const auto scratch = sets_.Scratch();
  std::string error;
  const auto unpacked =
      online::UnpackSet(request.body, scratch, setup_.content, online::ArchiveLimits{}, error);
  // No result means the archive could not be unpacked. The empty findings array gives this 422 the
  // same shape as the next one.
  if (!unpacked) {
    SetFolders::Discard(scratch);
    return JsonAnswer(422, {{"error", error}, {"findings", nlohmann::json::array()}});
  }
  if (!unpacked->findings.empty()) {
    SetFolders::Discard(scratch);
    // In the sender's language, as its own checker would have written them.
    const Translations* language = languages_.For(request).texts;
    return JsonAnswer(422, {{"error", "the game would refuse this set"},
                            {"findings", online::FindingLines(unpacked->findings, language)}});
  }
  SetRow row;
  // The id comes from the levels' digest, not from the name, so the same levels sent under another
  // name get the same id.
  row.id = SetId(unpacked->digest);
  row.name = *name;
  // Empty for a key that has claimed no name yet, which is not an error.
  row.author = store_.NameOwnedBy(keyHash).value_or("");
  row.levels = unpacked->levels;
  row.created = static_cast<std::int64_t>(std::time(nullptr));
  // The store decides before the folder is kept, so a refused name leaves no set folder under this
  // id.
  switch (store_.AddSet(row, keyHash, request.body)) {
    case SetAdded::NameTaken:
      SetFolders::Discard(scratch);
      return ErrorAnswer(403, "this set name belongs to another player");
    case SetAdded::Existing: {
      sets_.Keep(scratch, row.id);
      // The stored row may bear another name than this request, so the answer shows the stored
      // one; the sent row serves only if the lookup finds nothing.
      const auto known = store_.Set(row.id);
      const SetRow& shown = known ? *known : row;
      return JsonAnswer(200, {{"id", shown.id}, {"name", shown.name}, {"levels", shown.levels}});
    }
    case SetAdded::Created:
      break;
  }
  sets_.Keep(scratch, row.id);
  return JsonAnswer(201, {{"id", row.id}, {"name", row.name}, {"levels", row.levels}});
}

Response Site::GetSets() {
  nlohmann::json sets = nlohmann::json::array();
  // Newest first, so with 1001 sets the oldest is left out here but still answers by its id.
  for (const SetRow& set : store_.Sets(1000)) sets.push_back(SetJson(set));
  return JsonAnswer(200, {{"sets", std::move(sets)}});
}

Response Site::GetSet(const std::string& id, bool archive) {
  // A malformed id gets the same 404 as an unknown one, and never reaches the store or the file
  // name in the header below.
  if (!IsSetId(id)) return ErrorAnswer(404, "no such set");
  if (archive) {
    auto bytes = store_.SetArchive(id);
    if (!bytes) return ErrorAnswer(404, "no such set");
    return {200,
            "application/gzip",
            std::move(*bytes),
            {},
            {{"Content-Disposition", "attachment; filename=\"korvalin-set-" + id + ".tar.gz\""}}};
  }
  const auto set = store_.Set(id);
  if (!set) return ErrorAnswer(404, "no such set");
  return JsonAnswer(200, SetJson(*set));
}

}  // namespace korvalin::server
