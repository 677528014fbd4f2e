/*
 * Writes the state of a game as one JSON object, built up in a single string. DumpJson first walks
 * the list of state fields, then adds by hand the parts that walk leaves out, such as bricks,
 * capsules, timers, logs and draws. The small writer class places the commas, so the code above it
 * only opens, names, fills and closes. Taking a dump changes the game: the sound and music logs
 * are emptied on the way.
 */
#include "dump.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <type_traits>

#include "core/game_fields.h"

namespace korvalin {

namespace {

// `comma_` tells whether the next item needs a comma before it. Open and Key clear it; finishing a
// value or closing a bracket sets it. So Open('{'), Field("a", 1), Field("b", true), Close('}')
// gives {"a":1,"b":true}. The class does not check that brackets match: that is up to the caller.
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
  // Whole values below 1e15 fit a long long and are written without a point: 3.0 gives 3. Others
  // get 17 digits, enough to read back the same double, so 0.1 gives 0.10000000000000001. JSON has
  // no NaN or infinity, hence null.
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
  // bool must be tested first: it is an arithmetic type too, and would come out as 1 or 0.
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

// Records nest by recursion, one object for each level. A type that matches no branch writes
// nothing at all, not even its key, so the JSON stays well formed.
template <typename T>
void Value(Json& j, const char* name, T& v) {
  if constexpr (HasMembers<T>) {
    j.Key(name);
    j.Open('{');
    Members(v, [&](const char* member, auto& m) { Value(j, member, m); });
    j.Close('}');
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    j.Field(name, v);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    j.Field(name, v.string());
  }
  // Tables, timers, the generator and the logs have views of their own below.
}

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
  // Every plain value and small record of the state, by the list of its fields.
  ForEachStateField([&](const auto& field) { Value(j, field.name, g.*field.member); });
  j.Key("Menu");
  j.Open('{');
  j.Field("Name", g.menuName);
  j.Field("Prompt", g.MenuPrompt());
  j.Field("PlayEnabled", g.menuPlayEnabled);
  j.Field("GameStarted", g.gameStarted);
  j.Close('}');

  j.Key("Bricks");
  j.Open('[');
  // Brick arrays count from 1 but Bricks from 0, hence the i - 1 below. The second bound keeps the
  // loop inside the arrays whatever BrickCount holds.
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
  // Keyed by the same kind names that the script command "set Capsule.KIND.F" takes.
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
  // Slots 1 to 10 are all written, whatever HighScoreCount says.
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
  // Emptied once written, so the next dump lists only the sounds logged after this one.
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
      // A reader must treat "slot" as optional: sheets that are not numbered have none.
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
