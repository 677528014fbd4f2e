#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "art.hpp"
#include "core/brick_kinds.h"

namespace kc {

namespace {

std::string n(int v) {
  return std::to_string(v);
}

}  // namespace

std::vector<Picture> all_pictures() {
  // Each picture is drawn by its own job; the jobs run on every core.
  std::vector<std::pair<std::string, std::function<Image()>>> jobs;
  auto add = [&jobs](std::string path, std::function<Image()> draw) {
    jobs.emplace_back(std::move(path), std::move(draw));
  };
  const std::string t = "Textures/";

  // The start and end screens' picture has the subtitle drawn in: one for each language.
  add(t + "debut.bmp", [=] { return title_screen("fr"); });
  add(t + "en/debut.bmp", [=] { return title_screen("en"); });
  add(t + "cadre3.bmp", [=] { return frame_screen(); });
  add(t + "logo1.bmp", [=] { return loading_screen(); });
  add(t + "pause.bmp", [=] { return pause_screen(); });
  add(t + "hscore.bmp", [=] { return scores_panel(); });
  add(t + "menu1.bmp", [=] { return options_panel(); });
  add(t + "over.bmp", [=] { return game_over(); });
  add(t + "win.bmp", [=] { return bonus_banner(); });
  add(t + "chargement.bmp", [=] { return loading_chip(); });

  add(t + "palette3.bmp", [=] { return paddle(75); });
  add(t + "palette2.bmp", [=] { return paddle(45); });
  add(t + "ball6.bmp", [=] { return ball(); });
  add(t + "sprite6.bmp", [=] { return hazard(); });
  add(t + "sprite8a.bmp", [=] { return small_marker(hex(0x40c0ff)); });
  add(t + "sprite8b.bmp", [=] { return small_marker(hex(0xff6040)); });
  add(t + "etoile.bmp", [=] { return star_sprite(false); });
  add(t + "etoile2.bmp", [=] { return star_sprite(true); });

  for (int i = 1; i <= 6; ++i)
    add(t + "explose" + n(i) + ".bmp", [=] { return small_boom(i - 1); });
  for (int i = 1; i <= 9; ++i) add(t + "boom" + n(i) + ".bmp", [=] { return hazard_boom(i - 1); });
  for (int i = 1; i <= 9; ++i) add(t + "2boom" + n(i) + ".bmp", [=] { return brick_boom(i - 1); });
  for (int i = 1; i <= 15; ++i) add(t + "ex" + n(i) + ".bmp", [=] { return visitor_boom(i); });
  for (int i = 1; i <= 9; ++i) add(t + "pois" + n(i) + ".bmp", [=] { return poison(i); });
  for (int i = 1; i <= 24; ++i) add(t + "terre" + n(i) + ".bmp", [=] { return earth(i); });
  for (int i = 1; i <= 6; ++i) add(t + "ani" + n(i) + ".bmp", [=] { return visitor(i - 1); });
  for (int i = 1; i <= 4; ++i) add(t + "gear" + n(i) + ".bmp", [=] { return gear_brick(i - 1); });
  for (int i = 1; i <= 5; ++i)
    add(t + "sprite" + n(i) + ".bmp", [=] { return coin(Coin::Minus500, i - 1); });
  for (int i = 1; i <= 5; ++i)
    add(t + "sprite" + n(i) + "b.bmp", [=] { return coin(Coin::Minus1000, i - 1); });
  for (int i = 1; i <= 5; ++i)
    add(t + "sprite" + n(i) + "h.bmp", [=] { return coin(Coin::Plus2000, i - 1); });
  const std::pair<const char*, Pill> pills[] = {{"b", Pill::Sticky},    {"2b", Pill::Shrink},
                                                {"3b", Pill::Enlarge},  {"4b", Pill::ExtraBall},
                                                {"5b", Pill::LoseBall}, {"6b", Pill::Plus5000}};
  for (const auto& [prefix, kind] : pills)
    for (int i = 1; i <= 10; ++i)
      add(t + prefix + n(i) + ".bmp", [=] { return pill(kind, i - 1); });

  for (int d = 0; d <= 9; ++d) add("fontes/l" + n(d) + ".bmp", [=] { return digit(d); });
  for (char c = 'A'; c <= 'Z'; ++c)
    add(std::string("fontes/l") + c + ".bmp", [=] { return letter(c); });

  for (int i = 1; i <= 10; ++i) add("sprites/eye" + n(i) + ".bmp", [=] { return eye(i - 1); });

  // The game's brick kinds by code, then the spare picture the game loads but never draws.
  for (int code = 1; code < 64; ++code)
    if (const korvalin::BrickKind* k = korvalin::FindBrickKind(code); k && k->picture[0] != '\0')
      add(std::string("brique/") + k->picture + ".bmp", [=] { return brick(code); });
  add("brique/bri00030.bmp", [=] { return brick(30); });

  add("menu/image.bmp", [=] { return menu_picture(); });
  add("menu/icone.bmp", [=] { return app_icon(32); });
  add("menu/fenetre.bmp", [=] { return app_icon(64); });

  for (const std::string& name : background_names())
    add("fonds/" + name, [name] { return background(name); });

  std::vector<Picture> out(jobs.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      try {
        out[i] = {jobs[i].first, jobs[i].second()};
      } catch (...) {
        std::lock_guard<std::mutex> g(failure_lock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned k = 0; k < n; ++k) threads.emplace_back(worker);
  for (auto& th : threads) th.join();
  if (failure) std::rethrow_exception(failure);
  return out;
}

}  // namespace kc
