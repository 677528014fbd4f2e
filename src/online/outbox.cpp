/*
 * Keeps games as files in one folder, where a game's state is simply the place its name is found.
 * Put adds a waiting file unless the name is already known, Waiting and Read serve the sender, and
 * MarkSent or SetAside ends the wait. Both of these write their note before the waiting file goes,
 * so a crash between the two steps leaves a game still waiting, not one that vanished.
 */
#include "online/outbox.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/atomic_file.h"
#include "data/text_file.h"

namespace korvalin::online {

namespace fs = std::filesystem;

namespace {

// A replay is at most 256 KB on the server; anything much larger in the folder is not ours.
constexpr std::size_t kLargestGame = 1u << 20;

// 40 characters hold NameOf's 32 digits, the dash and 7 digits of length; kLargestGame, 100000 in
// hex, needs 6.
bool IsName(const std::string& s) {
  return !s.empty() && s.size() <= 40 &&
         s.find_first_not_of("0123456789abcdef-") == std::string::npos;
}

}  // namespace

std::string Outbox::NameOf(const std::string& bytes) {
  // Two FNV-1a runs from different starts: 128 bits, ample for one player's games.
  std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (const char c : bytes) {
    // Without the cast a signed char would spread its sign over the upper bits, and the name would
    // differ between platforms.
    a = (a ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    b = (b ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    // Folds high bits back into the low ones, a step a does not have, so the two runs differ in
    // more than their start.
    b ^= b >> 29;
  }
  char name[64];
  std::snprintf(name, sizeof name, "%016llx%016llx-%zx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b), bytes.size());
  return name;
}

fs::path Outbox::WaitingFile(const std::string& name) const {
  return folder_ / (name + ".kvr");
}

std::optional<std::string> Outbox::Put(const std::string& bytes, std::string& why) {
  const std::string name = NameOf(bytes);
  std::error_code ec;
  if (SentId(name) || fs::exists(WaitingFile(name), ec) ||
      fs::exists(folder_ / "refused" / (name + ".kvr"), ec))
    return name;
  fs::create_directories(folder_, ec);
  if (ec) {
    why = folder_.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (!WriteFileAtomically(WaitingFile(name), bytes, why)) return std::nullopt;
  return name;
}

std::vector<std::string> Outbox::Waiting() const {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  // A folder not made yet sets ec and gives an empty range, so the answer is an empty list and no
  // exception.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".kvr" || !entry.is_regular_file(ec)) continue;
    const std::string name = p.stem().string();
    if (!IsName(name)) continue;
    found.emplace_back(entry.last_write_time(ec), name);
  }
  // Pairs compare by time, then by name, so games with equal times still come in a fixed order.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

std::optional<std::string> Outbox::Read(const std::string& name) const {
  std::string why;
  return ReadWholeFile(WaitingFile(name), kLargestGame, why);
}

void Outbox::MarkSent(const std::string& name, long long id) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  {
    // The inner scope closes the stream, which hands the line to the system before the waiting
    // file is removed.
    std::ofstream out(folder_ / "sent", std::ios::app);
    out << name << ' ' << id << '\n';
  }
  fs::remove(WaitingFile(name), ec);
}

std::optional<long long> Outbox::SentId(const std::string& name) const {
  std::ifstream in(folder_ / "sent");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string n;
    long long id = 0;
    // A line without both a name and a number is passed over, and the search goes on.
    if (fields >> n >> id && n == name) return id;
  }
  return std::nullopt;
}

void Outbox::SetAside(const std::string& name, const std::string& reason) {
  const fs::path refused = folder_ / "refused";
  std::error_code ec;
  fs::create_directories(refused, ec);
  std::string why;
  WriteFileAtomically(refused / (name + ".txt"), reason + "\n", why);
  fs::rename(WaitingFile(name), refused / (name + ".kvr"), ec);
  if (ec) fs::remove(WaitingFile(name), ec);  // never sent again, whatever became of the copy
}

std::optional<std::string> Outbox::RefusedReason(const std::string& name) const {
  std::ifstream in(folder_ / "refused" / (name + ".txt"));
  std::string reason;
  // Gives back the first line only; a missing or empty file is nothing.
  if (!std::getline(in, reason)) return std::nullopt;
  return reason;
}

}  // namespace korvalin::online
