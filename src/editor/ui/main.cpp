// korvalin-editor: the level editor.
#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "core/filled.h"
#include "core/tr.h"
#include "core/types.h"
#include "data/language.h"
#include "editor_app.h"
#include "editor_cli.h"
#include "platform/sdl/compose_cache.h"
#include "set_choice.h"
#include "shell/launch.h"
#include "ui_window.h"

namespace {

namespace fs = std::filesystem;

// A figure of /proc/self/status in kB (VmRSS: resident memory, VmHWM: its peak).
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalin;
  const EditorCommandLine cl = ParseEditorCommandLine(argc, argv);
  const fs::path exeFolder = ExecutableFolder(argv[0]);
  const auto folder = FindProgramFolder(exeFolder, KORVALIN_DATA_RELATIVE);
  // The editor's language first, so that every line is in it, even a mistake in the options;
  // the game it starts for a test speaks the same.
  if (const std::string warning = ChooseLanguage(cl.language, folder ? folder->path : exeFolder);
      !warning.empty())
    std::cerr << "korvalin-editor: " << warning << '\n';
  switch (cl.action) {
    case EditorCommandLine::Action::Help:
      std::cout << EditorUsageText();
      return 0;
    case EditorCommandLine::Action::Version:
      std::cout << "korvalin-editor " KORVALIN_VERSION "\n";
      return 0;
    case EditorCommandLine::Action::Error:
      std::cerr << "korvalin-editor: "
                << Filled(Tr("{1} (essayez korvalin-editor --help)"), {EditorCommandLineError(cl)})
                << '\n';
      return 2;
    case EditorCommandLine::Action::Edit:
      break;
  }
  if (!folder) {
    std::cerr << "korvalin-editor: "
              << Filled(Tr("le contenu du jeu n'est ni à côté du programme ni dans {1}"),
                        {(exeFolder / KORVALIN_DATA_RELATIVE).lexically_normal().string()})
              << '\n';
    return 1;
  }
  if (!cl.language.empty()) ::setenv("LANGUAGE", cl.language.c_str(), 1);
  EditorStart start;
  start.gameFolder = folder->path;
  start.editorFolder = exeFolder;
  start.level = cl.level;
  std::string error;
  if (!ChooseSet(cl, start, error)) {
    std::cerr << "korvalin-editor: " << error << '\n';
    return 2;
  }

  // Window titles with accents go to X in the character set of the locale: a UTF-8 one.
  const char* ctype = std::setlocale(LC_CTYPE, "");
  if (ctype == nullptr ||
      (std::strstr(ctype, "UTF-8") == nullptr && std::strstr(ctype, "utf8") == nullptr))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  // An interrupt or a termination ends the editor as it ends any program: SDL would turn them
  // into a close request, which asks about unsaved changes and waits.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  UseComposeCache();
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::cerr << "korvalin-editor: SDL: " << SDL_GetError() << '\n';
    return 1;
  }
  int status = 0;
  try {
    UiWindow window(Tr("Éditeur Korvalin"), 1280, 800);
    EditorApp app(window, start);
    if (cl.measureFrames > 0) {
      // Frames as an edit makes them (the playfield redrawn from the level), then frames of
      // the panels alone (the pointer moving over them).
      using Clock = std::chrono::steady_clock;
      for (int i = 0; i < 5; ++i) app.Frame();
      auto measure = [&](bool redraw) {
        const auto t0 = Clock::now();
        for (int i = 0; i < cl.measureFrames; ++i) {
          SDL_Event e;
          while (SDL_PollEvent(&e) != 0) {
          }
          if (redraw) app.ForcePlayfieldRedraw();
          app.Frame();
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
               cl.measureFrames;
      };
      const std::uint64_t draws0 = app.PlayfieldDraws();
      const double edit = measure(true);
      const std::uint64_t draws = app.PlayfieldDraws() - draws0;
      const double still = measure(false);
      std::cout << "frames " << cl.measureFrames << " each way, playfield redrawn " << draws
                << " times\n"
                << "frame with the playfield redrawn: " << edit << " ms\n"
                << "frame of the panels alone: " << still << " ms\n"
                << "resident memory: " << StatusKb("VmRSS:") / 1024 << " MB (peak "
                << StatusKb("VmHWM:") / 1024 << " MB)\n";
    } else {
      // Sleeps on the event queue. After each event it draws on for a moment, a frame every
      // 16 ms, so that ImGui's fades (a dialog darkening what lies behind it) end on the screen
      // rather than stopping where the last frame left them.
      constexpr Uint32 kSettleMs = 300;
      Uint32 settleUntil = SDL_GetTicks() + kSettleMs;
      bool running = true;
      if (cl.printLayout) {
        app.Frame();
        app.Frame();
        std::cout << "playfield " << app.PlayfieldOrigin().first << ' '
                  << app.PlayfieldOrigin().second << std::endl;
      }
      while (running) {
        const bool settling = !SDL_TICKS_PASSED(SDL_GetTicks(), settleUntil);
        window.Pump(settling ? 16 : (app.Busy() ? 250 : -1), [&](const SDL_Event& e) {
          app.OnEvent(e);
          settleUntil = SDL_GetTicks() + kSettleMs;
        });
        running = app.Frame();
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "korvalin-editor: " << e.what() << '\n';
    status = 1;
  }
  SDL_Quit();
  return status;
}
