/*
 * Packs a game's input into bytes and reads it back: a header, then a stream of passes, each a
 * cursor move with any events, broken up by checksum records and closed by an end record and mark.
 * The writer holds passes back until Flush so that quiet stretches and small moves can share a
 * byte. The reader walks the same tokens with the same running cursor and tells two failures
 * apart: damage refuses the file, while a file merely cut short gives back the passes up to its
 * last matching checksum.
 */
#include "replay/format.h"

#include <array>

namespace korvalin::replay {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'R', 'P'};
// The last bytes of a whole file: a file that ends otherwise was cut short. Its first byte
// starts no record, so the passes of a cut file never end like it but by chance in a checksum.
constexpr std::string_view kEndMark(
    "\xff"
    "END",
    4);
// Token bytes below these carry passes themselves: 0x00 to 0x3F a run of 1 to 64 quiet passes,
// 0x40 to 0x7F one move of -32 to 31, 0x80 to 0xBF two moves of -4 to 3 each.
constexpr std::uint8_t kTokenFull = 0xC0, kTokenCheck = 0xC1, kTokenEnd = 0xC2;
constexpr std::size_t kMaxEventsPerPass = 4096;
constexpr std::size_t kMaxTextBytes = 1 << 20;
constexpr std::size_t kMaxTableLines = 64;
// Ten hours of play: anything longer is not a game of ours.
constexpr std::size_t kMaxPasses = 60u * 60u * 60u * 10u;

void PutU8(std::string& out, std::uint8_t v) {
  out.push_back(static_cast<char>(v));
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) PutU8(out, static_cast<std::uint8_t>(v >> (8 * i)));
}
// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02.
void PutVar(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    PutU8(out, static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  PutU8(out, static_cast<std::uint8_t>(v));
}
// Folds the sign into the lowest bit, so small moves either way stay short: 0, -1, 1, -2 become 0,
// 1, 2, 3.
void PutSigned(std::string& out, std::int64_t v) {
  PutVar(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}
void PutText(std::string& out, std::string_view s) {
  PutVar(out, s.size());
  out.append(s);
}

// Reads what the writer wrote. A read past the end sets `cut` (the file simply ends there); a
// value no writer makes sets `bad`.
struct In {
  std::string_view bytes;
  std::size_t at = 0;
  // Neither flag is cleared once set, so a caller may read several fields and ask Failed() once;
  // the values read meanwhile mean nothing.
  bool cut = false, bad = false;

  bool Failed() const { return cut || bad; }
  bool AtEnd() const { return at >= bytes.size(); }
  std::uint8_t U8() {
    if (at >= bytes.size()) return cut = true, 0;
    return static_cast<std::uint8_t>(bytes[at++]);
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{U8()} << (8 * i);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // Ten bytes at most hold 64 bits; a tenth that still announces another is bad.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = U8();
      if (cut) return 0;
      v |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) return v;
    }
    bad = true;
    return 0;
  }
  std::int64_t Signed() {
    const std::uint64_t v = Var();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::int32_t Signed32() {
    const std::int64_t v = Signed();
    if (v < INT32_MIN || v > INT32_MAX) bad = true;
    return static_cast<std::int32_t>(v);
  }
  std::string Text() {
    const std::uint64_t n = Var();
    if (Failed()) return {};
    if (n > kMaxTextBytes) return bad = true, std::string();
    if (n > bytes.size() - at) {
      at = bytes.size();
      return cut = true, std::string();
    }
    std::string s(bytes.substr(at, n));
    at += n;
    return s;
  }
};

bool Quiet(const PassInput& p, std::int64_t d) {
  return p.events.empty() && d == 0;
}
bool Pairable(const PassInput& p, std::int64_t d) {
  return p.events.empty() && d >= -4 && d <= 3;
}

}  // namespace

// Takes the checksum so far and continues it: the inversion on entry undoes the one on exit, so
// two chunks in turn give the same result as both at once.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (const char ch : bytes)
    crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

