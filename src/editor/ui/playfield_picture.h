// The playfield as the game shows it at the start of the level, in an SDL texture: drawn by
// the game's own display layer and catalogue (LevelPicture), redrawn only when what it shows
// has changed. Also makes the small pictures of the level strip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/level_parse.h"
#include "platform/sdl/level_picture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace korvalin {

// Where a level finds its pictures: its set's folder first, then the game's.
struct ContentFolders {
  std::filesystem::path set;   // the set folder (holds niveaux/, maybe fonds/)
  std::filesystem::path game;  // the game's program folder
  // The file of a background line naming a picture, looked up in the set then in the game.
  std::optional<std::filesystem::path> Background(const std::string& line) const;
};

struct PlayfieldScene {
  std::string background;  // line 1 of the level
  std::vector<LevelBrick> bricks;
  std::int32_t levelNumber = 1;
  bool revealLetters = true;
  bool operator==(const PlayfieldScene& o) const;
};

class PlayfieldPicture {
 public:
  // Throws GameError when the game's pictures cannot be loaded.
  PlayfieldPicture(SDL_Renderer* renderer, const std::filesystem::path& gameFolder);
  ~PlayfieldPicture();
  PlayfieldPicture(const PlayfieldPicture&) = delete;
  PlayfieldPicture& operator=(const PlayfieldPicture&) = delete;

  // Redraws the texture when the scene differs from the one shown. The text returned says what
  // went wrong with the background ("" when all is well); the rest is drawn regardless.
  const std::string& Show(const PlayfieldScene& scene, const ContentFolders& folders);
  SDL_Texture* Texture() const { return texture_; }
  // How many times the back buffer was drawn (for measurements).
  std::uint64_t Draws() const { return draws_; }
  void ForceRedraw() { shownValid_ = false; }

  // A small picture of a scene, `w` × `h`, as a texture of its own (the caller destroys it).
  SDL_Texture* Thumbnail(const PlayfieldScene& scene, const ContentFolders& folders, int w, int h);
  // A picture file scaled to `w` × `h` as a texture (the background chooser); null when it
  // cannot be read.
  SDL_Texture* PictureThumbnail(const std::filesystem::path& bmp, int w, int h);

 private:
  void Compose(const PlayfieldScene& scene, const ContentFolders& folders);
  SDL_Texture* Shrink(SDL_Surface* frame, int w, int h);

  SDL_Renderer* renderer_;
  LevelPicture picture_;
  SDL_Texture* texture_ = nullptr;
  PlayfieldScene shown_;
  bool shownValid_ = false;
  std::string backgroundLoaded_;  // the background line the picture holds
  std::filesystem::path backgroundFolder_;
  bool backgroundValid_ = false;
  std::string backgroundError_;
  std::uint64_t draws_ = 0;
};

}  // namespace korvalin
