// The media-control commands the music routines send, read once for every player (the
// window's, the browser's and the silent one): "open PATH alias sequence", "window sequence
// handle N", "play sequence", "seek sequence to start", "status sequence position" and "close
// sequence". The keywords are read in any letter case, as the old platform read them; the path
// is kept as written, since file names may tell case apart.
#pragma once

#include <string>
#include <string_view>

namespace korvalin {

struct MusicCommand {
  enum class Kind { Open, Window, Play, SeekToStart, Position, Close, Unknown };
  Kind kind = Kind::Unknown;
  std::string path;  // the piece to open, for Open
};

MusicCommand ParseMusicCommand(std::string_view text);

}  // namespace korvalin