Writer::Writer(const Header& h) : codedCursor_(h.cursor) {
  out_.append(kMagic, 4);
  PutU8(out_, kFormatVersion & 0xFF);
  PutU8(out_, kFormatVersion >> 8);
  PutText(out_, h.gameVersion);
  PutText(out_, h.levelsFolder);
  for (int i = 0; i < 8; ++i) PutU8(out_, static_cast<std::uint8_t>(h.levelsDigest >> (8 * i)));
  PutU8(out_, static_cast<std::uint8_t>(h.start));
  PutText(out_, h.name);
  PutText(out_, h.state);
  PutVar(out_, h.table.size());
  for (const std::string& line : h.table) PutText(out_, line);
  PutSigned(out_, h.cursor);
  Seal();
}

// Covers the bytes since the last seal, starting from that seal's value, so the checksums form a
// chain. Moving sealedUpTo_ past the four stored bytes leaves them out of the next one, and the
// reader must skip them likewise.
void Writer::Seal() {
  sealed_ = Crc32(std::string_view(out_).substr(sealedUpTo_), sealed_);
  PutU32(out_, sealed_);
  sealedUpTo_ = out_.size();
}

void Writer::Pass(const PassInput& pass) {
  pending_.push_back(pass);
  ++passes_;
  // Coded a second at a time, so runs and pairs can look ahead.
  if (pending_.size() >= kCheckEvery) Flush();
}

void Writer::Flush() {
  const std::size_t n = pending_.size();
  // Moves between two 32-bit columns need 33 bits.
  std::vector<std::int64_t> d(n);
  // All moves are worked out first because the choice of a token looks at the next pass.
  // codedCursor_ outlives the flush, so the next batch goes on from the last column.
  for (std::size_t i = 0; i < n; ++i) {
    d[i] = std::int64_t{pending_[i].cursor} - codedCursor_;
    codedCursor_ = pending_[i].cursor;
  }
  std::size_t i = 0;
  while (i < n) {
    const PassInput& p = pending_[i];
    if (Quiet(p, d[i])) {
      std::size_t j = i;
      while (j < n && j - i < 64 && Quiet(pending_[j], d[j])) ++j;
      // A lone quiet pass before a small move is left for the pair below, one byte instead of two:
      // moves 0 and 2 become A6. Other runs store their length less one, so three quiet passes are
      // 02.
      const bool pairNext = j == i + 1 && j < n && Pairable(pending_[j], d[j]);
      if (!pairNext) {
        PutU8(out_, static_cast<std::uint8_t>(j - i - 1));
        i = j;
        continue;
      }
    }
    if (Pairable(p, d[i]) && i + 1 < n && Pairable(pending_[i + 1], d[i + 1])) {
      PutU8(out_, static_cast<std::uint8_t>(0x80 | ((d[i] + 4) << 3) | (d[i + 1] + 4)));
      i += 2;
      continue;
    }
    if (p.events.empty() && d[i] >= -32 && d[i] <= 31) {
      PutU8(out_, static_cast<std::uint8_t>(0x40 | (d[i] + 32)));
    } else {
      PutU8(out_, kTokenFull);
      PutSigned(out_, d[i]);
      PutVar(out_, p.events.size());
      for (const Event& e : p.events) {
        PutU8(out_, e.point);
        PutU8(out_, e.kind);
        PutSigned(out_, e.code);
      }
    }
    ++i;
  }
  pending_.clear();
}

// Flushing first puts the record right after the passes it speaks for, as the reader takes its
// pass number from the passes read so far. The crc is the caller's own value, apart from the seal
// that follows.
void Writer::CheckNow(std::uint32_t crc) {
  Flush();
  PutU8(out_, kTokenCheck);
  PutU32(out_, crc);
  Seal();
}

