/*
 * Builds the program folder's content: music is rendered and encoded on a second thread while the
 * calling thread checks the levels and then writes levels, sounds, pictures and icons. Text and
 * byte output goes through one write-then-rename helper, and encoder output is renamed in the same
 * way once its process has succeeded. Failures travel as exceptions; one raised on the music
 * thread surfaces when its result is collected.
 */
#include "pack.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <stdexcept>
#include <vector>

#include "art.hpp"
#include "levels.hpp"
#include "sounds.hpp"

extern char** environ;

namespace kc {

namespace fs = std::filesystem;

namespace {

// Writes under a .part name beside the target, so a failed write leaves an earlier file of the
// final name untouched. The inner block ends before the rename so that the stream is closed first.
void write_file(const fs::path& path, const void* data, std::size_t size) {
  fs::create_directories(path.parent_path());
  const fs::path tmp = path.string() + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!f) throw std::runtime_error("cannot write " + path.string());
  }
  fs::rename(tmp, path);
}

void write_text(const fs::path& path, const std::string& s) {
  write_file(path, s.data(), s.size());
}

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& v) {
  write_file(path, v.data(), v.size());
}

// Runs a program with an explicit argument list (no shell) and returns its process id.
pid_t start(const std::vector<std::string>& argv) {
  // These pointers borrow the strings in argv, which outlive the spawn call; the null entry ends
  // the list as posix_spawnp requires.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // The call returns an error number rather than -1, so anything but zero means failure.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Blocks until the child ends; death by a signal counts as failure just like a non-zero exit code.
void finish(pid_t pid, const std::string& what) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(what + " failed");
}

// Starts one encoder per piece without waiting and collects them in the second loop, so the
// encoders run side by side.
int write_music(const PackOptions& o) {
  const fs::path work = fs::path(o.work) / "music";
  fs::create_directories(work);
  auto pieces = all_music();
  struct Job {
    pid_t pid;
    fs::path tmp, dest;
  };
  std::vector<Job> jobs;
  // Only the oggenc branch consumes a number: its first piece gets 4101, the next 4102. Fixed
  // serials stay the same between runs while the order of pieces holds.
  std::uint32_t serial = 4101;
  for (const Piece& p : pieces) {
    const fs::path dest = fs::path(o.out) / p.path;
    // The name uses the stem alone, so two pieces must not share one even in different folders: an
    // encoder may still be reading the first file.
    const fs::path wav = work / (dest.stem().string() + ".wav");
    write_bytes(wav, encode_wav(p.wave));
    fs::create_directories(dest.parent_path());
    const fs::path tmp = dest.string() + ".part";
    std::vector<std::string> argv;
    if (dest.extension() == ".mp3")
      argv = {o.lame, "--quiet", "--noreplaygain", "-b",        "112", "-q", "5",
              "-m",   "j",       wav.string(),     tmp.string()};
    else
      argv = {o.oggenc, "-Q",         "-q",        "2", "-s", std::to_string(serial++),
              "-o",     tmp.string(), wav.string()};
    jobs.push_back({start(argv), tmp, dest});
  }
  for (const Job& j : jobs) {
    finish(j.pid, "encoding " + j.dest.string());
    fs::rename(j.tmp, j.dest);
  }
  return static_cast<int>(jobs.size());
}

// Gathers all problems before throwing, so one run reports the whole list. Besides the checks per
// level, each code from 1 to 24 must appear in at least one level.
void check_levels(const std::vector<Level>& levels) {
  std::vector<std::string> problems;
  std::set<int> used;
  for (const Level& l : levels) {
    for (auto& e : check_level(l)) problems.push_back(e);
    for (const Brick& b : l.bricks) used.insert(b.code);
  }
  for (int code :
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
    if (!used.count(code)) problems.push_back("no level uses brick code " + std::to_string(code));
  if (!problems.empty()) {
    std::string all;
    for (const auto& p : problems) all += "  " + p + "\n";
    throw std::runtime_error("level designs break the rules:\n" + all);
  }
}

}  // namespace

int write_pack(const PackOptions& o) {
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  const fs::path out(o.out);
  // Music renders and encodes in the background while the pictures are drawn.
  std::future<int> music;
  // The captured reference stays valid because a future from std::async waits for its task when
  // destroyed, even if an exception leaves this function early.
  if (o.music) music = std::async(std::launch::async, [&o] { return write_music(o); });

  int files = 0;
  const auto levels = all_levels();
  check_levels(levels);
  for (const Level& l : levels) {
    write_text(out / level_file(l.number), level_text(l));
    ++files;
    if (has_message(l)) {
      write_text(out / message_file(l.number), message_text(l));
      ++files;
    }
  }
  for (const Sound& s : all_sounds()) {
    write_bytes(out / s.path, encode_wav(s.wave));
    ++files;
  }
  for (const Picture& p : all_pictures()) {
    write_bytes(out / p.path, encode_bmp(p.img));
    ++files;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const fs::path path = out / ("icons/korvalin-" + std::to_string(size) + ".png");
    fs::create_directories(path.parent_path());
    save_png(app_icon(size), path.string(), false);
    save_png(editor_icon(size),
             (out / ("icons/korvalin-editor-" + std::to_string(size) + ".png")).string(), false);
    files += 2;
  }
  const auto t1 = clock::now();
  // Without music the future holds no state, so get() must not be called on it.
  if (o.music) files += music.get();
  const auto t2 = clock::now();
  std::printf(
      "korvalin-contentgen: %d files in %s (pictures, sounds, levels %.1f s; music %.1f s)\n",
      files, o.out.c_str(), std::chrono::duration<double>(t1 - t0).count(),
      std::chrono::duration<double>(t2 - t0).count());
  return files;
}

}  // namespace kc
