// The server as a client meets it: a real Server on a free loopback port over each database,
// spoken to through sockets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "online/set_archive.h"
#include "replay/format.h"
#include "server/server.h"
#include "server/support/http_client.h"
#include "server/support/test_store.h"
#include "support/temp_dir.h"

namespace korvalin::server {
namespace {

using korvalin::testing::Http;
using korvalin::testing::HttpAnswer;
using korvalin::testing::HttpCall;
using korvalin::testing::TempDir;
using nlohmann::json;

// Runs a whole server in the test's process and checks it from outside, by the status, headers and
// body of its HTTP answers. The fixture opens a database, gives it to the server with temporary
// folders and collects the log; the tests then post replays or level sets through its helpers and
// read the results back. A posted game is first answered as pending and gets its verdict later, so
// a test that needs the verdict polls for it. Bodies come from the golden replays, as they are or
// edited and written again, so that a refusal can be put down to the one thing changed.
const std::string kKeyA(40, 'a');
const std::string kKeyB = "B-key_" + std::string(40, '7');

// Binary mode keeps each byte as it is on disk, which the comparisons of downloads with files rely
// on. A file that cannot be opened gives an empty string and no error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) {
  return ReadFile(std::filesystem::path(KORVALIN_REPLAYS) / name);
}

// A golden replay written again after `edit`: a forged or foreign file, sound in its form.
template <typename Edit>
std::string Rewritten(const std::string& bytes, Edit edit) {
  // EXPECT and a plain return stand here because ASSERT macros need a function that returns void.
  // A replay that cannot be read marks the test as failed and gives empty bytes.
  std::string error;
  auto read = replay::Read(bytes, error);
  EXPECT_TRUE(read) << error;
  if (!read) return {};
  // The edit comes before the writer is made, since the writer takes the header at once; the
  // passes, checks and ending are taken from the edited replay too.
  edit(*read);
  replay::Writer writer(read->header);
  std::size_t check = 0;
  for (std::uint32_t i = 0; i < read->passes.size(); ++i) {
    // One index walks the checks beside the passes, so the checks must stand in rising order of
    // pass. Each is written just before its own pass: a check with pass 3 goes after passes 0, 1
    // and 2 and ahead of pass 3.
    if (check < read->checks.size() && read->checks[check].pass == i)
      writer.CheckNow(read->checks[check++].crc);
    writer.Pass(read->passes[i]);
  }
  if (read->ending) writer.End(*read->ending);
  return writer.Bytes();
}

// Changes the header's name and leaves the play as recorded, so each name gives other bytes while
// the game still replays to the same figures.
std::string Named(const std::string& name) {
  return Rewritten(Golden("scripted.kvr"), [&](replay::Replay& r) { r.header.name = name; });
}

// The zeros stay when the list has no line for the replay asked for.
struct Expected {
  int score = 0, level = 0;
  unsigned passes = 0;
};
// tests/replays/expected.txt: "NAME.kvr score S, level L, passes P".
Expected ExpectedOf(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORVALIN_REPLAYS) / "expected.txt");
  std::string line;
  Expected e;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match at the start of the line alone, and the added
    // space keeps a longer name with the same beginning from matching. Scanning goes on right
    // after the name: "scripted.kvr score 1200, level 3, passes 900" would give 1200, 3 and 900.
    if (line.rfind(name + " ", 0) == 0)
      std::sscanf(line.c_str() + name.size(), " score %d, level %d, passes %u", &e.score, &e.level,
                  &e.passes);
  }
  return e;
}

