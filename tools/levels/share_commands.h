// korvalin-levels publish and get: level sets through a Korvalin server.
#pragma once

#include <filesystem>
#include <string>

namespace korvalin::levels {

// Exit status: 0 done, 1 refused or failed (with the reason on standard error, the checker's
// faults on standard output), 2 a bad argument.
int Publish(const std::string& nameOrDir, const std::string& server,
            const std::filesystem::path& gameContent);
int Get(const std::string& id, const std::string& server, const std::filesystem::path& gameContent);

}  // namespace korvalin::levels
