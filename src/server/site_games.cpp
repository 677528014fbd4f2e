// The API's games and tables: POST /api/games, GET /api/games/ID[/replay], GET /api/boards/SET.
#include <ctime>

#include "server/keys.h"
#include "server/site.h"
#include "server/site_answers.h"
#include "server/verify.h"

namespace korvalin::server {

namespace {

// Digits alone are taken, so a sign, a space or an empty text gives nullopt. Eighteen digits reach
// at most 999999999999999999, below the 64-bit limit of about 9.2e18, so stoll cannot throw out of
// range. Leading zeros pass: "007" is game 7.
std::optional<std::int64_t> GameId(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(text);
}

}  // namespace

Response Site::PostGame(const Request& request, const std::string& keyHash) {
  // Asked before the body is parsed or hashed, so a sender who must wait costs little. The seconds
  // go out twice, in the text and as Retry-After.
  if (const int wait = RateWait(keyHash, request.address); wait > 0) {
    Response r = ErrorAnswer(429, "too many games: try again in " + std::to_string(wait) + " s");
    r.headers.emplace_back("Retry-After", std::to_string(wait));
    return r;
  }
  const Intake intake = ReadIntake(request.body, setup_.gameVersion);
  if (intake.problem == Intake::Problem::NotAReplay)
    return ErrorAnswer(400, "not a replay: " + intake.reason);
  if (intake.problem == Intake::Problem::OtherVersion) return ErrorAnswer(422, intake.reason);
  // The levels' digest picks the table, not anything the sender names. The game's own levels stay
  // "default"; other levels must belong to a set the store already has, else the game is refused
  // here and nothing is kept.
  std::string set = "default";
  if (intake.levelsDigest != ownLevels_) {
    set = SetId(intake.levelsDigest);
    if (!store_.Set(set))
      return ErrorAnswer(422, "recorded on levels that are neither the game's nor a published set");
  }
  NewGame game;
  // The hash covers the whole body, so the same file sent again is recognised by Submit as the
  // same game.
  game.hash = Sha256Hex(request.body);
  game.keyHash = keyHash;
  game.name = intake.name;
  game.set = set;
  game.bytes = request.body;
  game.now = static_cast<std::int64_t>(std::time(nullptr));
  const Submitted submitted = store_.Submit(game);
  switch (submitted.kind) {
    case Submitted::Kind::NameTaken:
      return ErrorAnswer(403, "this name belongs to another player");
    // A resend answers 200 with the state so far and does not wake the workers again. A game under
    // review, or one that can't be read back, is shown as pending, as GetGame does for review.
    case Submitted::Kind::Existing: {
      const auto known = store_.Game(submitted.id);
      const bool pending = !known || known->status == GameStatus::Review;
      return JsonAnswer(200,
                        {{"id", submitted.id},
                         {"status", StatusName(pending ? GameStatus::Pending : known->status)}});
    }
    case Submitted::Kind::Created:
      break;
  }
  // Called after Submit, so a worker woken by it finds the game in the store. The test is needed
  // because calling an empty std::function throws.
  if (setup_.accepted) setup_.accepted();
  return JsonAnswer(202, {{"id", submitted.id}, {"status", "pending"}});
}

Response Site::GetGame(const std::string& text, bool replay) {
  const auto id = GameId(text);
  if (!id) return ErrorAnswer(404, "no such game");
  if (replay) {
    auto bytes = store_.ReplayBytes(*id);
    if (!bytes) return ErrorAnswer(404, "no such game");
    // The file name is built from the parsed number, not from the request's text: a request for
    // "007" offers korvalin-7.kvr.
    return {200,
            "application/octet-stream",
            std::move(*bytes),
            {},
            {{"Content-Disposition",
              "attachment; filename=\"korvalin-" + std::to_string(*id) + ".kvr\""}}};
  }
  const auto game = store_.Game(*id);
  if (!game) return ErrorAnswer(404, "no such game");
  // A game held for a person is still waiting, as far as its player can tell.
  const GameStatus shown = game->status == GameStatus::Review ? GameStatus::Pending : game->status;
  return JsonAnswer(200, {{"id", game->id},
                          {"status", StatusName(shown)},
                          {"name", game->name},
                          {"score", game->score},
                          {"level", game->level},
                          {"passes", game->passes},
                          {"set", game->set},
                          {"reason", game->reason}});
}

Response Site::GetBoard(const std::string& set, const Request& request) {
  int limit = 100;
  if (const auto text = request.Query("limit")) {
    // Four characters are enough for 1000 and keep stoi far from overflow. Anything malformed
    // becomes 0, which the range test below refuses together with a real 0 or 1001.
    const bool digits = !text->empty() && text->size() <= 4 &&
                        text->find_first_not_of("0123456789") == std::string::npos;
    limit = digits ? std::stoi(*text) : 0;
    if (limit < 1 || limit > 1000) return ErrorAnswer(400, "limit: a number from 1 to 1000");
  }
  // "default" has no row among the sets, so it must skip the lookup. For other names the form is
  // checked first and the store asked second.
  if (set != "default" && (!IsSetId(set) || !store_.Set(set)))
    return ErrorAnswer(404, "no such set");
  nlohmann::json entries = nlohmann::json::array();
  for (const BoardLine& line : store_.Board(set, limit)) {
    entries.push_back({{"rank", line.rank},
                       {"name", line.name},
                       {"score", line.score},
                       {"level", line.level},
                       {"game", line.game},
                       {"date", line.date}});
  }
  return JsonAnswer(200, {{"set", set}, {"entries", std::move(entries)}});
}

}  // namespace korvalin::server