// e.passes must equal the number of passes written, or Read refuses the file. The mark comes after
// the seal, outside the checksum, and must stay the last bytes.
void Writer::End(const Ending& e) {
  Flush();
  PutU8(out_, kTokenEnd);
  PutU8(out_, static_cast<std::uint8_t>(e.kind));
  PutVar(out_, e.passes);
  PutSigned(out_, e.score);
  PutSigned(out_, e.level);
  Seal();
  out_.append(kEndMark);
}

// Passes not yet followed by a seal are in these bytes too, but Read drops them from a file
// without an end.
const std::string& Writer::Bytes() {
  Flush();
  return out_;
}

namespace {

// The header and the checksum that seals it; `in` is left at the first token.
bool ReadHeaderInto(In& in, Header& h, std::uint32_t& sealed, std::string& error) {
  const std::string_view bytes = in.bytes;
  if (bytes.size() < 6 || bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    error = "not a Korvalin replay";
    return false;
  }
  in.at = 4;
  const std::uint16_t version = static_cast<std::uint16_t>(in.U8() | (in.U8() << 8));
  if (version != kFormatVersion) {
    error = "replay format " + std::to_string(version) + ", this game reads format " +
            std::to_string(kFormatVersion);
    return false;
  }
  h.gameVersion = in.Text();
  h.levelsFolder = in.Text();
  for (int i = 0; i < 8; ++i) h.levelsDigest |= std::uint64_t{in.U8()} << (8 * i);
  const std::uint8_t start = in.U8();
  h.start = static_cast<StartKind>(start);
  h.name = in.Text();
  h.state = in.Text();
  const std::uint64_t lines = in.Var();
  if (lines > kMaxTableLines) in.bad = true;
  for (std::uint64_t i = 0; i < lines && !in.Failed(); ++i) h.table.push_back(in.Text());
  h.cursor = in.Signed32();
  const std::size_t headerEnd = in.at;
  sealed = in.U32();
  // A whole file that reads past its end was damaged: only a cut file may end mid-record.
  const bool whole = bytes.size() >= kEndMark.size() && bytes.ends_with(kEndMark);
  // Three kinds of damage: an impossible value, a read past the end of a file that bears the end
  // mark, and a complete header whose checksum or start kind is wrong. What is left with cut set
  // is a plain truncation.
  if (in.bad || (in.cut && whole) ||
      (!in.cut && (sealed != Crc32(bytes.substr(0, headerEnd)) || start > 2))) {
    error = "damaged header (its checksum does not match)";
    return false;
  }
  if (in.cut) {
    error = "cut short inside its header";
    return false;
  }
  return true;
}

}  // namespace

std::optional<Header> ReadHeader(std::string_view bytes, std::string& error) {
  In in{bytes};
  Header h;
  std::uint32_t sealed = 0;
  if (!ReadHeaderInto(in, h, sealed, error)) return std::nullopt;
  return h;
}

