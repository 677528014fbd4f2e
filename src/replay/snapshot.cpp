/*
 * Turns a game's state into a compact byte string and back, with one walk over the fields serving
 * both directions. SaveState and LoadState handle the clock, then Fields goes through the state
 * list and Value picks an encoding by type. Out appends what it is given, while In overwrites it
 * from the bytes. No names or types are stored, so writer and reader must visit the same fields in
 * the same order, and changing the list or an encoding changes what existing bytes mean. A failure
 * clears ok, which stops the walk.
 */
#include "replay/snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <type_traits>

#include "core/game_fields.h"
#include "replay/format.h"
#include "shell/game.h"

namespace korvalin::replay {

namespace {

// The start record: the same code writes and reads, from the list of the state's fields.
struct Out {
  std::string s;
  // Here so that the shared templates can test and clear io.ok whichever side they run for.
  bool ok = true;
  // Low byte first, whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
  void Raw(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      s.push_back(static_cast<char>(v | 0x80));
      v >>= 7;
    }
    s.push_back(static_cast<char>(v));
  }
  // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0,
  // 1, 2, 3. Cast directly, -1 would take ten bytes.
  void Int(std::int64_t v) {
    Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void operator()(bool& v) { Var(v ? 1 : 0); }
  void operator()(std::int16_t& v) { Int(v); }
  void operator()(std::int32_t& v) { Int(v); }
  void operator()(std::uint8_t& v) { Var(v); }
  void operator()(std::uint32_t& v) { Var(v); }
  void operator()(std::uint64_t& v) { Var(v); }
  // A tag comes first: 5.0 is stored as 0 then 10, two bytes, and 0.5 as 1 then its eight raw
  // bytes. Negative zero takes the raw form because an integer would lose its sign.
  void operator()(double& v) {
    // Whole numbers (nearly every value of a level) take a byte or two.
    if (v == static_cast<double>(static_cast<std::int32_t>(v)) && !(v == 0 && std::signbit(v))) {
      Var(0);
      Int(static_cast<std::int32_t>(v));
    } else {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      Var(1);
      Raw(bits, 8);
    }
  }
  void operator()(std::string& v) {
    Var(v.size());
    s += v;
  }
  // Fixed width, since a word with its high bits set would take up to ten bytes through Var.
  void Word(std::uint64_t& v) { Raw(v, 8); }
};

struct In {
  std::string_view s;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t Raw(int bytes) {
    // `at` never passes s.size(), so the subtraction cannot wrap. On a short input nothing is
    // consumed and the zero returned means nothing; ok tells.
    if (s.size() - at < static_cast<std::size_t>(bytes)) return ok = false, 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(s[at++])} << (8 * i);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // Ten bytes at most: if the tenth still says that more follow, the number is rejected.
    for (int shift = 0; shift < 64 && ok; shift += 7) {
      const std::uint64_t b = Raw(1);
      v |= (b & 0x7F) << shift;
      if ((b & 0x80) == 0) return v;
    }
    ok = false;
    return 0;
  }
  std::int64_t Int() {
    const std::uint64_t v = Var();
    // Undoes Out::Int: 5 gives 2 ^ -1, which is -3.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  template <typename T>
  void Ranged(T& v, std::int64_t x) {
    // The narrowed value is stored even when out of range, so a caller must look at ok before
    // using it.
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) ok = false;
    v = static_cast<T>(x);
  }
  void operator()(bool& v) {
    const std::uint64_t x = Var();
    if (x > 1) ok = false;
    v = x == 1;
  }
  void operator()(std::int16_t& v) { Ranged(v, Int()); }
  void operator()(std::int32_t& v) { Ranged(v, Int()); }
  void operator()(std::uint8_t& v) {
    const std::uint64_t x = Var();
    if (x > 255) ok = false;
    v = static_cast<std::uint8_t>(x);
  }
  void operator()(std::uint32_t& v) {
    const std::uint64_t x = Var();
    if (x > UINT32_MAX) ok = false;
    v = static_cast<std::uint32_t>(x);
  }
  void operator()(std::uint64_t& v) { v = Var(); }
  void operator()(double& v) {
    const std::uint64_t tag = Var();
    if (tag == 0) {
      std::int32_t i = 0;
      Ranged(i, Int());
      v = i;
    } else if (tag == 1) {
      const std::uint64_t bits = Raw(8);
      std::memcpy(&v, &bits, sizeof v);
    } else {
      ok = false;
    }
  }
  void operator()(std::string& v) {
    const std::uint64_t n = Var();
    // The length is checked against the bytes left before anything is copied.
    if (!ok || n > s.size() - at) return void(ok = false);
    v.assign(s.substr(at, n));
    at += n;
  }
  void Word(std::uint64_t& v) { v = Raw(8); }
};

// One value of the state, whatever its type; `rows` limits a level table to the loaded bricks.
template <typename Io, typename T>
void Value(Io& io, T& v, std::size_t rows = SIZE_MAX) {
  if constexpr (HasMembers<T>) {
    // Nested members get no row limit: tables inside them are walked in full.
    Members(v, [&](const char*, auto& m) { Value(io, m); });
  } else if constexpr (requires {
                         v.size();
                         v[0];
                         typename T::value_type;
                       } &&
                       !std::is_same_v<T, std::string> &&
                       !std::is_same_v<T, std::deque<InputEvent>>) {
    // No count is written. The reader fills as many elements as its container holds now, so both
    // sides need equal sizes.
    for (std::size_t i = 0; i < v.size() && i < rows && io.ok; ++i) Value(io, v[i]);
  } else if constexpr (std::is_same_v<T, std::deque<InputEvent>>) {
    // Input the game window has received but not yet handled.
    std::uint32_t queued = static_cast<std::uint32_t>(v.size());
    io(queued);
    // Checked before the resize, so that a damaged count cannot ask for a huge queue.
    if (queued > 4096) io.ok = false;
    if (!io.ok) return;
    v.resize(queued);
    for (InputEvent& e : v) {
      std::uint8_t kind = static_cast<std::uint8_t>(e.kind);
      std::int32_t code = e.code;
      io(kind), io(code);
      e.kind = static_cast<InputKind>(kind);
      e.code = code;
    }
  } else if constexpr (std::is_same_v<T, TimerSet>) {
    for (int i = 0; i < kTimerCount && io.ok; ++i) {
      const auto id = static_cast<TimerId>(i);
      bool on = v.IsOn(id);
      std::uint32_t due = v.DueMs(id);
      io(on), io(due);
      // Runs on saving too, where it puts back the values just read from the timer.
      v.Restore(id, on, due);
    }
  } else if constexpr (std::is_same_v<T, Rng>) {
    // The generator: its words, eight bytes each.
    std::vector<std::uint64_t> words;
    // State() is text, parsed here into numbers. On loading, the words parsed from the current
    // generator are then replaced by the stored ones, and SetState receives them joined by single
    // spaces.
    std::istringstream text(v.State());
    for (std::uint64_t w = 0; text >> w;) words.push_back(w);
    std::uint32_t n = static_cast<std::uint32_t>(words.size());
    io(n);
    if (n > 1024) io.ok = false;
    if (!io.ok) return;
    words.resize(n);
    std::string state;
    for (std::uint64_t& w : words) {
      io.Word(w);
      if (!state.empty()) state += ' ';
      state += std::to_string(w);
    }
    if (io.ok && !v.SetState(state)) io.ok = false;
  } else {
    io(v);
  }
}

// Every field the list says belongs to a game, in the list's order.
template <typename Io>
void Fields(Io& io, Game& g) {
  ForEachStateField([&](const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (F::keep != Keep::Session) {
      // Leaves this field only; the walk goes on, but each later field returns here as well.
      if (!io.ok) return;
      std::size_t rows = SIZE_MAX;
      if (field.shape == Shape::BrickRowsFrom1 || field.shape == Shape::BrickRowsFrom0) {
        // The row count comes from the game as it stands, so on loading BrickCount must have been
        // read before any brick table. With 40 bricks the tables give 41 and 40 rows; with none,
        // both give 1.
        if (g.BrickCount < 0 || g.BrickCount > kMaxBricks) return void(io.ok = false);
        // Slot 0 of the 1-based tables is never used; the first brick's size is read even in
        // a level without bricks.
        rows = field.shape == Shape::BrickRowsFrom1 ? g.BrickCount + 1
                                                    : std::max<std::int32_t>(g.BrickCount, 1);
      }
      Value(io, g.*field.member, rows);
    }
  });
  // What the display carries from one game to the next: the text font last chosen (the game
  // over screen's stays for the next game's head-up row).
  std::string font = g.sys.display.TextFont();
  io(font);
  // On saving the names are equal, so the display is left alone.
  if (io.ok && font != g.sys.display.TextFont()) g.sys.display.SetTextFont(font);
}

}  // namespace

