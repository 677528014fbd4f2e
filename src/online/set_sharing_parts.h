// What publishing and fetching share: a scratch folder that goes away, reading the server's
// JSON answers.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "online/http_client.h"
#include "online/set_sharing.h"

namespace korvalin::online {

// A hidden folder made in `parent`, removed with everything in it unless kept.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  bool Make(const std::filesystem::path& parent, ShareError& error);
};

// The answer's body as JSON; nothing (kind Unreachable or BadAnswer) when there was no answer
// or it is not a JSON object.
std::optional<nlohmann::json> AnswerJson(const HttpAnswer& answer, const std::string& server,
                                         ShareError& error);

// The "error" of an error answer, made printable; "status N" without one.
std::string ErrorText(const nlohmann::json& answer, long status);

// A SET of the API; nothing when its id is not an id or its name is missing.
std::optional<RemoteSet> SetFromJson(const nlohmann::json& json);

}  // namespace korvalin::online
