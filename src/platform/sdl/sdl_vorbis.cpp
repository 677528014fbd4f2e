#include "platform/sdl/sdl_vorbis.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/sdl/mixer_library.h"

namespace korvalin {

namespace {

// A second of sound at a time: every 21st turn of the audio thread decodes, some 1.5 ms.
constexpr double kBurstSeconds = 1.0;

}  // namespace

struct VorbisStream::File {
  OggVorbis_File vf{};
  ~File() { MixerCalls().ov_clear(&vf); }
};

std::unique_ptr<VorbisStream> VorbisStream::Open(const std::string& path, int rate, int channels) {
  std::string why;
  if (Mixer(why) == nullptr) return nullptr;  // no libvorbisfile: nothing to stream
  auto file = std::make_unique<File>();
  // A file it refuses is closed and cleared again; clearing it once more does nothing.
  if (MixerCalls().ov_fopen(path.c_str(), &file->vf) != 0) return nullptr;
  const vorbis_info* info = MixerCalls().ov_info(&file->vf, -1);
  if (info == nullptr || info->rate != rate || info->channels != channels ||
      MixerCalls().ov_seekable(&file->vf) == 0)
    return nullptr;
  return std::unique_ptr<VorbisStream>(new VorbisStream(std::move(file), rate, channels));
}

VorbisStream::VorbisStream(std::unique_ptr<File> file, int rate, int channels)
    : file_(std::move(file)), rate_(rate), channels_(channels) {}

VorbisStream::~VorbisStream() {
  Stop();
}

void VorbisStream::Start() {
  // Out of the hook the audio thread leaves it alone (setting the hook waits for its turn).
  Stop();
  MixerCalls().ov_pcm_seek(&file_->vf, 0);
  at_ = end_ = 0;
  decodedAll_ = false;
  played_.store(0, std::memory_order_relaxed);
  playing_.store(true, std::memory_order_release);
  MixerCalls().HookMusic(&VorbisStream::Mix, this);
  hooked_ = true;
}

void VorbisStream::Stop() {
  if (hooked_) MixerCalls().HookMusic(nullptr, nullptr);
  hooked_ = false;
  playing_.store(false, std::memory_order_release);
}

double VorbisStream::Seconds() const {
  return MixerCalls().ov_time_total(&file_->vf, -1);
}

void VorbisStream::Decode() {
  burst_.resize(static_cast<std::size_t>(rate_ * kBurstSeconds) *
                static_cast<std::size_t>(channels_));
  at_ = end_ = 0;
  while (end_ < burst_.size()) {
    int section = 0;
    const long got =
        MixerCalls().ov_read(&file_->vf, reinterpret_cast<char*>(burst_.data() + end_),
                             static_cast<int>((burst_.size() - end_) * sizeof(std::int16_t)),
                             std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the file: what follows plays on
    if (got <= 0) {
      decodedAll_ = true;  // the end, or damage the decoder cannot pass
      break;
    }
    end_ += static_cast<std::size_t>(got) / sizeof(std::int16_t);
  }
}

void VorbisStream::Mix(void* self, std::uint8_t* stream, int len) {
  auto& s = *static_cast<VorbisStream*>(self);
  auto wanted = static_cast<std::size_t>(len) / sizeof(std::int16_t);
  while (wanted > 0 && s.playing_.load(std::memory_order_relaxed)) {
    if (s.at_ == s.end_) {
      if (s.decodedAll_) {
        s.playing_.store(false, std::memory_order_release);
        break;
      }
      s.Decode();
      continue;
    }
    const std::size_t n = std::min(wanted, s.end_ - s.at_);
    std::memcpy(stream, s.burst_.data() + s.at_, n * sizeof(std::int16_t));
    stream += n * sizeof(std::int16_t);
    s.at_ += n;
    wanted -= n;
    s.played_.fetch_add(n / static_cast<std::size_t>(s.channels_), std::memory_order_relaxed);
  }
}

}  // namespace korvalin
