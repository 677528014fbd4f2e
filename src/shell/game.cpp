#include "shell/game.h"

#include "core/game_fields.h"
#include "data/paths.h"
#include "display/catalogue.h"

namespace korvalin {

// Every value of the game lives in GameState, where the list of its fields can see it: Game is
// laid out as the state and the services alone.
namespace {
struct StateAndServices : GameState {
  Services sys;
};
}  // namespace
static_assert(sizeof(Game) == sizeof(StateAndServices),
              "a new value of the game goes into GameState and its list of fields");

Game::Game(Services services, std::uint64_t seed) : GameState{}, sys(services) {
  rng = Rng(seed);
}

void Game::ResetGameFields(bool demo) {
  ForEachStateField([&](const auto& field) {
    if constexpr (std::decay_t<decltype(field)>::keep == Keep::Reset)
      (this->*field.member) =
          static_cast<typename std::decay_t<decltype(field)>::Type>(field.resetTo);
  });
  // Set after the sweep, so that a reset value listed for DemoMode cannot override the argument.
  DemoMode = demo;
}

void Game::SetTimer(TimerId id, bool on) {
  timers.SetOn(id, on, sys.clock.NowMs());
}

void Game::EnsureGameWindow() {
  // RunGame comes here at every restart; a second sweep would switch on timers that play has since
  // switched off.
  if (gameWindowCreated) return;
  gameWindowCreated = true;
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    if (id == TimerId::MenuTimer1 || id == TimerId::MenuTimer2) continue;
    if (TimerDefOf(id).onWhenWindowCreated) SetTimer(id, true);
  }
}

std::filesystem::path Game::GamePath(const std::string& relative) const {
  return GamePathIn(AppPath, relative);
}

std::filesystem::path Game::ResolveGamePathOrThrow(const std::string& relative) const {
  if (auto found = ResolveGamePath(AppPath, relative)) return *found;
  throw GameError("missing file " + GamePath(relative).string());
}

std::filesystem::path Game::StartPicture() const {
  // A folder made before the language's own picture shows the French one.
  const std::vector<std::string> files = StartPictureFiles(CurrentLanguage());
  for (std::size_t i = 0; i + 1 < files.size(); ++i)
    if (auto found = ResolveGamePath(AppPath, files[i])) return *found;
  return ResolveGamePathOrThrow(files.back());
}

std::optional<std::filesystem::path> Game::SetOrGameFile(const std::string& relative) const {
  if (!LevelSetPath.empty())
    if (auto own = ResolveGamePath(LevelSetPath, relative)) return own;
  return ResolveGamePath(AppPath, relative);
}

bool Game::GameFileExists(const std::string& relative) const {
  return ResolveGamePath(AppPath, relative).has_value();
}

}  // namespace korvalin
