// The replay file: what is written reads back the same, quiet play costs next to nothing, any
// damage refuses the file with one clear reason, and a file cut short plays as far as its
// checksums go.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "replay/format.h"

namespace korvalin::replay {
namespace {

Header SomeHeader() {
  Header h;
  h.gameVersion = "1.0";
  h.levelsFolder = "\\niveaux";
  h.levelsDigest = 0x0123456789abcdefull;
  h.start = StartKind::NewGame;
  h.name = "Zoë";
  h.state = std::string("\0\1state\xff", 8);
  h.table = {"          12345..........Joueur 1 ... Niveau  3", ""};
  h.cursor = 400;
  return h;
}

std::string Write(const Header& h, const std::vector<PassInput>& passes, const Ending* end,
                  const std::vector<std::uint32_t>& checkAt = {}) {
  Writer w(h);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    for (const std::uint32_t c : checkAt)
      if (c == i) w.CheckNow(0xC0FFEE00u + c);
    w.Pass(passes[i]);
  }
  if (end != nullptr) w.End(*end);
  return w.Bytes();
}

// Pointer columns from a list of moves; events at the given passes.
std::vector<PassInput> Moves(std::int32_t from, const std::vector<std::int32_t>& moves) {
  std::vector<PassInput> out;
  for (const std::int32_t d : moves) out.push_back({from += d, {}});
  return out;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
  std::vector<PassInput> mixed = Moves(400, {0, 0, 0, 1, -4, 3, 0, 31, -32, 200, -700, 0, 0});
  mixed[2].events = {{0, 0, 113}, {0, 1, 32}};
  mixed[5].events = {{1, 3, 0}};
  mixed[9].events = {{0, 5, -7}, {2, 200, 123456789}};  // a kind this game does not know yet
  struct Case {
    const char* what;
    std::vector<PassInput> passes;
  } cases[] = {
      {"nothing at all", {}},
      {"a long quiet stretch", Moves(400, std::vector<std::int32_t>(1000, 0))},
      {"small moves in pairs", Moves(400, {1, -1, 3, -4, 2, 2, -3, 0, 1})},
      {"large moves", Moves(0, {5000, -5000, 32, -33, 2147483000})},
      {"from one end of 32 bits to the other", {{INT32_MIN, {}}, {INT32_MAX, {}}, {0, {}}}},
      {"moves and events mixed", mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending end{EndKind::GameOver, static_cast<std::uint32_t>(c.passes.size()), -12, 27};
    std::vector<std::uint32_t> checks;
    for (std::uint32_t i = 60; i < c.passes.size(); i += 60) checks.push_back(i);
    const std::string bytes = Write(SomeHeader(), c.passes, &end, checks);
    std::string error;
    const auto r = Read(bytes, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->header, SomeHeader());
    EXPECT_EQ(r->passes, c.passes);
    ASSERT_TRUE(r->ending);
    EXPECT_EQ(*r->ending, end);
    ASSERT_EQ(r->checks.size(), checks.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
      EXPECT_EQ(r->checks[i].pass, checks[i]);
      EXPECT_EQ(r->checks[i].crc, 0xC0FFEE00u + checks[i]);
    }
  }
}

TEST(ReplayFormat, QuietPassesCostLessThanAByte) {
  const std::size_t header = Write(SomeHeader(), {}, nullptr).size();
  // Ten minutes without input (the computer playing): runs of 64 passes, a checksum a second.
  const std::size_t quiet =
      Write(SomeHeader(), Moves(0, std::vector<std::int32_t>(36000, 0)), nullptr).size() - header;
  EXPECT_LT(quiet, 36000u / 4);
  // Ten minutes of a pointer that never rests, moving a few pixels a pass: two passes a byte.
  std::vector<std::int32_t> wiggle;
  for (int i = 0; i < 36000; ++i) wiggle.push_back((i * 7) % 8 - 4);
  const std::size_t moving = Write(SomeHeader(), Moves(400, wiggle), nullptr).size() - header;
  EXPECT_LT(moving, 32u * 1024 - header);
}

TEST(ReplayFormat, OtherFilesAreRefusedWithTheirReason) {
  const Ending end{EndKind::Quit, 3, 100, 2};
  const std::string good = Write(SomeHeader(), Moves(0, {1, 2, 3}), &end);
  const std::size_t header = Write(SomeHeader(), {}, nullptr).size();
  auto flip = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x20);
    return b;
  };
  std::string version1 = good;
  version1[4] = 1;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a Korvalin replay"},
      {"text", "Joueur 1\r\n", "not a Korvalin replay"},
      {"format 1", version1, "replay format 1, this game reads format 2"},
      {"a changed name", flip(good.find("Zo")), "damaged header"},
      {"a changed pass", flip(header), "damaged at byte"},
      {"a changed score", flip(good.size() - 10), "damaged at byte"},
      {"bytes after the end", good + "x", "damaged at byte"},
      {"two files in one", good + good, "damaged at byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Read(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Every byte counts: whatever one byte of a whole file becomes, the file is refused, never
// played in part nor taken for one cut short.
TEST(ReplayFormat, AnyChangedByteOfAWholeFileRefusesIt) {
  std::vector<PassInput> passes = Moves(100, {0, 5, 0, 0, 90, -3, 1, 0, 0, 0, 0, 0, 0, 7, 0, 0});
  passes[4].events = {{0, 0, 118}, {1, 2, -5}};
  const Ending end{EndKind::GameOver, static_cast<std::uint32_t>(passes.size()), 5, 1};
  const std::string good = Write(SomeHeader(), passes, &end, {6, 12});
  std::string error;
  ASSERT_TRUE(Read(good, error)) << error;
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const int mask : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(mask));
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ mask);
      error.clear();
      EXPECT_FALSE(Read(bad, error));
      EXPECT_FALSE(error.empty());
    }
  }
  // Nor does a stretch left out or repeated.
  const std::size_t header = Write(SomeHeader(), {}, nullptr).size();
  EXPECT_FALSE(Read(good.substr(0, header) + good.substr(header + 1), error));
  EXPECT_FALSE(Read(good.substr(0, header + 1) + good.substr(header), error));
}

