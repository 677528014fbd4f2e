// What the two databases share behind OpenStore: the rules they must agree on.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/store.h"

namespace korvalin::server {

// A game taken this often without a verdict goes to Review instead of a fourth worker.
inline constexpr int kMaxAttempts = 3;
// The why remembered when a worker let its lease run out without a word.
inline constexpr const char* kLeaseRanOut = "the lease ran out";

std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& stateDir, std::string& error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string& error);

// 32 hex digits from the system's random source: a lease's mark.
std::string NewLeaseToken();
std::optional<GameStatus> StatusFromName(std::string_view name);
std::string ReviewReason(const std::string& lastWhy);

// What both databases can hold as text: UTF-8 without a NUL (PostgreSQL refuses anything
// else, SQLite would keep it). Names and ids that are not are refused (std::invalid_argument)
// and never found; our own texts (reasons, a worker's name) are cleaned instead.
bool IsCleanText(std::string_view text);
std::string CleanText(std::string_view text);
void RequireCleanText(const char* what, std::string_view text);

// `text` with every copy of the URL's password (as written or percent-decoded) replaced by
// "***": what may be shown or logged. HidePassword(url, url) is the URL fit to print.
std::string HidePassword(const std::string& url, std::string text);

}  // namespace korvalin::server
