// The games waiting to be sent, kept in a folder of the player's so that none is lost to a
// quit, a crash or a server away: `NAME.kvr` waits, `sent` lists what the server took (one
// "NAME ID" a line), `refused/` keeps what it turned down with the reason beside it. NAME is a
// digest of the replay's bytes, so the same game is one file and is sent once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvalin::online {

class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The name a game's bytes are kept under (its digest and length, in hex).
  static std::string NameOf(const std::string& bytes);

  // Keeps a finished game until it is sent: its name, or nothing with the reason in `why`.
  // A game already waiting, sent or refused is not kept again (its name all the same).
  std::optional<std::string> Put(const std::string& bytes, std::string& why);

  // The names waiting, oldest first.
  std::vector<std::string> Waiting() const;
  std::optional<std::string> Read(const std::string& name) const;

  // The server took the game under `id`: noted, and the waiting file goes.
  void MarkSent(const std::string& name, long long id);
  std::optional<long long> SentId(const std::string& name) const;

  // The server turned it down for good: moved to refused/, with `reason` in NAME.txt.
  void SetAside(const std::string& name, const std::string& reason);
  std::optional<std::string> RefusedReason(const std::string& name) const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path WaitingFile(const std::string& name) const;
  std::filesystem::path folder_;
};

}  // namespace korvalin::online
