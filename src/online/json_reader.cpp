/*
 * Parses a JSON text into a tree of JsonValue by recursive descent and looks fields up in it.
 * Value picks a parser from the first character, and List and Object call back into it one level
 * deeper, all of them moving the one position i_. A false from any value goes straight up and
 * ReadJson drops the half-built tree, so callers get the whole value or nothing.
 */
#include "online/json_reader.h"

#include <cmath>
#include <cstdlib>

namespace korvalin::online {
namespace {

// Bounds the recursion, and with it the stack. The outermost value has depth 0; one at depth 32 is
// still read, one at 33 fails.
constexpr int kDeepest = 32;

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  bool Value(JsonValue& v, int depth) {
    if (depth > kDeepest) return false;
    Blanks();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return List(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::Text;
      return Text(v.text);
    }
    if (Word("true")) return v.kind = JsonValue::Kind::Bool, v.flag = true, true;
    if (Word("false")) return v.kind = JsonValue::Kind::Bool, true;
    // Each JsonValue handed in is fresh and its kind starts as Null, so there is nothing to set.
    if (Word("null")) return true;
    return Number(v);
  }

  bool AtEnd() {
    Blanks();
    return i_ == s_.size();
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  // Matches a prefix only: in "truex" it takes "true", and the stray x then fails the caller's
  // Take or AtEnd. On a mismatch i_ stays put.
  bool Word(const char* w) {
    const std::string word(w);
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }
  bool Take(char c) {
    Blanks();
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }

  bool Number(JsonValue& v) {
    const char* start = s_.c_str() + i_;
    // strtod alone would also take "+1", ".5", "inf" or leading blanks; the first character rules
    // these out. "-inf" gets past this and falls to isfinite below, as does 1e999.
    if (*start != '-' && (*start < '0' || *start > '9')) return false;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    if (end == start || !std::isfinite(v.number)) return false;
    i_ += static_cast<std::size_t>(end - start);
    v.kind = JsonValue::Kind::Number;
    return true;
  }

  // The first byte carries the length mark and the top bits, each later one six bits more: U+00E9
  // becomes C3 A9.
  static void PutUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Hex4(unsigned& cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      cp <<= 4;
      if (h >= '0' && h <= '9')
        cp |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        cp |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        cp |= static_cast<unsigned>(h - 'A' + 10);
      else
        return false;
    }
    return true;
  }

  bool Text(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // JSON wants control characters escaped, so a raw newline spoils the text. Without the cast,
      // UTF-8 bytes would be negative where char is signed and fail here too.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          // A surrogate pair makes one character; a lone half stands as U+FFFD.
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(i_, 2, "\\u") == 0) {
            i_ += 2;
            unsigned low = 0;
            if (!Hex4(low)) return false;
            // Each half brings ten bits: for D83D DE00, 0x3D shifted by ten is 0xF400, the low
            // half adds 0x200, and with 0x10000 that makes U+1F600.
            cp = (low >= 0xDC00 && low < 0xE000) ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00)
                                                 : 0xFFFD;
          } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
          }
          PutUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool List(JsonValue& v, int depth) {
    ++i_;
    v.kind = JsonValue::Kind::List;
    // The empty list is settled first because the loop expects a value each time round; for the
    // same reason "[1,]" fails.
    if (Take(']')) return true;
    do {
      // Added first and filled in place. The reference stays good because deeper calls grow the
      // child's own vectors, not this one.
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }

  bool Object(JsonValue& v, int depth) {
    ++i_;
    v.kind = JsonValue::Kind::Object;
    if (Take('}')) return true;
    do {
      Blanks();
      if (i_ >= s_.size() || s_[i_] != '"') return false;
      std::string name;
      if (!Text(name) || !Take(':')) return false;
      // A repeated name is kept as a second entry; Field returns the first.
      v.fields.emplace_back(std::move(name), JsonValue{});
      if (!Value(v.fields.back().second, depth + 1)) return false;
    } while (Take(','));
    return Take('}');
  }

  // A reference, not a copy: the text must outlive the Reader, as it does in ReadJson.
  const std::string& s_;
  // Must not pass s_.size(), since compare in Word throws for a start beyond the end.
  std::size_t i_ = 0;
};

}  // namespace

// The pointer leads into this value's own fields, so it is good only while they live and stay
// unchanged.
const JsonValue* JsonValue::Field(const std::string& name) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& [n, v] : fields)
    if (n == name) return &v;
  return nullptr;
}

std::optional<long long> JsonValue::WholeField(const std::string& name) const {
  const JsonValue* v = Field(name);
  // 9.0e15 lies just under 2^53, up to which a double holds whole numbers exactly, so the cast
  // loses nothing. 3.0 passes, 3.5 does not.
  if (!v || v->kind != Kind::Number || v->number != std::floor(v->number) ||
      std::fabs(v->number) > 9.0e15)
    return std::nullopt;
  return static_cast<long long>(v->number);
}

std::optional<std::string> JsonValue::TextField(const std::string& name) const {
  const JsonValue* v = Field(name);
  if (!v || v->kind != Kind::Text) return std::nullopt;
  return v->text;
}

std::optional<JsonValue> ReadJson(const std::string& text) {
  Reader r(text);
  JsonValue v;
  // AtEnd turns down anything but blanks after the value: "{} x" is nothing, "{} " is an object.
  if (!r.Value(v, 0) || !r.AtEnd()) return std::nullopt;
  return v;
}

}  // namespace korvalin::online
