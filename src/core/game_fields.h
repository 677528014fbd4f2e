// The list of the game state's fields: each once, by name, with what it is to a game.
//
//   Carried  belongs to a game: written into a replay's start record, and a new game finds it as
//            the game before left it (the star field, a falling capsule, the loaded level...).
//   Reset    belongs to a game: written into the start record, and every new game sets it to
//            the value given here (ResetGameFields).
//   Session  belongs to the program's run: menu, settings, window, logs. Not recorded.
//
// The replay's start record, the new-game reset, the simulator's dump and set and the tests all
// read this list. A field of GameState that is not here, or is here twice, fails to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "core/game_state.h"

namespace korvalin {

enum class Keep : std::uint8_t { Carried, Reset, Session };

// How the value reads: a plain value, a -1/0 flag, or a level table of which a start record
// holds only the rows of the loaded bricks (1 to BrickCount, or 0 to BrickCount - 1).
enum class Shape : std::uint8_t { Plain, MinusOneFlag, BrickRowsFrom1, BrickRowsFrom0 };

template <Keep K, class T>
struct Field {
  static constexpr Keep keep = K;
  using Type = T;
  const char* name;
  T GameState::*member;
  Shape shape = Shape::Plain;
  std::int64_t resetTo = 0;  // Reset: what a new game starts with
};

template <class T>
constexpr Field<Keep::Carried, T> Carried(const char* name, T GameState::*m,
                                          Shape shape = Shape::Plain) {
  return {name, m, shape};
}
template <class T>
constexpr Field<Keep::Reset, T> Reset(const char* name, T GameState::*m, std::int64_t to,
                                      Shape shape = Shape::Plain) {
  return {name, m, shape, to};
}
template <class T>
constexpr Field<Keep::Session, T> Session(const char* name, T GameState::*m) {
  return {name, m};
}

// The fields in the order of GameState, which is also the start record's order.
inline constexpr auto kStateFields = std::make_tuple(
    Carried("ScreenWidth", &GameState::ScreenWidth),
    Carried("ScreenHeight", &GameState::ScreenHeight), Session("AppPath", &GameState::AppPath),
    Carried("EnteredName", &GameState::EnteredName), Carried("PlayerName", &GameState::PlayerName),
    Carried("ControlMode", &GameState::ControlMode),
    Reset("LevelNumber", &GameState::LevelNumber, 1), Carried("LevelCount", &GameState::LevelCount),
    Carried("PrevLevel", &GameState::PrevLevel),
    Reset("RandomLevels", &GameState::RandomLevels, false), Reset("Lives", &GameState::Lives, 5),
    Reset("LevelPoints", &GameState::LevelPoints, 0),
    Reset("BankedPoints", &GameState::BankedPoints, 0), Reset("Score", &GameState::Score, 0),
    Reset("GameOver", &GameState::GameOver, kFalse, Shape::MinusOneFlag),
    Carried("BallHeld", &GameState::BallHeld, Shape::MinusOneFlag),
    Carried("QuitRequested", &GameState::QuitRequested, Shape::MinusOneFlag),
    Reset("Paused", &GameState::Paused, false),
    // A restart sets it to whether the computer plays.
    Reset("DemoMode", &GameState::DemoMode, false),
    Reset("HighScoreSaved", &GameState::HighScoreSaved, false),
    Carried("SoundOn", &GameState::SoundOn), Carried("MusicOn", &GameState::MusicOn),
    Carried("ShowFps", &GameState::ShowFps, Shape::MinusOneFlag), Carried("Fps", &GameState::Fps),
    Carried("FpsFrameCount", &GameState::FpsFrameCount),
    Carried("FpsLastTime", &GameState::FpsLastTime), Carried("WinBanner", &GameState::WinBanner),
    Carried("HazardMinLives", &GameState::HazardMinLives), Carried("HazardX", &GameState::HazardX),
    Carried("HazardY", &GameState::HazardY), Carried("HazardBlast", &GameState::HazardBlast),
    Carried("BrickBlast", &GameState::BrickBlast), Carried("BrickBlastX", &GameState::BrickBlastX),
    Carried("BrickBlastY", &GameState::BrickBlastY),
    Carried("VisitorActive", &GameState::VisitorActive), Carried("VisitorX", &GameState::VisitorX),
    Carried("VisitorY", &GameState::VisitorY), Carried("VisitorHit", &GameState::VisitorHit),
    Carried("VisitorBlast", &GameState::VisitorBlast),
    Carried("VisitorBlastX", &GameState::VisitorBlastX),
    Carried("VisitorBlastY", &GameState::VisitorBlastY), Carried("StarX", &GameState::StarX),
    Carried("StarY", &GameState::StarY), Carried("HazardDriftSpeed", &GameState::HazardDriftSpeed),
    Carried("HazardDrift", &GameState::HazardDrift),
    Carried("VisitorDriftSpeed", &GameState::VisitorDriftSpeed),
    Carried("VisitorDrift", &GameState::VisitorDrift), Carried("Ball", &GameState::Ball),
    Carried("BallStartDx", &GameState::BallStartDx),
    Carried("BallStartDy", &GameState::BallStartDy), Carried("Paddle", &GameState::Paddle),
    Reset("PaddleSize", &GameState::PaddleSize, 0),
    Carried("KeyLeftHeld", &GameState::KeyLeftHeld, Shape::MinusOneFlag),
    Carried("KeyRightHeld", &GameState::KeyRightHeld, Shape::MinusOneFlag),
    // An arrow held across a new game still steers it.
    Carried("arrowsDown", &GameState::arrowsDown),
    // BrickCount comes before the tables: a start record holds only the rows it names.
    Carried("BrickCount", &GameState::BrickCount),
    Carried("BrickX", &GameState::BrickX, Shape::BrickRowsFrom1),
    Carried("BrickY", &GameState::BrickY, Shape::BrickRowsFrom1),
    Carried("BrickCode", &GameState::BrickCode, Shape::BrickRowsFrom1),
    Carried("LetterX", &GameState::LetterX, Shape::BrickRowsFrom1),
    Carried("LetterY", &GameState::LetterY, Shape::BrickRowsFrom1),
    Carried("LetterText", &GameState::LetterText, Shape::BrickRowsFrom1),
    Carried("Bricks", &GameState::Bricks, Shape::BrickRowsFrom0),
    Carried("HasLetters", &GameState::HasLetters), Carried("LevelTotal", &GameState::LevelTotal),
    Reset("LevelLoaded", &GameState::LevelLoaded, false),
    Carried("MusicFile", &GameState::MusicFile), Carried("Capsules", &GameState::Capsules),
    Carried("HighScoreLines", &GameState::HighScoreLines),
    Carried("HighScoreCount", &GameState::HighScoreCount),
    Carried("MusicPosition", &GameState::MusicPosition),
    Carried("PreviousMusicPosition", &GameState::PreviousMusicPosition),
    Carried("DisplayReady", &GameState::DisplayReady), Carried("timers", &GameState::timers),
    Carried("rng", &GameState::rng), Session("exitStatus", &GameState::exitStatus),
    Session("programEnded", &GameState::programEnded),
    Carried("restartRequested", &GameState::restartRequested),
    Carried("fpsCounting", &GameState::fpsCounting),
    Carried("pendingInput", &GameState::pendingInput),
    Carried("gameWindowCreated", &GameState::gameWindowCreated),
    Session("menuName", &GameState::menuName),
    Session("menuPlayEnabled", &GameState::menuPlayEnabled),
    Session("menuGreets", &GameState::menuGreets),
    Session("menuStartLevel", &GameState::menuStartLevel),
    Session("menuRandomLevel", &GameState::menuRandomLevel),
    Session("gameStarted", &GameState::gameStarted),
    Session("gamesStarted", &GameState::gamesStarted), Session("menuSets", &GameState::menuSets),
    Session("menuSetChoice", &GameState::menuSetChoice),
    Session("menuSetFixed", &GameState::menuSetFixed), Session("settings", &GameState::settings),
    Session("startSwitches", &GameState::startSwitches),
    Session("replayHighScores", &GameState::replayHighScores),
    Session("highScoreFile", &GameState::highScoreFile),
    Session("onlineLine", &GameState::onlineLine), Session("soundLog", &GameState::soundLog),
    Session("musicLog", &GameState::musicLog), Carried("bufferLoaded", &GameState::bufferLoaded),
    Carried("bufferFile", &GameState::bufferFile),
    Session("LevelSetPath", &GameState::LevelSetPath), Session("UserPath", &GameState::UserPath),
    Session("CachePath", &GameState::CachePath));

// Calls `f(field)` for every entry of the list, in order.
template <class F>
void ForEachStateField(F&& f) {
  std::apply([&](const auto&... field) { (f(field), ...); }, kStateFields);
}

// The parts of the small records, by name, for the start record, the dump and `set`.
template <class V>
constexpr void Members(BallRecord& b, V&& v) {
  v("X", b.X), v("Y", b.Y), v("Width", b.Width), v("Height", b.Height), v("Dx", b.Dx);
  v("Dy", b.Dy);
}
template <class V>
constexpr void Members(PaddleRecord& p, V&& v) {
  v("X", p.X), v("Y", p.Y), v("Width", p.Width), v("Height", p.Height);
}
template <class V>
constexpr void Members(BrickBox& b, V&& v) {
  v("X", b.X), v("Y", b.Y), v("Width", b.Width), v("Height", b.Height), v("Alive", b.Alive);
}
template <class V>
constexpr void Members(CapsuleSlot& c, V&& v) {
  v("Active", c.Active), v("X", c.X), v("Y", c.Y), v("FrameCounter", c.FrameCounter);
}
template <class V>
constexpr void Members(ArrowKeys& a, V&& v) {
  v("left", a.left), v("right", a.right), v("last", a.last);
}
template <class V>
constexpr void Members(PlayerSwitches& s, V&& v) {
  v("sound", s.sound), v("music", s.music), v("keyboard", s.keyboard), v("fps", s.fps);
  v("fullscreen", s.fullscreen);
}

template <class T>
concept HasMembers = requires(T& t) {
  Members(t, [](const char*, auto&) {});
};

namespace fields_detail {

// Counts the fields of an aggregate: the most initialisers its braces take.
struct AnyValue {
  template <class T>
  operator T() const;
};
template <class T, std::size_t... I>
constexpr bool TakesInitialisers(std::index_sequence<I...>) {
  return requires {
    T{(void(I), AnyValue{})...};
  };
}
template <class T, std::size_t N = 0>
constexpr std::size_t AggregateFieldCount() {
  if constexpr (!TakesInitialisers<T>(std::make_index_sequence<N + 1>{}))
    return N;
  else
    return AggregateFieldCount<T, N + 1>();
}

template <class T>
constexpr std::size_t MemberCount() {
  T t{};
  std::size_t n = 0;
  Members(t, [&](const char*, auto&) { ++n; });
  return n;
}

}  // namespace fields_detail

static_assert(fields_detail::AggregateFieldCount<GameState>() ==
                  std::tuple_size_v<decltype(kStateFields)>,
              "every field of GameState is listed once in kStateFields, saying what it is");
static_assert(fields_detail::AggregateFieldCount<BallRecord>() ==
              fields_detail::MemberCount<BallRecord>());
static_assert(fields_detail::AggregateFieldCount<PaddleRecord>() ==
              fields_detail::MemberCount<PaddleRecord>());
static_assert(fields_detail::AggregateFieldCount<BrickBox>() ==
              fields_detail::MemberCount<BrickBox>());
static_assert(fields_detail::AggregateFieldCount<CapsuleSlot>() ==
              fields_detail::MemberCount<CapsuleSlot>());
static_assert(fields_detail::AggregateFieldCount<ArrowKeys>() ==
              fields_detail::MemberCount<ArrowKeys>());
static_assert(fields_detail::AggregateFieldCount<PlayerSwitches>() ==
              fields_detail::MemberCount<PlayerSwitches>());

}  // namespace korvalin
