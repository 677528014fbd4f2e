// The media service's answers as the music watchdog reads them.
#include <algorithm>

#include "audio/audio.h"

namespace korvalin {

namespace {
// The answer buffer of the position query, filled with NUL characters before each query.
constexpr std::size_t kAnswerLength = 255;
}  // namespace

std::string TrimAtNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

std::string PositionAnswer(const std::string& answer) {
  std::string buffer(kAnswerLength, '\0');
  // The service writes its answer and a closing NUL into the buffer.
  buffer.replace(0, std::min(answer.size(), kAnswerLength - 1), answer, 0, kAnswerLength - 1);
  return buffer;
}

}  // namespace korvalin
