#include "replay/snapshot.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "replay/format.h"
#include "shell/game.h"

namespace korvalin::replay {

namespace {

// Every field is listed once, in Fields(); the same list writes and reads.
struct Out {
  std::string s;
  bool ok = true;
  void Raw(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      s.push_back(static_cast<char>(v | 0x80));
      v >>= 7;
    }
    s.push_back(static_cast<char>(v));
  }
  void Int(std::int64_t v) {
    Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void operator()(bool& v) { Var(v ? 1 : 0); }
  void operator()(std::int16_t& v) { Int(v); }
  void operator()(std::int32_t& v) { Int(v); }
  void operator()(std::uint8_t& v) { Var(v); }
  void operator()(std::uint32_t& v) { Var(v); }
  void operator()(std::uint64_t& v) { Var(v); }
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
};

struct In {
  std::string_view s;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t Raw(int bytes) {
    if (s.size() - at < static_cast<std::size_t>(bytes)) return ok = false, 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(s[at++])} << (8 * i);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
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
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  template <typename T>
  void Ranged(T& v, std::int64_t x) {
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
    if (!ok || n > s.size() - at) return void(ok = false);
    v.assign(s.substr(at, n));
    at += n;
  }
};

// How many entries follow; on reading, more than `max` is damage.
template <typename Io>
void Count(Io& io, std::uint32_t& n, std::uint32_t max) {
  io(n);
  if (n > max) io.ok = false;
}

template <typename Io>
void Fields(Io& io, Game& g) {
  io(g.ScreenWidth), io(g.ScreenHeight), io(g.EnteredName), io(g.PlayerName), io(g.ControlMode);
  io(g.LevelNumber), io(g.LevelCount), io(g.PrevLevel), io(g.RandomLevels), io(g.Lives);
  io(g.LevelPoints), io(g.BankedPoints), io(g.Score);
  io(g.GameOver), io(g.BallHeld), io(g.QuitRequested), io(g.Paused), io(g.DemoMode);
  io(g.HighScoreSaved);
  io(g.SoundOn), io(g.MusicOn), io(g.ShowFps), io(g.Fps), io(g.FpsFrameCount), io(g.FpsLastTime);
  io(g.WinBanner), io(g.HazardMinLives), io(g.HazardX), io(g.HazardY), io(g.HazardBlast);
  io(g.BrickBlast), io(g.BrickBlastX), io(g.BrickBlastY), io(g.VisitorActive), io(g.VisitorX);
  io(g.VisitorY), io(g.VisitorHit), io(g.VisitorBlast), io(g.VisitorBlastX), io(g.VisitorBlastY);
  for (std::size_t i = 0; i < g.StarX.size(); ++i) io(g.StarX[i]), io(g.StarY[i]);
  io(g.HazardDriftSpeed), io(g.HazardDrift), io(g.VisitorDriftSpeed), io(g.VisitorDrift);
  io(g.Ball.X), io(g.Ball.Y), io(g.Ball.Width), io(g.Ball.Height), io(g.Ball.Dx), io(g.Ball.Dy);
  io(g.BallStartDx), io(g.BallStartDy);
  io(g.Paddle.X), io(g.Paddle.Y), io(g.Paddle.Width), io(g.Paddle.Height), io(g.PaddleSize);
  io(g.KeyLeftHeld), io(g.KeyRightHeld);

  // The level: only the bricks it has (the tables are filled afresh by every load).
  io(g.BrickCount);
  if (g.BrickCount < 0 || g.BrickCount > kMaxBricks) return void(io.ok = false);
  for (std::int32_t i = 1; i <= g.BrickCount && io.ok; ++i) {
    io(g.BrickX[i]), io(g.BrickY[i]), io(g.BrickCode[i]);
    io(g.LetterX[i]), io(g.LetterY[i]), io(g.LetterText[i]);
    BrickBox& b = g.Bricks[i - 1];
    io(b.X), io(b.Y), io(b.Width), io(b.Height), io(b.Alive);
  }
  io(g.Bricks[0].Width), io(g.Bricks[0].Height);
  io(g.HasLetters), io(g.LevelTotal), io(g.LevelLoaded), io(g.MusicFile);

  for (CapsuleSlot& c : g.Capsules) io(c.Active), io(c.X), io(c.Y), io(c.FrameCounter);
  for (std::size_t i = 1; i < g.HighScoreLines.size(); ++i) io(g.HighScoreLines[i]);
  io(g.HighScoreCount);
  io(g.MusicPosition), io(g.PreviousMusicPosition);
  io(g.DisplayReady), io(g.restartRequested), io(g.fpsCounting), io(g.gameWindowCreated);
  io(g.bufferLoaded), io(g.bufferFile);

  // Input the game window has received but not yet handled.
  std::uint32_t queued = static_cast<std::uint32_t>(g.pendingInput.size());
  Count(io, queued, 4096);
  if (!io.ok) return;
  g.pendingInput.resize(queued);
  for (InputEvent& e : g.pendingInput) {
    std::uint8_t kind = static_cast<std::uint8_t>(e.kind);
    std::int32_t code = e.code;
    io(kind), io(code);
    e.kind = static_cast<InputKind>(kind);
    e.code = code;
  }
}

}  // namespace

std::string SaveState(Game& g) {
  Out out;
  Fields(out, g);
  // The clock and the timers.
  auto* clock = dynamic_cast<VirtualClock*>(&g.sys.clock);
  std::uint64_t thirds =
      clock != nullptr ? clock->Thirds() : std::uint64_t{g.sys.clock.NowMs()} * 3;
  out(thirds);
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    bool on = g.timers.IsOn(id);
    std::uint32_t due = g.timers.DueMs(id);
    out(on), out(due);
  }
  // The generator: its words, eight bytes each.
  std::istringstream words(g.rng.State());
  std::vector<std::uint64_t> values;
  for (std::uint64_t v = 0; words >> v;) values.push_back(v);
  out.Var(values.size());
  for (const std::uint64_t v : values) out.Raw(v, 8);
  return out.s;
}

bool LoadState(Game& g, std::string_view bytes) {
  In in{bytes};
  Fields(in, g);
  std::uint64_t thirds = 0;
  in(thirds);
  for (int i = 0; i < kTimerCount && in.ok; ++i) {
    bool on = false;
    std::uint32_t due = 0;
    in(on), in(due);
    g.timers.Restore(static_cast<TimerId>(i), on, due);
  }
  const std::uint64_t n = in.Var();
  if (!in.ok || n > 1024) return false;
  std::string text;
  for (std::uint64_t i = 0; i < n && in.ok; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(in.Raw(8));
  }
  if (!in.ok || in.at != bytes.size() || !g.rng.SetState(text)) return false;
  if (auto* clock = dynamic_cast<VirtualClock*>(&g.sys.clock)) clock->SetThirds(thirds);
  return true;
}

std::uint32_t StateChecksum(const Game& g) {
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