// The parameter names the database to run over. GoogleTest builds a new fixture for each test, so
// each starts with its own folders, log and server.
class ApiTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { Start(0); }

  // Also called from a test's body to start again with another limit. The limit of 0 that SetUp
  // passes must let a test send ten posts in a row without a 429.
  void Start(int rate) {
    // The running server owns its store, so it has to go before the same database path is opened
    // again.
    server_.reset();
    auto store = korvalin::testing::OpenTestStore(GetParam(), dir_.path() / "db");
    // Skipping returns from Start alone, but GoogleTest does not run the body of a test whose
    // SetUp was skipped, so no test meets an empty server_.
    if (!store) GTEST_SKIP() << korvalin::testing::kNoTestPostgres;
    ServerConfig config;
    // Port 0 lets the system choose a free port, so test programs can run side by side. Ask Port()
    // again after each Start, as the new server may have another one.
    config.front.port = 0;
    config.front.threads = 2;
    // The test of slow clients counts on both figures: two threads for its two stalled
    // connections, and two seconds before they are cut.
    config.front.timeoutSeconds = 2;
    config.content = KORVALIN_PROGRAM_DIR;
    config.state = dir_.path() / "state";
    config.web = web_.path();
    config.ratePerMinute = rate;
    config.idleMillis = 50;
    // The server may call this from its own threads while a test reads the log, hence the lock
    // here and in Log().
    config.log = [this](const std::string& line) {
      const std::lock_guard<std::mutex> lock(logMutex_);
      log_ += line + "\n";
    };
    std::string error;
    server_ = Server::Start(config, std::move(store), error);
    ASSERT_TRUE(server_) << error;
  }

  std::uint16_t Port() const { return server_->Port(); }

  // An empty key sends no Authorization header at all, which is not the same request as one with
  // an empty key in it.
  HttpAnswer Post(const std::string& target, const std::string& body,
                  const std::string& key = kKeyA) {
    HttpCall call;
    call.method = "POST";
    call.target = target;
    call.body = body;
    if (!key.empty()) call.headers.emplace_back("Authorization", "Bearer " + key);
    return Http(Port(), call);
  }
  // The full name is needed: inside the class a plain Get would find this member and not the
  // helper.
  HttpAnswer Get(const std::string& target) { return korvalin::testing::Get(Port(), target); }

  // The game's state once a verdict is in (or after 60 s, still pending).
  json Settled(std::int64_t id) {
    // At most 600 tries with 100 ms between them make the 60 s. Anything other than "pending" ends
    // the wait, an error answer without a status included, so callers must check the status
    // themselves.
    json game;
    for (int i = 0; i < 600; ++i) {
      game = json::parse(Get("/api/games/" + std::to_string(id)).body);
      if (game["status"] != "pending") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return game;
  }

  // Returns a copy made under the lock, so the caller can search it while the server goes on
  // logging.
  std::string Log() {
    const std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }

  TempDir dir_, web_;
  std::mutex logMutex_;
  std::string log_;
  // Declared last and so destroyed first: a line logged while the server shuts down still finds
  // the mutex, the string and the folders alive.
  std::unique_ptr<Server> server_;
};

TEST_P(ApiTest, RefusesABadGameAtOnceAndKeepsNothing) {
  const std::string golden = Golden("restart.kvr");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int status;
  };
  const std::string bearer = "Bearer " + kKeyA;
  // The four cases about the key carry a sound replay, so the 401 can come from the key alone. The
  // oversized body is 262145 bytes of no replay at all, yet must give 413 and not 400: size is
  // judged before content.
  const Case cases[] = {
      {"no key", {}, golden, 401},
      {"another scheme", {{"Authorization", "Basic " + kKeyA}}, golden, 401},
      {"a key too short", {{"Authorization", "Bearer abc"}}, golden, 401},
      {"a key with a space", {{"Authorization", "Bearer " + kKeyA + " x"}}, golden, 401},
      {"not a replay", {{"Authorization", bearer}}, "not a replay at all", 400},
      {"one byte too large", {{"Authorization", bearer}}, std::string(256 * 1024 + 1, 'x'), 413},
      {"another game version",
       {{"Authorization", bearer}},
       Rewritten(golden, [](replay::Replay& r) { r.header.gameVersion = "0.0.1"; }),
       422},
      {"levels nobody published",
       {{"Authorization", bearer}},
       Rewritten(golden, [](replay::Replay& r) { r.header.levelsDigest ^= 1; }),
       422},
  };
  for (const Case& c : cases) {
    HttpCall call{"POST", "/api/games", c.headers, c.body};
    const HttpAnswer a = Http(Port(), call);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    EXPECT_EQ(a.Header("content-type"), "application/json; charset=utf-8") << c.what;
    // With exceptions turned off, a body that is not JSON becomes a discarded value. That is no
    // object, so the expectation fails with the case's name instead of the test ending in a throw.
    const json body = json::parse(a.body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body["error"].is_string()) << c.what << ": " << a.body;
  }
  // Too large by its Content-Length alone: refused before any byte of the body comes.
  korvalin::testing::RawConnection big(Port());
  big.Send("POST /api/games HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " + bearer +
           "\r\nContent-Length: 10000000\r\n\r\n");
  EXPECT_NE(big.ReadAll(5000).find(" 413 "), std::string::npos);
  // Too large with no length given: counted as the bytes come.
  korvalin::testing::RawConnection chunked(Port());
  char size[16];
  // Chunk sizes are written in hexadecimal: 300000 becomes 493e0. That one chunk is already over
  // the limit of 262144 bytes.
  std::snprintf(size, sizeof size, "%x", 300000);
  chunked.Send("POST /api/games HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " +
               bearer + "\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" +
               std::string(300000, 'k') + "\r\n0\r\n\r\n");
  EXPECT_NE(chunked.ReadAll(5000).find(" 413 "), std::string::npos);
  // The sum covers all three states, so a refused game kept under any of them would show.
  EXPECT_EQ(server_->store().CountGames(GameStatus::Pending) +
                server_->store().CountGames(GameStatus::Verified) +
                server_->store().CountGames(GameStatus::Rejected),
            0);
  EXPECT_EQ(Log().find(kKeyA), std::string::npos) << "a key in the log";
}

