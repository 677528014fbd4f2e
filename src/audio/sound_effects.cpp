// The two sound-effect channels.
#include "shell/game.h"

namespace korvalin {

void Game::PlayWav(const std::string&) {}
void Game::LoadSoundBuffer(const std::filesystem::path&) {}
void Game::PlaySoundBuffer() {}

}  // namespace korvalin
