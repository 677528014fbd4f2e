#include "server/store.h"

namespace korvalin::server {

const char* StatusName(GameStatus s) {
  switch (s) {
    case GameStatus::Pending:
      return "pending";
    case GameStatus::Verified:
      return "verified";
    case GameStatus::Rejected:
      return "rejected";
    case GameStatus::Review:
      return "review";
  }
  return "pending";
}

}  // namespace korvalin::server