TEST_P(ApiTest, SameBytesAreOneGameAndANameHasOneOwner) {
  const std::string bytes = Named("Ondine");
  const HttpAnswer first = Post("/api/games", bytes);
  ASSERT_EQ(first.status, 202) << first.body;
  const auto id = json::parse(first.body)["id"].get<std::int64_t>();
  EXPECT_EQ(json::parse(first.body)["status"], "pending");
  // The second key is not the name's owner and still gets 200 with the same id: known bytes are
  // recognised before the name's owner is asked about.
  for (const std::string& key : {kKeyA, kKeyB}) {
    const HttpAnswer again = Post("/api/games", bytes, key);
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(json::parse(again.body)["id"], id);
  }
  // Other bytes under the same name: only its owner's are kept.
  const std::string other =
      Rewritten(Golden("attract.kvr"), [](replay::Replay& r) { r.header.name = "Ondine"; });
  EXPECT_EQ(Post("/api/games", other, kKeyB).status, 403);
  EXPECT_EQ(Post("/api/games", other, kKeyA).status, 202);
  EXPECT_EQ(Settled(id)["status"], "verified");
  // Only the first game is waited for, so the second may or may not have its verdict by now; one
  // entry is expected either way.
  EXPECT_EQ(json::parse(Get("/api/boards/default").body)["entries"].size(), 1u);
}

TEST_P(ApiTest, TooManyGamesWaitPerKeyAndPerAddress) {
  // Replaces the server from SetUp with one that takes two games a minute.
  Start(2);
  // Refused posts count against the limit as well: these two use it up, and the sound replay that
  // follows gets 429.
  EXPECT_EQ(Post("/api/games", "x").status, 400);
  EXPECT_EQ(Post("/api/games", "y").status, 400);
  const HttpAnswer third = Post("/api/games", Named("Trop"));
  EXPECT_EQ(third.status, 429);
  // A missing or unreadable header turns into 0 here, which the lower bound then catches.
  const int wait = std::atoi(third.Header("retry-after").c_str());
  EXPECT_GE(wait, 1);
  EXPECT_LE(wait, 60);
  // Another key from the same address waits too.
  EXPECT_EQ(Post("/api/games", Named("Trop"), kKeyB).status, 429);
}

TEST_P(ApiTest, AGoldenGameIsVerifiedWithTheServersFiguresAndRanked) {
  const std::string bytes = Golden("scripted.kvr");
  const HttpAnswer sent = Post("/api/games", bytes);
  ASSERT_EQ(sent.status, 202) << sent.body;
  const auto id = json::parse(sent.body)["id"].get<std::int64_t>();
  const json game = Settled(id);
  const Expected want = ExpectedOf("scripted.kvr");
  EXPECT_EQ(game["status"], "verified") << game;
  EXPECT_EQ(game["score"], want.score);
  EXPECT_EQ(game["level"], want.level);
  EXPECT_EQ(game["passes"], want.passes);
  EXPECT_EQ(game["set"], "default");
  const json board = json::parse(Get("/api/boards/default?limit=10").body);
  EXPECT_EQ(board["set"], "default");
  ASSERT_EQ(board["entries"].size(), 1u) << board;
  EXPECT_EQ(board["entries"][0]["game"], id);
  EXPECT_EQ(board["entries"][0]["rank"], 1);
  EXPECT_EQ(board["entries"][0]["score"], want.score);
  const HttpAnswer replay = Get("/api/games/" + std::to_string(id) + "/replay");
  EXPECT_EQ(replay.Header("content-type"), "application/octet-stream");
  // The download must match what was sent byte for byte, not merely hold the same game.
  EXPECT_EQ(replay.body, bytes);
  EXPECT_NE(Log().find("game " + std::to_string(id) + ": verified"), std::string::npos) << Log();
}

