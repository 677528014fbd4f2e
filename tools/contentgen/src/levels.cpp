/*
 * Turns a level into the text of its two files and checks that it can be played. level_text and
 * message_text walk the bricks in the same order and write three lines for each, so the n-th group
 * in one file belongs to the n-th brick in the other. check_level gathers problems as messages
 * instead of throwing, and judges overlaps and reachability on the positions rounded by
 * game_round, not on the stored ones.
 */
#include "levels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>

namespace kc {

namespace {

// Writes 84.5 as "84.5" in a half-pixel level, but a whole value without a decimal. In other
// levels the value is rounded to an integer.
std::string number(double v, bool half) {
  char b[32];
  if (half && v != std::floor(v))
    std::snprintf(b, sizeof b, "%.1f", v);
  else
    std::snprintf(b, sizeof b, "%d", static_cast<int>(std::lround(v)));
  return b;
}

std::string pad5(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%05d", n);
  return b;
}

bool allowed_code(int c) {
  return (c >= 1 && c <= 24);
}

}  // namespace

int game_round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

std::string level_file(int n) {
  return "niveaux/niv" + pad5(n) + ".bri";
}
std::string message_file(int n) {
  return "niveaux/mes" + pad5(n) + ".niv";
}

std::string level_text(const Level& l) {
  std::string s = l.background + "\r\n" + l.music + "\r\n";
  for (const Brick& b : l.bricks)
    s += number(b.x, l.half_pixels) + "\r\n" + number(b.y, l.half_pixels) + "\r\n" +
         std::to_string(b.code) + "\r\n";
  return s;
}

bool has_message(const Level& l) {
  return std::any_of(l.bricks.begin(), l.bricks.end(),
                     [](const Brick& b) { return b.letter != 0; });
}

std::string message_text(const Level& l) {
  std::string s;
  for (const Brick& b : l.bricks) {
    // A brick without a letter still takes three empty lines, which keeps later letters lined up
    // with their bricks.
    if (b.letter)
      s += std::to_string(b.lx) + "\r\n" + std::to_string(b.ly) + "\r\n" + b.letter + "\r\n";
    else
      s += "\r\n\r\n\r\n";
  }
  return s;
}

int level_total(const Level& l) {
  int t = 0;
  for (const Brick& b : l.bricks)
    if (b.code != kGear) t += b.code;
  return t;
}

std::vector<std::string> check_level(const Level& l) {
  std::vector<std::string> err;
  const std::string tag = "level " + std::to_string(l.number) + ": ";
  if (l.bricks.empty() || l.bricks.size() > 300) err.push_back(tag + "brick count out of range");
  struct R {
    int x, y;
  };
  std::vector<R> r;
  for (std::size_t i = 0; i < l.bricks.size(); ++i) {
    const Brick& b = l.bricks[i];
    const std::string bt = tag + "brick " + std::to_string(i) + " ";
    if (!l.half_pixels && (b.x != std::floor(b.x) || b.y != std::floor(b.y)))
      err.push_back(bt + "has a fractional position");
    if (b.x * 2 != std::floor(b.x * 2) || b.y * 2 != std::floor(b.y * 2))
      err.push_back(bt + "is not on a half pixel");
    const int x = game_round(b.x), y = game_round(b.y);
    r.push_back({x, y});
    if (!allowed_code(b.code) || b.code == 0)
      err.push_back(bt + "uses code " + std::to_string(b.code));
    if (x < 20 || x + kBrickW > 780 || y < 20 || y + kBrickH > 420)
      err.push_back(bt + "is out of bounds");
    if (b.letter && b.code != kLetter)
      err.push_back(bt + "carries a letter but is not a letter brick");
  }
  // Compares each pair once. Bricks overlap only when both distances are too small, so corners
  // exactly 44 apart pass.
  for (std::size_t i = 0; i < r.size(); ++i)
    for (std::size_t j = i + 1; j < r.size(); ++j) {
      if (std::abs(r[i].x - r[j].x) < kBrickW && std::abs(r[i].y - r[j].y) < kBrickH)
        err.push_back(tag + "bricks " + std::to_string(i) + " and " + std::to_string(j) +
                      " overlap");
    }
  // The ball (13 x 13, top-left between the walls) must reach every breakable brick: only the
  // indestructible gears and the walls can stand in its way.
  constexpr int W = 800, H = 600, B = 13;
  // Both maps are indexed by the top-left corner of the ball, not by the pixels it covers.
  std::vector<char> blocked(static_cast<std::size_t>(W) * H, 0), seen(blocked.size(), 0);
  auto id = [](int x, int y) { return static_cast<std::size_t>(y) * W + x; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (x < 20 || y < 20 || x + B > 780 || y + B > H) blocked[id(x, y)] = 1;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (l.bricks[i].code != kGear) continue;
    // Grows the gear by the ball's size: with a gear at x = 40, ball positions 28 to 83 would
    // overlap it.
    for (int y = std::max(0, r[i].y - B + 1); y < std::min(H, r[i].y + kBrickH); ++y)
      for (int x = std::max(0, r[i].x - B + 1); x < std::min(W, r[i].x + kBrickW); ++x)
        blocked[id(x, y)] = 1;
  }
  // Flood fill from a point below the brick area. Positions are marked when queued, so none is
  // queued twice.
  std::deque<std::pair<int, int>> q{{400, 540}};
  seen[id(400, 540)] = 1;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : nb) {
      const int nx = x + d[0], ny = y + d[1];
      if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
      if (blocked[id(nx, ny)] || seen[id(nx, ny)]) continue;
      seen[id(nx, ny)] = 1;
      q.emplace_back(nx, ny);
    }
  }
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (l.bricks[i].code == kGear) continue;
    bool reached = false;
    // The range includes positions where the ball just touches an edge, and is clipped to the map.
    for (int y = std::max(0, r[i].y - B); y <= std::min(H - 1, r[i].y + kBrickH) && !reached; ++y)
      for (int x = std::max(0, r[i].x - B); x <= std::min(W - 1, r[i].x + kBrickW) && !reached; ++x)
        reached = seen[id(x, y)] != 0;
    if (!reached)
      err.push_back(tag + "brick " + std::to_string(i) + " cannot be reached by the ball");
  }
  return err;
}

}  // namespace kc
