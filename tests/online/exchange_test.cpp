// The player's side of Korvalin en ligne, at its foot: the key kept private, the server's
// address read as a player types it, one exchange with a real server on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "online/http_client.h"
#include "online/player_key.h"
#include "online/server_address.h"
#include "server/support/local_server.h"
#include "support/temp_dir.h"

namespace korvalin::online {
namespace {

using korvalin::testing::TempDir;

TEST(PlayerKey, MadeOncePrivateAndKept) {
  TempDir dir;
  // The "korvalin" folder is not there yet: making the key has to make it too.
  const auto file = dir.path() / "korvalin" / "player-key";
  std::string why;
  const auto first = LoadOrMakeKey(file, why);
  ASSERT_TRUE(first) << why;
  EXPECT_TRUE(IsKeyForm(*first));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // st_mode also carries the file's type, which the mask drops. 0600 lets the owner read and
  // write, and nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Opened to other users by hand. The next load must give the same key back, not make a new one,
  // and tighten the mode on its way.
  chmod(file.c_str(), 0644);
  EXPECT_EQ(LoadOrMakeKey(file, why), first);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a key others could read is made private again";
  TempDir other;
  EXPECT_NE(LoadOrMakeKey(other.path() / "k", why), first) << "each player a key of their own";
}

// A file that holds no key is an error that names the file. It is not overwritten, since it may be
// something the player wants to keep.
TEST(PlayerKey, SomethingElseInItsPlaceIsLeftAlone) {
  TempDir dir;
  const auto file = dir.path() / "player-key";
  std::ofstream(file) << "not a key\n";
  std::string why;
  EXPECT_FALSE(LoadOrMakeKey(file, why));
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  std::ifstream in(file);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not a key");
}

TEST(ServerAddress, AsPlayersTypeIt) {
  const struct {
    const char* typed;
    // The form kept has no slash at its end, however many were typed, so a path such as /api/games
    // can be added to it directly. A scheme other than http or https, a missing host, a blank or a
    // user and password are all refused.
    const char* kept;  // nullptr: refused
  } cases[] = {
      {"https://korvalin.example/", "https://korvalin.example"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://example.org/korvalin//", "https://example.org/korvalin"},
      {"korvalin.example", nullptr},
      {"ftp://korvalin.example", nullptr},
      {"http://", nullptr},
      {"http://a b", nullptr},
      {"http://user:pw@host", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto kept = NormalServerAddress(c.typed, why);
    // A refusal where an address was expected puts its reason in the compared text, so the failure
    // explains itself.
    if (c.kept)
      EXPECT_EQ(kept.value_or("(refused: " + why + ")"), c.kept) << c.typed;
    else
      EXPECT_FALSE(kept) << c.typed << " kept as " << *kept;
  }
}

TEST(Exchange, AnswersAndFailures) {
  korvalin::testing::LocalServer server;
  ASSERT_TRUE(server.Running());
  HttpRequest get;
  get.url = server.Url() + "/api/boards/default";
  const HttpAnswer board = Exchange(get);
  EXPECT_EQ(board.status, 200) << board.failure;
  EXPECT_NE(board.body.find("\"entries\""), std::string::npos) << board.body;

  HttpRequest post;
  post.method = "POST";
  post.url = server.Url() + "/api/games";
  post.body = "not a replay";
  post.headers = {BearerHeader(std::string(40, 'k'))};
  // A refusal by the server is still an answer and comes back with its status, unlike the two
  // failures below, where Answered is false.
  EXPECT_EQ(Exchange(post).status, 400);

  // The request that got 200 above, now allowed 4 bytes: an answer over the limit fails the
  // exchange instead of arriving cut short.
  get.maxAnswer = 4;
  const HttpAnswer cut = Exchange(get);
  EXPECT_FALSE(cut.Answered());
  EXPECT_NE(cut.failure.find("longer than 4 bytes"), std::string::npos) << cut.failure;

  // Taken before Stop, so that the last request goes to the address the server has just left.
  const std::string url = server.Url();
  server.Stop();
  get.url = url + "/api/boards/default";
  const HttpAnswer down = Exchange(get);
  EXPECT_FALSE(down.Answered());
  EXPECT_FALSE(down.failure.empty());
}

}  // namespace
}  // namespace korvalin::online