TEST_P(ApiTest, AForgedGameIsRejectedWithItsReason) {
  // One bit of the middle check is flipped. The file stays sound in form, so it is accepted with
  // 202 and the mismatch comes out only when the game is judged. The ASSERT inside leaves just the
  // lambda, not the test.
  const std::string forged = Rewritten(Golden("restart.kvr"), [](replay::Replay& r) {
    ASSERT_FALSE(r.checks.empty());
    r.checks[r.checks.size() / 2].crc ^= 1;
  });
  const HttpAnswer sent = Post("/api/games", forged);
  ASSERT_EQ(sent.status, 202) << sent.body;
  const json game = Settled(json::parse(sent.body)["id"].get<std::int64_t>());
  EXPECT_EQ(game["status"], "rejected") << game;
  EXPECT_FALSE(game["reason"].get<std::string>().empty());
  EXPECT_TRUE(json::parse(Get("/api/boards/default").body)["entries"].empty());
}

TEST_P(ApiTest, HostileNamesComeBackEscaped) {
  // Names as long as the game keeps them (twelve characters).
  const std::string names[] = {"<b>x</b>", "\"><img src=x", std::string("a\x01\x1b[1m\nb", 8)};
  int n = 0;
  for (const std::string& name : names) {
    const std::string key = std::string(32, 'k') + std::to_string(n++);
    const HttpAnswer sent = Post("/api/games", Named(name), key);
    ASSERT_EQ(sent.status, 202) << sent.body;
    const std::string id = std::to_string(json::parse(sent.body)["id"].get<std::int64_t>());
    const HttpAnswer api = Get("/api/games/" + id);
    // Control characters may not stand raw anywhere in the body, so the answer cannot contain a
    // line break of its own either.
    EXPECT_EQ(api.body.find_first_of(std::string("\x01\x1b\n", 3)), std::string::npos);
    // The name that starts with 'a' is the one with control characters; just the two printable
    // names must come back unchanged.
    if (name[0] != 'a') {
      EXPECT_EQ(json::parse(api.body)["name"], name);
    }
    const HttpAnswer page = Get("/games/" + id);
    EXPECT_EQ(page.status, 200);
    for (const char* raw : {"<b>x</b>", "<img src=x", "\x1b"})
      EXPECT_EQ(page.body.find(raw), std::string::npos) << raw;
    EXPECT_NE(page.Header("content-security-policy"), "");
    EXPECT_EQ(page.Header("x-content-type-options"), "nosniff");
  }
}

