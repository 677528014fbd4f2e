// Music: the commands PlayMusic sends, the paths it accepts, and the watchdog that loops a piece.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <fstream>

#include "platform/headless/headless_game.h"
#include "shell/game.h"

namespace korvalin {
namespace {

using Commands = std::vector<std::string>;

class Music : public ::testing::Test {
 protected:
  Music() {
    folder = std::filesystem::temp_directory_path() /
             ("korvalin-music-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    for (const char* name : {"Musiques/intro.mp3", "Musiques/niv2.ogg", "outside.ogg"}) {
      std::filesystem::create_directories((folder / name).parent_path());
      std::ofstream(folder / name) << "ID3";
    }
    media.lengthByName["intro.mp3"] = 2500;
    game.AppPath = folder;
    game.MusicOn = true;
  }
  ~Music() override { std::filesystem::remove_all(folder); }

  std::string Intro() const { return (folder / "Musiques/intro.mp3").string(); }
  std::string Level2() const { return (folder / "Musiques/niv2.ogg").string(); }
  Commands Log() {
    Commands out = game.musicLog;
    game.musicLog.clear();
    return out;
  }
  // Lets time pass as the frame loop does: timers fire at each event point.
  void Wait(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 10) {
      clock.Advance(10);
      game.RunTimers();
    }
  }