std::optional<Replay> Read(std::string_view bytes, std::string& error) {
  In in{bytes};
  Replay r;
  Header& h = r.header;
  std::uint32_t sealed = 0;
  if (!ReadHeaderInto(in, h, sealed, error)) return std::nullopt;
  const bool whole = bytes.size() >= kEndMark.size() && bytes.ends_with(kEndMark);

  // The tokens, as far as they go; what follows the last checksum that holds is not played.
  std::size_t sealedUpTo = in.at, sealedPasses = 0;
  std::int32_t cursor = h.cursor;
  auto damaged = [&](std::size_t at, const std::string& why) {
    error = "damaged at byte " + std::to_string(at) + " (" + why + ")";
    return std::nullopt;
  };
  // The checksum that ends a record: false when it does not match.
  auto seal = [&] {
    // Taken before the stored value is read, so the checksum does not cover itself. A cut here
    // returns true, and the callers look at the flags again to tell.
    const std::size_t end = in.at;
    const std::uint32_t stored = in.U32();
    if (in.cut) return true;
    if (stored != Crc32(bytes.substr(sealedUpTo, end - sealedUpTo), sealed)) return false;
    sealed = stored;
    sealedUpTo = in.at;
    sealedPasses = r.passes.size();
    return true;
  };
  // A false result, for a cursor outside 32 bits or one pass too many, ends up as damage below.
  auto addPass = [&](std::int64_t delta, std::vector<Event> events) {
    const std::int64_t c = std::int64_t{cursor} + delta;
    if (c < INT32_MIN || c > INT32_MAX || r.passes.size() >= kMaxPasses) return false;
    cursor = static_cast<std::int32_t>(c);
    r.passes.push_back({cursor, std::move(events)});
    return true;
  };
  while (!in.AtEnd()) {
    const std::size_t tokenAt = in.at;
    const std::uint8_t t = in.U8();
    bool ok = true;
    if (t < 0x40) {
      for (int k = 0; k <= t && ok; ++k) ok = addPass(0, {});
    } else if (t < 0x80) {
      ok = addPass((t & 0x3F) - 32, {});
    } else if (t < 0xC0) {
      ok = addPass(((t >> 3) & 7) - 4, {}) && addPass((t & 7) - 4, {});
    } else if (t == kTokenFull) {
      const std::int64_t delta = in.Signed();
      const std::uint64_t count = in.Var();
      std::vector<Event> events;
      if (count > kMaxEventsPerPass) in.bad = true;
      for (std::uint64_t k = 0; k < count && !in.Failed(); ++k) {
        Event e;
        e.point = in.U8();
        e.kind = in.U8();
        e.code = in.Signed32();
        events.push_back(e);
      }
      // A record that failed midway adds no pass and leaves ok true, so the tests after the
      // branches can tell cut from bad.
      ok = in.Failed() || addPass(delta, std::move(events));
    } else if (t == kTokenCheck) {
      const std::uint32_t crc = in.U32();
      const std::uint32_t pass = static_cast<std::uint32_t>(r.passes.size());
      if (!in.cut && !seal()) return damaged(tokenAt, "a checksum of its passes does not match");
      if (!in.cut) r.checks.push_back({pass, crc});
    } else if (t == kTokenEnd) {
      Ending e;
      const std::uint8_t kind = in.U8();
      e.kind = static_cast<EndKind>(kind);
      const std::uint64_t passes = in.Var();
      e.score = in.Signed32();
      e.level = in.Signed32();
      if (!in.Failed() && !seal())
        return damaged(tokenAt, "the checksum of its end does not match");
      if (!in.Failed()) {
        if (kind > 3 || passes != r.passes.size())
          return damaged(tokenAt, "its end does not match its passes");
        const std::string_view rest = bytes.substr(in.at);
        if (rest == kEndMark) {
          e.passes = static_cast<std::uint32_t>(passes);
          r.ending = e;
          return r;
        }
        // All the passes are there; only the mark of a whole file is missing, or some of it.
        if (!kEndMark.starts_with(rest)) return damaged(in.at, "bytes after its end");
        // The seal has just counted all passes, so the trim below drops none, but r.ending stays
        // unset.
        break;
      }
    } else {
      // C3 to FF start no record, so an end mark met where a token should be counts as damage.
      ok = false;
    }
    if (in.bad || !ok) return damaged(tokenAt, "a record no replay holds");
    if (in.cut && whole) return damaged(tokenAt, "a record runs past the end of the file");
    if (in.cut) break;
  }
  // The passes of a whole file end with its end record; the end mark is no record.
  if (whole) return damaged(bytes.size() - kEndMark.size(), "no end record");
  // Passes read after the last matching checksum are dropped, as nothing vouches for them: with a
  // seal at 60 and 90 read, 60 remain.
  r.passes.resize(sealedPasses);
  r.cutReason = "cut short";
  return r;
}

}  // namespace korvalin::replay
