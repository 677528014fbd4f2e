/*
 * Turns a typed server address into the form that API paths are appended to, or refuses it with a
 * reason.
 */
#include "online/server_address.h"

namespace korvalin::online {

std::optional<std::string> NormalServerAddress(const std::string& text, std::string& why) {
  std::string address = text;
  while (!address.empty() && address.back() == '/') address.pop_back();
  std::string rest;
  if (address.rfind("http://", 0) == 0)
    rest = address.substr(7);
  else if (address.rfind("https://", 0) == 0)
    rest = address.substr(8);
  else {
    why = "not a server address (http://… or https://…): " + text;
    return std::nullopt;
  }
  const std::string host = rest.substr(0, rest.find('/'));
  bool plain = !host.empty() && host.find('@') == std::string::npos;
  // Unsigned, so the bytes of UTF-8 letters, 0x80 and up, pass; as signed values they would
  // compare below the space and be refused.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f || c == '?' || c == '#') plain = false;
  if (!plain) {
    why = "not a server address (http://… or https://…): " + text;
    return std::nullopt;
  }
  return address;
}

}  // namespace korvalin::online
