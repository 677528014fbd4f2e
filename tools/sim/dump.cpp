#include "dump.h"

#include <cmath>
#include <cstdio>

namespace korvalin {

namespace {

class Json {
 public:
  std::string out;

  void Open(char c) {
    Sep();
    out += c;
    comma_ = false;
  }
  void Close(char c) {
    out += c;
    comma_ = true;
  }
  void Key(const char* k) {
    Str(k);
    out += ':';
    comma_ = false;
  }
  void Str(const std::string& s) {
    Sep();
    out += '"';
    for (unsigned char c : s) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    out += '"';
    comma_ = true;
  }
  void Num(double v) {
    Sep();
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
      out += std::to_string(static_cast<long long>(v));
    } else if (std::isfinite(v)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.17g", v);
      out += buf;
    } else {
      out += "null";
    }
    comma_ = true;
  }
  void Bool(bool b) {
    Sep();
    out += b ? "true" : "false";
    comma_ = true;
  }
  template <typename T>
  void Field(const char* k, T v) {
    Key(k);
    if constexpr (std::is_same_v<T, bool>) {
      Bool(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
      Num(static_cast<double>(v));
    } else {
      Str(v);
    }
  }

 private:
  void Sep() {
    if (comma_) out += ',';
  }
  bool comma_ = false;
};

void Rect4(Json& j, const Rect& r) {
  j.Open('[');
  j.Num(r.Left);
  j.Num(r.Top);
  j.Num(r.Right);
  j.Num(r.Bottom);
  j.Close(']');
}

}  // namespace

std::string DumpJson(Game& g, std::uint64_t frames) {
  Json j;
  j.Open('{');
  j.Field("Frame", frames);
  j.Field("TimeMs", g.sys.clock.NowMs());
  j.Field("ScreenWidth", g.ScreenWidth);
  j.Field("ScreenHeight", g.ScreenHeight);
  j.Field("AppPath", g.AppPath.string());
  j.Field("LevelSetPath", g.LevelSetPath.string());
  j.Field("EnteredName", g.EnteredName);
  j.Field("PlayerName", g.PlayerName);
  j.Field("ControlMode", g.ControlMode);
  j.Field("LevelNumber", g.LevelNumber);
  j.Field("LevelCount", g.LevelCount);
  j.Field("PrevLevel", g.PrevLevel);
  j.Field("RandomLevels", g.RandomLevels);
  j.Field("Lives", g.Lives);
  j.Field("LevelPoints", g.LevelPoints);
  j.Field("BankedPoints", g.BankedPoints);
  j.Field("Score", g.Score);
  j.Field("GameOver", g.GameOver);
  j.Field("BallHeld", g.BallHeld);
  j.Field("QuitRequested", g.QuitRequested);
  j.Field("Paused", g.Paused);
  j.Field("DemoMode", g.DemoMode);
  j.Field("HighScoreSaved", g.HighScoreSaved);
  j.Field("SoundOn", g.SoundOn);
  j.Field("MusicOn", g.MusicOn);
  j.Field("ShowFps", g.ShowFps);
  j.Field("Fps", g.Fps);
  j.Field("FpsFrameCount", g.FpsFrameCount);
  j.Field("FpsLastTime", g.FpsLastTime);
  j.Field("WinBanner", g.WinBanner);
  j.Field("HazardMinLives", g.HazardMinLives);
  j.Field("HazardX", g.HazardX);
  j.Field("HazardY", g.HazardY);
  j.Field("HazardBlast", g.HazardBlast);
  j.Field("BrickBlast", g.BrickBlast);
  j.Field("BrickBlastX", g.BrickBlastX);
  j.Field("BrickBlastY", g.BrickBlastY);
  j.Field("VisitorActive", g.VisitorActive);
  j.Field("VisitorX", g.VisitorX);
  j.Field("VisitorY", g.VisitorY);
  j.Field("VisitorHit", g.VisitorHit);
  j.Field("VisitorBlast", g.VisitorBlast);
  j.Field("VisitorBlastX", g.VisitorBlastX);
  j.Field("VisitorBlastY", g.VisitorBlastY);
  j.Field("KeyLeftHeld", g.KeyLeftHeld);
  j.Field("KeyRightHeld", g.KeyRightHeld);
  j.Field("DisplayReady", g.DisplayReady);
  j.Key("Menu");
  j.Open('{');
  j.Field("Name", g.menuName);
  j.Field("Prompt", g.MenuPrompt());
  j.Field("PlayEnabled", g.menuPlayEnabled);
  j.Field("GameStarted", g.gameStarted);
  j.Close('}');

  j.Key("Ball");
  j.Open('{');
  j.Field("X", g.Ball.X);
  j.Field("Y", g.Ball.Y);
  j.Field("Width", g.Ball.Width);
  j.Field("Height", g.Ball.Height);
  j.Field("Dx", g.Ball.Dx);
  j.Field("Dy", g.Ball.Dy);
  j.Close('}');
  j.Field("BallStartDx", g.BallStartDx);
  j.Field("BallStartDy", g.BallStartDy);
  j.Key("Paddle");
  j.Open('{');
  j.Field("X", g.Paddle.X);
  j.Field("Y", g.Paddle.Y);
  j.Field("Width", g.Paddle.Width);
  j.Field("Height", g.Paddle.Height);
  j.Close('}');
  j.Field("PaddleSize", g.PaddleSize);

  j.Field("LevelLoaded", g.LevelLoaded);
  j.Field("LevelTotal", g.LevelTotal);
  j.Field("BrickCount", g.BrickCount);
  j.Field("MusicFile", g.MusicFile);
  j.Field("HasLetters", g.HasLetters);
  j.Key("Bricks");
  j.Open('[');
  for (int i = 1; i <= g.BrickCount && i <= kMaxBricks; ++i) {
    j.Open('{');
    j.Field("X", g.BrickX[i]);
    j.Field("Y", g.BrickY[i]);
    j.Field("Code", g.BrickCode[i]);
    j.Field("Alive", g.Bricks[i - 1].Alive);
    j.Field("Letter", g.LetterText[i]);
    j.Field("LetterX", g.LetterX[i]);
    j.Field("LetterY", g.LetterY[i]);
    j.Close('}');
  }
  j.Close(']');

  j.Key("Capsules");
  j.Open('{');
  for (int k = 0; k < kCapsuleKinds; ++k) {
    const CapsuleSlot& c = g.Capsules[k];
    j.Key(CapsuleKindName(static_cast<CapsuleKind>(k)));
    j.Open('{');
    j.Field("Active", c.Active);
    j.Field("X", c.X);
    j.Field("Y", c.Y);
    j.Field("FrameCounter", c.FrameCounter);
    j.Close('}');
  }
  j.Close('}');

  j.Key("Timers");
  j.Open('{');
  for (int t = 0; t < kTimerCount; ++t) {
    const auto id = static_cast<TimerId>(t);
    j.Field(TimerDefOf(id).name, g.TimerOn(id));
  }
  j.Close('}');

  j.Key("HighScoreLines");
  j.Open('[');
  for (int i = 1; i <= 10; ++i) j.Str(g.HighScoreLines[i]);
  j.Close(']');
  j.Field("HighScoreCount", g.HighScoreCount);

  j.Key("Sounds");
  j.Open('[');
  for (const auto& s : g.soundLog) {
    j.Open('{');
    j.Field("channel", s.bufferChannel ? "buffer" : "file");
    j.Field("file", s.file);
    j.Close('}');
  }
  j.Close(']');
  g.soundLog.clear();
  j.Key("Music");
  j.Open('[');
  for (const auto& m : g.musicLog) j.Str(m);
  j.Close(']');
  g.musicLog.clear();

  j.Key("Draws");
  j.Open('[');
  for (const DrawRecord& d : g.sys.display.LastFrameDraws()) {
    j.Open('{');
    if (d.isText) {
      j.Field("text", d.text);
      j.Field("x", d.x);
      j.Field("y", d.y);
      j.Field("font", d.font);
    } else {
      j.Field("sprite", SheetName(d.sprite.sheet));
      if (SheetIsNumbered(d.sprite.sheet)) j.Field("slot", d.sprite.slot);
      j.Field("x", d.x);
      j.Field("y", d.y);
      j.Key("rect");
      Rect4(j, d.rect);
    }
    j.Close('}');
  }
  j.Close(']');
  j.Close('}');
  return j.out;
}

}  // namespace korvalin
