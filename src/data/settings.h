// The player's kept settings: one `key=value` a line in $XDG_CONFIG_HOME/korvalin/settings.
// config.txt keeps the name alone, as it always has; everything else a player expects a game
// to remember between runs lives here.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace korvalin {

class Settings {
 public:
  // No file yet: the defaults, no warning. A file that cannot be read or holds a line that is
  // not `key=value` means the defaults too; `warning` then says why, in one line naming the
  // file, and the file is rewritten whole at the next change.
  static Settings Load(const std::filesystem::path& file, std::string* warning = nullptr);

  // $XDG_CONFIG_HOME/korvalin/settings, else ~/.config/korvalin/settings; empty without a home.
  static std::filesystem::path DefaultFile(const char* xdgConfigHome, const char* home);
  static std::filesystem::path DefaultFile();

  std::optional<std::string> Get(const std::string& key) const;
  bool GetBool(const std::string& key, bool fallback) const;

  // Changes one value and, when it really changed, writes the file through a temporary file
  // and a rename (creating its folder). The file is read again first and only this key
  // changes in it, so what another copy of the game kept meanwhile stays (and is taken in).
  // Returns an error text, empty on success; a failure keeps the value in memory so the game
  // goes on with it.
  std::string Set(const std::string& key, const std::string& value);
  std::string SetBool(const std::string& key, bool value) { return Set(key, value ? "1" : "0"); }

  const std::filesystem::path& File() const { return file_; }

 private:
  std::string Save() const;
  std::filesystem::path file_;
  std::map<std::string, std::string> values_;
};

}  // namespace korvalin
