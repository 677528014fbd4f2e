// korvalin-contentgen: makes Korvalin's default content pack (pictures, sounds, music, levels).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "pack.hpp"
#include "text.hpp"

namespace {

void usage() {
  std::puts(
      "usage: korvalin-contentgen --out DIR [--work DIR] [--lame PATH] [--oggenc PATH] "
      "[--no-music]\n"
      "       korvalin-contentgen --contact-sheets DIR\n"
      "\n"
      "  --out DIR             write the whole pack into the program folder DIR\n"
      "  --work DIR            scratch folder for the music masters (default "
      "DIR/../contentgen-work)\n"
      "  --lame, --oggenc      encoders to use (default: found on PATH)\n"
      "  --no-music            skip the music (quick runs)\n"
      "  --contact-sheets DIR  draw every picture on labelled sheets and preview every level");
}

}  // namespace

int main(int argc, char** argv) {
  kc::PackOptions opt;
  std::string sheets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. If there is none, the program ends with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvalin-contentgen: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out")
      opt.out = value();
    else if (a == "--work")
      opt.work = value();
    else if (a == "--lame")
      opt.lame = value();
    else if (a == "--oggenc")
      opt.oggenc = value();
    else if (a == "--no-music")
      opt.music = false;
    else if (a == "--contact-sheets")
      sheets = value();
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "korvalin-contentgen: unknown argument %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  if (opt.out.empty() && sheets.empty()) {
    usage();
    return 2;
  }
  // With contact sheets alone, out is empty and this path goes unused, since opt is passed only to
  // write_pack.
  if (opt.work.empty()) opt.work = opt.out + "/../contentgen-work";
  int rc = 0;
  SDL_Init(0);
  // Both jobs can run in one call, sheets first. An exception from the sheets skips the pack and
  // gives status 1, while wrong usage gives 2.
  try {
    if (!sheets.empty()) {
      const int n = kc::write_sheets(sheets);
      std::printf("korvalin-contentgen: %d sheets in %s\n", n, sheets.c_str());
    }
    if (!opt.out.empty()) kc::write_pack(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvalin-contentgen: %s\n", e.what());
    rc = 1;
  }
  // Placed after the try block so that it also runs when a job failed, and before SDL_Quit so that
  // fonts are closed while SDL is still up.
  kc::close_fonts();
  SDL_Quit();
  return rc;
}
