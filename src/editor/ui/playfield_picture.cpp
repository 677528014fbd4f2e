/*
 * Draws a level scene into the back buffer of one LevelPicture, then copies it out as a texture,
 * full size or shrunk. Show and Thumbnail both go through Compose, which loads the background when
 * needed and draws the bricks over it. They share that one buffer and one remembered background,
 * so a thumbnail makes the next Show draw again. Show skips all work while scene and set folder
 * stay the same, whereas PictureThumbnail shrinks a file without touching the shared state.
 */
#include "playfield_picture.h"

#include <SDL.h>

#include <algorithm>

#include "core/filled.h"
#include "core/tr.h"
#include "core/types.h"
#include "data/paths.h"

namespace korvalin {

namespace fs = std::filesystem;

std::optional<fs::path> ContentFolders::Background(const std::string& line) const {
  if (!IsSafeGameName(line)) return std::nullopt;
  const std::string relative = "\\fonds\\" + line;
  // A picture in the set hides one of the same name in the game's folder; with no set, only the
  // game's folder is searched.
  if (!set.empty())
    if (auto found = ResolveGamePath(set, relative)) return found;
  return ResolveGamePath(game, relative);
}

bool PlayfieldScene::operator==(const PlayfieldScene& o) const {
  // Show relies on this comparison to skip drawing: a new brick field that alters the picture must
  // be added here, or the old picture stays.
  auto same = [](const LevelBrick& a, const LevelBrick& b) {
    return a.x == b.x && a.y == b.y && a.code == b.code && a.letterX == b.letterX &&
           a.letterY == b.letterY && a.letter == b.letter;
  };
  // Giving both ends of both lists makes lists of different lengths unequal instead of reading
  // past the shorter one. Order counts too.
  return background == o.background && levelNumber == o.levelNumber &&
         revealLetters == o.revealLetters &&
         std::equal(bricks.begin(), bricks.end(), o.bricks.begin(), o.bricks.end(), same);
}

PlayfieldPicture::PlayfieldPicture(SDL_Renderer* renderer, const fs::path& gameFolder)
    : renderer_(renderer), picture_(gameFolder) {
  // Kept in the window's own pixel format: the 16-bit frame is converted once per redraw, not
  // on every copy to the window.
  texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenW, kScreenH);
  if (texture_ == nullptr)
    throw GameError(
        Filled(Tr("impossible de faire la texture de l'aire de jeu : {1}"), {SDL_GetError()}));
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);  // opaque: copied, not blended
}

PlayfieldPicture::~PlayfieldPicture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

void PlayfieldPicture::Compose(const PlayfieldScene& scene, const ContentFolders& folders) {
  // The set folder is part of the test because the same line can name another file in another set.
  if (!backgroundValid_ || scene.background != backgroundLoaded_ ||
      folders.set != backgroundFolder_) {
    backgroundError_.clear();
    try {
      if (IsBitmapName(scene.background)) {
        if (auto file = folders.Background(scene.background)) {
          picture_.SetBackgroundPicture(*file);
        } else {
          backgroundError_ = "image de fond introuvable : " + scene.background;
          picture_.SetBackgroundColour(0);
        }
      } else if (auto colour = ColourOf(scene.background)) {
        picture_.SetBackgroundColour(*colour);
      } else {
        backgroundError_ = "couleur trop grande pour 32 bits : " + scene.background;
        picture_.SetBackgroundColour(0);
      }
    } catch (const std::exception& e) {
      backgroundError_ = e.what();
      picture_.SetBackgroundColour(0);
    }
    // Recorded after a failure too: the message and the colour 0 then stay, with no new search at
    // each redraw, until the line or the set changes.
    backgroundLoaded_ = scene.background;
    backgroundFolder_ = folders.set;
    backgroundValid_ = true;
  }
  picture_.Draw(scene.bricks, scene.levelNumber, scene.revealLetters);
  ++draws_;
}

const std::string& PlayfieldPicture::Show(const PlayfieldScene& scene,
                                          const ContentFolders& folders) {
  if (shownValid_ && scene == shown_ && folders.set == backgroundFolder_) return backgroundError_;
  Compose(scene, folders);
  SDL_Surface* frame = picture_.BackBuffer();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    SDL_ConvertPixels(kScreenW, kScreenH, SDL_PIXELFORMAT_RGB565, frame->pixels, frame->pitch,
                      SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    SDL_UnlockTexture(texture_);
  }
  shown_ = scene;
  shownValid_ = true;
  return backgroundError_;
}

// Reads `frame` as 16-bit 5-6-5 pixels, so callers must pass that format. The frame stays theirs;
// the result is null when SDL refuses the surface or the texture.
SDL_Texture* PlayfieldPicture::Shrink(SDL_Surface* frame, int w, int h) {
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  if (small == nullptr) return nullptr;
  // Each small pixel is the mean of the block of the big picture it covers.
  const auto* src = static_cast<const std::uint8_t*>(frame->pixels);
  auto* dst = static_cast<std::uint8_t*>(small->pixels);
  for (int y = 0; y < h; ++y) {
    // With 480 rows shrunk to 100, y = 1 covers rows 4 to 8 (480/100 = 4, 960/100 = 9, end
    // excluded). When enlarging, both divisions can give the same row; the max keeps one, so n is
    // never 0.
    const int y0 = y * frame->h / h, y1 = std::max(y0 + 1, (y + 1) * frame->h / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * frame->w / w, x1 = std::max(x0 + 1, (x + 1) * frame->w / w);
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int yy = y0; yy < y1; ++yy) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(src + yy * frame->pitch);
        for (int xx = x0; xx < x1; ++xx, ++n) {
          const std::uint16_t p = row[xx];
          r += p >> 11;
          g += (p >> 5) & 0x3F;
          b += p & 0x1F;
        }
      }
      // The channels are averaged apart, rounding down (31 and 30 give 30), so each mean still
      // fits its own bits.
      reinterpret_cast<std::uint16_t*>(dst + y * small->pitch)[x] =
          static_cast<std::uint16_t>((r / n) << 11 | (g / n) << 5 | (b / n));
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, small);
  SDL_FreeSurface(small);
  return t;
}

SDL_Texture* PlayfieldPicture::Thumbnail(const PlayfieldScene& scene, const ContentFolders& folders,
                                         int w, int h) {
  Compose(scene, folders);
  shownValid_ = false;  // the back buffer no longer holds what the big texture shows
  return Shrink(picture_.BackBuffer(), w, h);
}

SDL_Texture* PlayfieldPicture::PictureThumbnail(const fs::path& bmp, int w, int h) {
  SDL_Surface* loaded = SDL_LoadBMP(bmp.c_str());
  if (loaded == nullptr) return nullptr;
  // A BMP may come in another pixel layout, and Shrink reads only 16-bit pixels.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return nullptr;
  SDL_Texture* t = Shrink(rgb, w, h);
  SDL_FreeSurface(rgb);
  return t;
}

}  // namespace korvalin
