// The server's answers as the game reads them: what it needs found, anything malformed
// refused whole.
#include "online/json_reader.h"

#include <gtest/gtest.h>

namespace korvalin::online {
namespace {

TEST(ReadJson, TheAnswersTheGameReads) {
  const auto game = ReadJson(
      R"({"id": 17, "status":"verified", "name":"Zo\u00e9 \"Z\" \ud83d\ude00", "score": 41250,
          "reason": "", "ok": true, "none": null, "ratio": 1.5})");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->WholeField("id"), 17);
  EXPECT_EQ(game->TextField("status"), "verified");
  EXPECT_EQ(game->TextField("name"), "Zoé \"Z\" \xF0\x9F\x98\x80");
  EXPECT_FALSE(game->WholeField("ratio")) << "not a whole number";
  EXPECT_FALSE(game->WholeField("status")) << "a text is no number";
  EXPECT_FALSE(game->TextField("missing"));

  const auto board =
      ReadJson(R"({"set":"default","entries":[{"rank":1,"game":4},{"rank":2,"game":17}]})");
  ASSERT_TRUE(board);
  const JsonValue* entries = board->Field("entries");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->items.size(), 2u);
  EXPECT_EQ(entries->items[1].WholeField("rank"), 2);
}

// Among these are text cut short, a comma or colon out of place, a bare line break within a
// string, and 1e999, which is beyond the range of a double.
TEST(ReadJson, MalformedAnswersAreNothing) {
  // Forty arrays one inside the other are well formed, yet refused: the reader limits how deep it
  // goes.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  for (const std::string bad : {"", "{", "{\"id\": 1,}", "{\"id\" 1}", "[1 2]", "{\"a\":\"\\x\"}",
                                "\"\\u12\"", "{\"a\":1} trailing", "nul", "\"line\nbreak\"",
                                "1e999", deep.c_str(), "<html>Bad gateway</html>"})
    EXPECT_FALSE(ReadJson(bad)) << bad;
  EXPECT_TRUE(ReadJson(" [ ] "));
}

}  // namespace
}  // namespace korvalin::online
