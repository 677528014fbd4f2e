// Player keys: random strings a client makes once and sends as "Authorization: Bearer KEY".
// The server keeps only their SHA-256.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalin::server {

// SHA-256 of the bytes, 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);

// The key of an "Authorization" header's value, when it is "Bearer " and 32 to 128 characters
// of A-Z a-z 0-9 _ -; nothing otherwise.
std::optional<std::string> KeyFromAuthorization(std::string_view header);

}  // namespace korvalin::server
