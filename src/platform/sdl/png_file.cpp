/*
 * Encodes a surface as PNG into a string and passes the finished bytes to the atomic writer, so a
 * failed encoding leaves the target file alone. WritePngAtomically builds an SDL stream whose
 * callbacks all work on one Sink on its stack, reached through the stream's user data pointer.
 * SDL_image drives those callbacks and closes the stream before the bytes are used.
 */
#include "platform/sdl/png_file.h"

#include <SDL_image.h>

#include <algorithm>

#include "data/atomic_file.h"

namespace korvalin {

namespace {

// An SDL stream writing into a string, so SDL_image encodes without touching the disk.
struct Sink {
  std::string bytes;
  size_t at = 0;
};

Sink& SinkOf(SDL_RWops* rw) {
  return *static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(SinkOf(rw).bytes.size());
}

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sink& s = SinkOf(rw);
  // Any other whence counts from the end: with 100 bytes held, an offset of -4 lands on 96.
  const Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at)
                                              : static_cast<Sint64>(s.bytes.size());
  if (base + offset < 0) return SDL_SetError("seek before the start");
  // The position may lie past the end; a later write fills the gap with zero bytes.
  s.at = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(s.at);
}

size_t SinkRead(SDL_RWops* rw, void* to, size_t size, size_t count) {
  Sink& s = SinkOf(rw);
  if (size == 0 || s.at >= s.bytes.size()) return 0;
  // Only whole items are read: with 10 bytes left and items of 4, two are copied and 2 bytes stay
  // unread.
  const size_t n = std::min(count, (s.bytes.size() - s.at) / size);
  s.bytes.copy(static_cast<char*>(to), n * size, s.at);
  s.at += n * size;
  return n;
}

size_t SinkWrite(SDL_RWops* rw, const void* from, size_t size, size_t count) {
  Sink& s = SinkOf(rw);
  const size_t n = size * count;
  // Grows only when the write passes the end, so going back to patch earlier bytes keeps what
  // follows them.
  if (s.bytes.size() < s.at + n) s.bytes.resize(s.at + n);
  s.bytes.replace(s.at, n, static_cast<const char*>(from), n);
  s.at += n;
  return count;
}

int SinkClose(SDL_RWops* rw) {
  // Frees the stream alone; the Sink belongs to the caller, who still needs its bytes.
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool WritePngAtomically(const std::filesystem::path& file, SDL_Surface* surface,
                        std::string& error) {
  Sink sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    error = "cannot write " + file.string() + ": " + SDL_GetError();
    return false;
  }
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  // The 1 makes SDL_image close the stream, which frees rw through SinkClose, so rw must not be
  // touched afterwards.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return WriteFileAtomically(file, sink.bytes, error);
}

}  // namespace korvalin
