// The replay file: a header that makes the game's start reproducible, then the input of every
// frame pass, delta-coded, with a small checksum of the game state once a second.
//
//   "KVRP", format version (u16), game version, levels folder and digest, how the game began,
//   the player's name, the start state (generator, start values, everything the game carries
//   over from before), the top-10 table as it stood, the cursor's column, a CRC-32 of all that;
//   then tokens, one byte each plus their data:
//     0x00-0x3F  1 to 64 quiet passes (no input, the cursor where it was)
//     0x40-0x7F  one pass, no events, the cursor moved by -32 to 31
//     0x80-0xBF  two passes, no events, the cursor moved by -4 to 3 in each
//     0xC0       one pass: cursor move, then its events (event point, kind, code)
//     0xC1       the state checksum at the start of the next pass (CRC-32), then the file's
//                checksum so far (below)
//     0xC2       the end: why, passes, score, level, then the file's checksum so far
//   and last the four bytes FF "END", which tell a whole file from one cut short.
//
// The file's checksum so far is a CRC-32 of the bytes since the last checksum, the record's own
// fields included, started from that last checksum (the header's first): every byte of the file
// is covered, and no stretch of it can be left out or moved. A file cut short plays up to its
// last checksum that holds; any other fault refuses the whole file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalin::replay {

inline constexpr std::uint16_t kFormatVersion = 2;
// A checksum of the game state every this many passes (one second of play).
inline constexpr std::uint32_t kCheckEvery = 60;

enum class StartKind : std::uint8_t { Menu, NewGame, Computer };
// Stopped: the recording stopped with the game still going (a script's end).
enum class EndKind : std::uint8_t { GameOver, NewGame, Quit, Stopped };

struct Event {
  std::uint8_t point = 0;  // which event point of the pass handled it: 0, 1...
  std::uint8_t kind = 0;   // the InputKind, as a number: new kinds need no new format
  std::int32_t code = 0;
  bool operator==(const Event&) const = default;
};

struct PassInput {
  std::int32_t cursor = 0;  // the pointer's column this pass (as last read)
  std::vector<Event> events;
  bool operator==(const PassInput&) const = default;
};

struct Header {
  std::string gameVersion;
  std::string levelsFolder;  // as the game names it, e.g. "\niveaux"
  std::uint64_t levelsDigest = 0;
  StartKind start = StartKind::Menu;
  std::string name;
  std::string state;               // the start state (replay/snapshot)
  std::vector<std::string> table;  // the top-10 lines when the game began
  std::int32_t cursor = 0;         // the column the first pass's move counts from
  bool operator==(const Header&) const = default;
};

struct Ending {
  EndKind kind = EndKind::GameOver;
  std::uint32_t passes = 0;
  std::int32_t score = 0;
  std::int32_t level = 0;
  bool operator==(const Ending&) const = default;
};

struct Check {
  std::uint32_t pass = 0;  // the checksum holds at the start of this pass
  std::uint32_t crc = 0;
};

// A whole replay as read from a file.
struct Replay {
  Header header;
  std::vector<PassInput> passes;
  std::vector<Check> checks;
  std::optional<Ending> ending;  // none: the file was cut short
  std::string cutReason;         // where reading stopped, for a cut file
};

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// Writes the header; then Pass, Check and End append tokens.
class Writer {
 public:
  explicit Writer(const Header& header);
  void Pass(const PassInput& pass);
  void CheckNow(std::uint32_t crc);
  void End(const Ending& ending);
  // The bytes so far; the passes not yet coded are coded first.
  const std::string& Bytes();
  std::uint32_t PassCount() const { return passes_; }

 private:
  void Flush();
  // Ends a stretch of the file with the checksum of its bytes.
  void Seal();
  std::string out_;
  std::size_t sealedUpTo_ = 0;
  std::uint32_t sealed_ = 0;
  std::vector<PassInput> pending_;
  std::int32_t codedCursor_ = 0;
  std::uint32_t passes_ = 0;
};

// Reads a replay. A file that is not a replay, of another format version, cut inside its
// header, or damaged (a checksum that does not match, a record no writer makes, bytes after the
// end) gives nothing and the reason in `error`. A file whose bytes simply end before its end
// record gives the passes up to its last checksum that holds, no ending, and the place in
// `cutReason`.
std::optional<Replay> Read(std::string_view bytes, std::string& error);
// The header alone, its checksum checked, with the same refusals: what a file says of itself
// before any pass is read.
std::optional<Header> ReadHeader(std::string_view bytes, std::string& error);

}  // namespace korvalin::replay