TEST_P(ApiTest, SlowClientsAreCutWithoutHoldingOthersUp) {
  korvalin::testing::RawConnection halfHeaders(Port()), halfBody(Port());
  ASSERT_TRUE(halfHeaders.Send("GET / HTTP/1.1\r\nHo"));
  ASSERT_TRUE(halfBody.Send("POST /api/games HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                            kKeyA + "\r\nContent-Length: 1000\r\n\r\nKVRP"));
  // The stalled connections are as many as the server's threads. Were each to hold one, this
  // request would wait until they were cut after two seconds, and the limit below would be missed.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/api/boards/default").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Timed out after two idle seconds.
  EXPECT_TRUE(halfHeaders.ClosedWithin(8000));
  EXPECT_TRUE(halfBody.ClosedWithin(8000));
}

TEST_P(ApiTest, SetsArePublishedListedAndServed) {
  TempDir set;
  set.Write("niveaux/niv00001.bri",
            ReadFile(std::filesystem::path(KORVALIN_PROGRAM_DIR) / "niveaux" / "niv00001.bri"));
  // Packed while the folder holds one level. The second level is added later, so that archive
  // differs from this one under the same name.
  const std::string archive = online::PackSet(set.path());
  const HttpAnswer made = Post("/api/sets?name=Ma%20s%C3%A9rie", archive);
  ASSERT_EQ(made.status, 201) << made.body;
  const json answer = json::parse(made.body);
  const std::string id = answer["id"];
  EXPECT_EQ(answer["name"], "Ma série");
  EXPECT_EQ(answer["levels"], 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "state" / "sets" / id));

  const HttpAnswer again = Post("/api/sets?name=Ma%20s%C3%A9rie", archive);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(json::parse(again.body)["id"], id);
  set.Write("niveaux/niv00002.bri",
            ReadFile(std::filesystem::path(KORVALIN_PROGRAM_DIR) / "niveaux" / "niv00002.bri"));
  const std::string other = online::PackSet(set.path());
  EXPECT_EQ(Post("/api/sets?name=Ma%20s%C3%A9rie", other, kKeyB).status, 403);
  for (const char* bad : {"", "?name=", "?name=..", "?name=a%2Fb", "?name=%01x"})
    EXPECT_EQ(Post(std::string("/api/sets") + bad, other).status, 400) << bad;
  // A name not used before, so the 422 is about the archive and not about who owns the name.
  const HttpAnswer hostile = Post("/api/sets?name=Autre", "not a gzip tar at all");
  EXPECT_EQ(hostile.status, 422);
  EXPECT_TRUE(json::parse(hostile.body)["error"].is_string()) << hostile.body;

  const json list = json::parse(Get("/api/sets").body)["sets"];
  // One set in the list shows that the repeated, refused and unreadable uploads left nothing
  // behind.
  ASSERT_EQ(list.size(), 1u) << list;
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_EQ(json::parse(Get("/api/sets/" + id).body)["levels"], 1);
  const HttpAnswer download = Get("/api/sets/" + id + "/archive");
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, archive);
  // A published set without games has an empty board, while an unknown set's board is a 404.
  EXPECT_EQ(json::parse(Get("/api/boards/" + id).body)["entries"].size(), 0u);
  EXPECT_EQ(Get("/sets/" + id).status, 200);
  const HttpAnswer listed = Get("/sets");
  EXPECT_EQ(listed.status, 200);
  EXPECT_NE(listed.body.find("href=\"/sets/" + id + "\">Ma série</a>"), std::string::npos);
  EXPECT_EQ(Get("/sets/" + id + "/levels/1.svg").Header("content-type"),
            "image/svg+xml; charset=utf-8");
  // Gone from this machine's folder: unpacked again from the store when asked for.
  std::filesystem::remove_all(dir_.path() / "state" / "sets" / id);
  EXPECT_EQ(Get("/sets/" + id + "/levels/1.svg").status, 200);
  // The archive with two levels was refused, so the set unpacked again has level 1 alone.
  EXPECT_EQ(Get("/sets/" + id + "/levels/2.svg").status, 404);
}