  std::filesystem::path folder;
  HeadlessGame headless{1, {.clockMusic = true}};
  VirtualClock& clock = headless.clock;
  ClockMedia& media = headless.clockMedia;
  Game& game = headless.game;
};

TEST_F(Music, APieceIsOpenedByItsPathBelowTheProgramFolder) {
  // The intro comes as the folder joined to its game name; a level gives the game name alone.
  const std::string given[] = {folder.string() + "\\musiques\\INTRO.MP3", "\\musiques\\intro.mp3",
                               "musiques/Intro.mp3", " musiques\\intro.mp3 "};
  for (const std::string& path : given) {
    game.PlayMusic(path);
    EXPECT_EQ(Log(), (Commands{"close sequence", "open " + Intro() + " alias sequence",
                               "Window sequence handle 1", "play sequence"}))
        << path;
    EXPECT_TRUE(media.IsSounding()) << path;
  }
  EXPECT_TRUE(game.gameWindowCreated);
  EXPECT_TRUE(game.TimerOn(TimerId::Timer_Midi));
}

TEST_F(Music, WithMusicOffOrNoFileThePiecePlayingGoesOn) {
  game.PlayMusic("\\musiques\\niv2.ogg");
  Log();
  struct Case {
    const char* what;
    bool musicOn;
    std::string path;
  };
  const Case cases[] = {
      {"music off", false, "\\musiques\\intro.mp3"},
      {"missing file", true, "\\musiques\\niv9.ogg"},
      {"no name", true, ""},
      {"name leaving the folder", true, "musiques\\..\\..\\outside.ogg"},
      {"absolute name elsewhere", true, "/etc/hostname"},
  };
  for (const Case& c : cases) {
    game.MusicOn = c.musicOn;
    game.PlayMusic(c.path);
    EXPECT_TRUE(Log().empty()) << c.what;
    EXPECT_EQ(media.openPath, Level2()) << c.what;
    EXPECT_TRUE(media.IsSounding()) << c.what;
  }
}

TEST_F(Music, APieceThatEndsStartsAgainFromItsStartAfterASecondOrTwo) {
  game.PlayMusic("\\musiques\\intro.mp3");
  Log();
  Wait(3000);  // ticks read 1000, 2000, then the end at 2500
  EXPECT_FALSE(media.IsSounding());
  EXPECT_EQ(Log(), (Commands(3, "status sequence position")));
  Wait(1000);  // the same position twice: from the start again
  EXPECT_EQ(Log(),
            (Commands{"status sequence position", "seek sequence to start", "play sequence"}));
  EXPECT_TRUE(media.IsSounding());
  EXPECT_EQ(media.Send("status sequence position"), "0");
  // And again, for as long as nothing stops it.
  Wait(4000);
  EXPECT_EQ(Log().size(), 6u);
  EXPECT_TRUE(media.IsSounding());
}

// What F5 does, as the key handler does it.
void PressF5(Game& g) {
  g.MusicOn = !g.MusicOn;
  if (g.MusicOn) {
    g.PlayMusic(g.MusicFile);
  } else {
    g.CloseMusic();
  }
}

TEST_F(Music, F5TwiceStopsThePieceThenStartsItFromItsBeginning) {
  game.MusicFile = "\\musiques\\intro.mp3";
  game.PlayMusic(game.MusicFile);
  Wait(1500);
  PressF5(game);
  EXPECT_FALSE(media.IsOpen());
  // The watchdog goes on ticking with nothing open: its queries fail and nothing is heard.
  Log();
  Wait(2000);
  EXPECT_EQ(Log(), (Commands{"status sequence position", "status sequence position",
                             "seek sequence to start", "play sequence"}));
  EXPECT_FALSE(media.IsOpen());
  PressF5(game);
  EXPECT_TRUE(media.IsSounding());
  EXPECT_EQ(media.Send("status sequence position"), "0");
}

TEST_F(Music, AfterMusicOffAndAClearedLevelTheNextLevelIsSilentUntilF5) {
  game.MusicFile = "\\musiques\\intro.mp3";
  game.PlayMusic(game.MusicFile);
  PressF5(game);
  // The level is cleared: the watchdog stops, the music is closed; the next level loads.
  game.SetTimer(TimerId::Timer_Midi, false);
  game.CloseMusic();
  game.MusicFile = "\\musiques\\niv2.ogg";
  game.PlayMusic(game.MusicFile);
  EXPECT_FALSE(media.IsOpen());
  Log();
  Wait(3000);
  EXPECT_TRUE(Log().empty()) << "no watchdog, no commands";
  PressF5(game);
  EXPECT_EQ(media.openPath, Level2());
  EXPECT_TRUE(media.IsSounding());
  EXPECT_TRUE(game.TimerOn(TimerId::Timer_Midi)) << "the watchdog loops that piece again";
}

// A media service whose position answers come from a script.
class ScriptedMedia final : public MediaService {
 public:
  std::string Send(const std::string& command) override {
    if (command != "status sequence position" || answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<std::string> answers;
};

TEST(MusicWatchdog, ComparesThePositionTextsUpToTheirFirstNul) {
  using namespace std::string_literals;
  struct Case {
    std::string first, second;
    bool restarts;
  };
  const Case cases[] = {
      {"1500", "2500", false}, {"2500", "2500", true},
      {"250", "2500", false},  {"2500\0junk"s, "2500\0other"s, true},
      {"\0abc"s, "", true},  // no piece open: both empty
      {"", "", true},          {std::string(300, '7'), std::string(300, '7'), true},
  };
  for (const Case& c : cases) {
    ScriptedMedia media;
    HeadlessGame headless{1, {.media = &media}};
    Game& game = headless.game;
    media.answers = {c.first, c.second};
    game.OnMusicTimer();
    game.musicLog.clear();
    game.OnMusicTimer();
    EXPECT_EQ(game.musicLog.size(), c.restarts ? 3u : 1u) << c.first << " / " << c.second;
    EXPECT_EQ(game.MusicPosition.size(), 255u);
    EXPECT_EQ(game.PreviousMusicPosition, game.MusicPosition);
  }
}

TEST(MusicWatchdog, TrimAtNulKeepsWhatComesBeforeTheFirstNul) {
  using namespace std::string_literals;
  EXPECT_EQ(TrimAtNul("1234"), "1234");
  EXPECT_EQ(TrimAtNul("12\0"
                      "34\0"s),
            "12");
  EXPECT_EQ(TrimAtNul("\0"
                      "12"s),
            "");
  EXPECT_EQ(TrimAtNul(""), "");
}

}  // namespace
}  // namespace korvalin