std::string SaveState(Game& g) {
  Out out;
  // The clock first: the timers count from it.
  auto* clock = dynamic_cast<VirtualClock*>(&g.sys.clock);
  // Counted in thirds of a millisecond: another clock at 50 ms is stored as 150.
  std::uint64_t thirds =
      clock != nullptr ? clock->Thirds() : std::uint64_t{g.sys.clock.NowMs()} * 3;
  out(thirds);
  Fields(out, g);
  return out.s;
}

bool LoadState(Game& g, std::string_view bytes) {
  In in{bytes};
  std::uint64_t thirds = 0;
  in(thirds);
  Fields(in, g);
  // Bytes left over are a failure too. The clock is set only after this test, but the fields have
  // already been overwritten by then.
  if (!in.ok || in.at != bytes.size()) return false;
  if (auto* clock = dynamic_cast<VirtualClock*>(&g.sys.clock)) clock->SetThirds(thirds);
  return true;
}

std::uint32_t StateChecksum(const Game& g) {
  // Widening to 64 bits leaves no padding between values for the checksum to pick up. Their order
  // counts: moving or adding one changes the result.
  const std::int64_t v[] = {g.Ball.X,
                            g.Ball.Y,
                            g.Ball.Dx,
                            g.Ball.Dy,
                            g.Paddle.X,
                            g.Score,
                            g.LevelPoints,
                            g.BankedPoints,
                            g.Lives,
                            g.LevelNumber,
                            static_cast<std::int64_t>(g.rng.Draws())};
  return Crc32(std::string_view(reinterpret_cast<const char*>(v), sizeof v));
}

std::string DescribeState(const Game& g) {
  std::ostringstream out;
  out << "ball " << g.Ball.X << ',' << g.Ball.Y << " moving " << g.Ball.Dx << ',' << g.Ball.Dy
      << ", paddle " << g.Paddle.X << ", score " << g.Score << ", balls " << g.Lives << ", level "
      << g.LevelNumber << ", numbers drawn " << g.rng.Draws();
  return out.str();
}

}  // namespace korvalin::replay