TEST_P(ApiTest, AnswersEveryOtherAddressPlainly) {
  // The server is already running when these files are written, so it has to find them at the time
  // of the request. The explicit lengths keep the zero bytes, at which a plain C string would end.
  web_.Write("index.html", "<!doctype html>");
  web_.Write("korvalin.wasm", std::string("\0asm", 4));
  web_.Write("korvalin.pack", std::string("\x1f\x8b\x08\x00", 4));
  web_.Write("musiques/piste1.ogg", "OggS");
  struct Case {
    std::string target;
    int status;
    std::string type;
  };
  // Errors under /api/ come as JSON and the others as pages. The limit runs from 1 to 1000, with
  // both ends tried from outside. Level files exist under the program's folder but are not given
  // out. An encoded ".." is refused even where following it would reach a file that exists, as
  // /play/musiques/%2e%2e/korvalin.wasm would.
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/nulle/part", 404, "text/html; charset=utf-8"},
      {"/games/999999", 404, "text/html; charset=utf-8"},
      {"/games/abc", 404, "text/html; charset=utf-8"},
      {"/sets/ffffffffffffffff", 404, "text/html; charset=utf-8"},
      {"/sets", 200, "text/html; charset=utf-8"},
      {"/robots.txt", 200, "text/plain; charset=utf-8"},
      {"/api/nulle", 404, "application/json; charset=utf-8"},
      {"/api/games/999999", 404, "application/json; charset=utf-8"},
      {"/api/games/-1/replay", 404, "application/json; charset=utf-8"},
      {"/api/boards/ffffffffffffffff", 404, "application/json; charset=utf-8"},
      {"/api/boards/default?limit=0", 400, "application/json; charset=utf-8"},
      {"/api/boards/default?limit=1001", 400, "application/json; charset=utf-8"},
      {"/api/boards/default?limit=ten", 400, "application/json; charset=utf-8"},
      {"/api/boards/default?limit=1000", 200, "application/json; charset=utf-8"},
      {"/content/niveaux/niv00001.bri", 404, "text/html; charset=utf-8"},
      {"/content/../../etc/passwd", 404, "text/html; charset=utf-8"},
      {"/content/%2e%2e/korvalin/niveaux/x.bmp", 404, "text/html; charset=utf-8"},
      {"/play/", 200, "text/html; charset=utf-8"},
      {"/play/korvalin.wasm", 200, "application/wasm"},
      {"/play/%2e%2e/korvalin.wasm", 404, "text/html; charset=utf-8"},
      {"/play/nothing.js", 404, "text/html; charset=utf-8"},
      {"/play/musiques/piste1.ogg", 200, "audio/ogg"},  // a level's music, a file of its own
      {"/play/musiques/%2e%2e/korvalin.wasm", 404, "text/html; charset=utf-8"},
  };
  for (const Case& c : cases) {
    const HttpAnswer a = Get(c.target);
    EXPECT_EQ(a.status, c.status) << c.target;
    EXPECT_EQ(a.Header("content-type"), c.type) << c.target;
    EXPECT_EQ(a.Header("x-content-type-options"), "nosniff") << c.target;
  }
  EXPECT_EQ(Get("/play/").body, "<!doctype html>");
  // Without the slash, what the address asks for goes along, made safe again.
  for (const auto& [target, to] : std::vector<std::pair<std::string, std::string>>{
           {"/play", "/play/"},
           {"/play?set=0123456789abcdef", "/play/?set=0123456789abcdef"},
           {"/play?replay=/api/games/7/replay", "/play/?replay=/api/games/7/replay"},
           {"/play?replay=%22%3E%3Cb%20&x=1", "/play/?replay=%22%3E%3Cb%20&x=1"}}) {
    const HttpAnswer moved = Get(target);
    EXPECT_EQ(moved.status, 301) << target;
    EXPECT_EQ(moved.Header("location"), to) << target;
  }
  // The pack is gzip'd already: a browser that takes gzip gets it as an encoding.
  HttpCall pack;
  pack.target = "/play/korvalin.pack";
  pack.headers.emplace_back("Accept-Encoding", "gzip, br");
  EXPECT_EQ(Http(Port(), pack).Header("content-encoding"), "gzip");
  EXPECT_EQ(Get("/play/korvalin.pack").Header("content-encoding"), "");
  // A piece of music is compressed already: sent as it is.
  pack.target = "/play/musiques/piste1.ogg";
  // The call still carries the Accept-Encoding header set for the pack, so the missing encoding is
  // due to the file and not to the request.
  const HttpAnswer piece = Http(Port(), pack);
  EXPECT_EQ(piece.Header("content-encoding"), "");
  EXPECT_EQ(piece.body, "OggS");
  // A picture of the game's own, and a method the site has not.
  std::string picture;
  // The last picture met is kept. The order of the walk is not fixed, so another machine may test
  // another picture.
  for (const auto& e : std::filesystem::recursive_directory_iterator(KORVALIN_PROGRAM_DIR))
    if (e.path().extension() == ".bmp") picture = e.path().lexically_relative(KORVALIN_PROGRAM_DIR);
  ASSERT_FALSE(picture.empty());
  const HttpAnswer image = Get("/content/" + picture);
  EXPECT_EQ(image.status, 200) << picture;
  EXPECT_EQ(image.Header("content-type"), "image/bmp");
  EXPECT_EQ(image.body, ReadFile(std::filesystem::path(KORVALIN_PROGRAM_DIR) / picture));
  HttpCall del;
  del.method = "DELETE";
  del.target = "/api/games";
  // The address exists for POST, so a wrong method gives 405 and not 404.
  EXPECT_EQ(Http(Port(), del).status, 405);
}

// Makes each test above once for each database listed. GoogleTest accepts only letters, digits and
// underscores in the names that the last argument gives.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::ValuesIn(korvalin::testing::TestBackends()),
                         korvalin::testing::BackendName);

}  // namespace
}  // namespace korvalin::server