TEST(ReplayFormat, ACutFilePlaysThePassesItsLastChecksumCovers) {
  std::vector<PassInput> passes = Moves(100, {0, 5, 0, 0, 90, -3, 1, 0, 0, 0, 0, 0, 0, 7});
  passes[4].events = {{0, 0, 118}};
  const Ending end{EndKind::GameOver, static_cast<std::uint32_t>(passes.size()), 5, 1};
  const std::string bytes = Write(SomeHeader(), passes, &end, {6});
  const std::size_t header = Write(SomeHeader(), {}, nullptr).size();
  // The header, six passes and their checksum.
  Writer firstSecond(SomeHeader());
  for (int i = 0; i < 6; ++i) firstSecond.Pass(passes[i]);
  firstSecond.CheckNow(0);
  const std::size_t check = firstSecond.Bytes().size();
  const std::size_t endRecord = bytes.size() - 4;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    std::string error;
    const auto r = Read(bytes.substr(0, n), error);
    if (n < header) {
      EXPECT_FALSE(r);
      EXPECT_EQ(error, n < 6 ? "not a Korvalin replay" : "cut short inside its header");
      continue;
    }
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->ending);
    EXPECT_EQ(r->cutReason, "cut short");
    // The passes no checksum vouches for yet are not played.
    const std::size_t played = n < check ? 0 : n < endRecord ? 6 : passes.size();
    EXPECT_EQ(r->passes, std::vector<PassInput>(passes.begin(), passes.begin() + played));
    EXPECT_EQ(r->checks.size(), n < check ? 0u : 1u);
  }
}

}  // namespace
}  // namespace korvalin::replay
