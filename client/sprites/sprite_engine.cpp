/*
 * Implements sprites and the engine that owns them. AddSprite hands a sprite the engine's surface
 * and list. Move runs once a frame: it releases sprites marked dead, calls Move on the others,
 * then sorts by Z when something was added. Removals go through RemoveAt, which shifts the pass
 * counters so a sprite that leaves during a pass makes the pass neither skip nor repeat a
 * neighbour. Each sprite owns an anchor that SpriteRef handles watch; resetting it in the
 * destructor makes every handle read null.
 */
#include "client/sprites/sprite_engine.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <utility>

#include "client/sprites/blit16.h"
#include "shared/logger.h"

namespace qm {

TSpriteEngine* SpriteEngine = nullptr;

int TSpriteList::IndexOf(const TSprite* sprite) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == sprite) return static_cast<int>(i);
  return -1;
}

TSprite::TSprite(const std::string& file, int w, int h)
    : W(w), H(h), anchor_(std::make_shared<TSprite* const>(this)) {
  SrcRect.y = 0;
  SrcRect.w = static_cast<Uint16>(w);
  SrcRect.h = static_cast<Uint16>(h);
  struct stat st {};
  // An empty or missing file name leaves Image null and FrameCount 0, and Draw then does nothing.
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    LogError("Image illisible " + file, "TSprite.Create");
    return;
  }
  // Without a video mode there is no display format: keep the picture as read.
  SDL_Surface* converted = SDL_GetVideoSurface() ? SDL_DisplayFormat(loaded) : nullptr;
  if (converted) {
    SDL_FreeSurface(loaded);
    Image = converted;
  } else {
    Image = loaded;
  }
  Flags = kSpriteKeyFlags;
  // Magenta, mapped into the picture's own pixel format, becomes the transparent key.
  SDL_SetColorKey(Image, Flags, SDL_MapRGB(Image->format, 255, 0, 255));
  // A 96-pixel-wide strip with w 32 gives 3 frames; w 0 gives 0 frames and avoids dividing by
  // zero.
  FrameCount = w > 0 ? Image->w / w : 0;
}

TSprite::~TSprite() {
  // The anchor is dropped first, so handles already read null while the sprite leaves its engine
  // and frees its picture.
  anchor_.reset();
  if (engine_) engine_->RemoveSprite(this);
  if (Image) SDL_FreeSurface(Image);
}

void TSprite::GetRect(SDL_Rect& r) {
  r.x = static_cast<Sint16>(X);
  r.y = static_cast<Sint16>(Y);
  r.w = static_cast<Uint16>(W);
  r.h = static_cast<Uint16>(H);
}

void TSprite::Draw() {
  if (!Image || !Surface) return;
  // Frames sit side by side: AnimPhase 2 with W 32 reads from x 64.
  SrcRect.x = static_cast<Sint16>(AnimPhase * W);
  SDL_Rect dest{static_cast<Sint16>(X), static_cast<Sint16>(Y), 0, 0};
  Blit16(Image, &SrcRect, Surface, &dest);
  // Blit16 writes the clipped rectangle back into dest, so PrevRect has zero size when nothing was
  // drawn.
  PrevRect = dest;
}

void TSprite::Move() {}

void TSprite::Release() {
  if (Image) SDL_FreeSurface(Image);
  Image = nullptr;
  // Runs the virtual destructor; an engine that still lists the sprite is left by RemoveSprite
  // there.
  delete this;
}

void TSprite::Detach() {
  if (engine_) engine_->RemoveSprite(this);
}

TSpriteEngine::TSpriteEngine(SDL_Surface* surface) : Surface(surface) {}

TSpriteEngine::~TSpriteEngine() { Clear(); }

void TSpriteEngine::AddSprite(TSprite* sprite) {
  if (!sprite) return;
  // A sprite lives in one list once: a second add would free it twice.
  if (sprite->engine_) sprite->engine_->RemoveSprite(sprite);
  sprite->Surface = Surface;
  sprite->ParentList = &Sprites;
  sprite->engine_ = this;
  Sprites.items_.push_back(sprite);
  NeedSort = true;
}

void TSpriteEngine::RemoveSprite(TSprite* sprite) {
  if (!sprite) return;
  const int index = Sprites.IndexOf(sprite);
  if (index >= 0) RemoveAt(index);
}

void TSpriteEngine::RemoveAt(int index) {
  TSprite* sprite = Sprites.items_[static_cast<std::size_t>(index)];
  Sprites.items_.erase(Sprites.items_.begin() + index);
  sprite->engine_ = nullptr;
  sprite->ParentList = nullptr;
  if (!moving_) return;
  // Keep the pass pointing at the same sprites it would have met.
  if (index < passCount_) --passCount_;
  if (index < passIndex_)
    --passIndex_;
  else if (index == passIndex_)
    currentLeft_ = true;
}

void TSpriteEngine::Move() {
  if (moving_) return;  // a sprite's Move cannot start a second pass
  moving_ = true;
  passIndex_ = 0;
  passCount_ = Sprites.Count();
  // passCount_ limits the pass to the sprites present when it began, so sprites added during it
  // are first moved next frame; the second bound stops the pass when removals shorten the list.
  while (passIndex_ < passCount_ && passIndex_ < Sprites.Count()) {
    TSprite* sprite = Sprites[passIndex_];
    if (sprite->IsDead) {
      RemoveAt(passIndex_);  // the next sprite is now at passIndex_
      // RemoveAt has already cleared engine_, so the destructor does not look for the sprite in
      // the list again.
      sprite->Release();
    } else {
      currentLeft_ = false;
      sprite->Move();
      if (!currentLeft_) ++passIndex_;
    }
  }
  moving_ = false;
  if (NeedSort) {
    SortSprites();
    NeedSort = false;
  }
}

int TSpriteEngine::CompareZ(const TSprite* a, const TSprite* b) {
  if (a->Z < b->Z) return -1;
  if (a->Z > b->Z) return 1;
  return 0;
}

namespace {

// The list's own quick sort: sprites of equal Z end in the order these
// exchanges leave them, which the drawing order depends on.
void QuickSort(std::vector<TSprite*>& items, int l, int r) {
  int i, j;
  do {
    i = l;
    j = r;
    // The middle element is the pivot; equal-Z sprites may swap places, and the drawing order
    // follows from that.
    const TSprite* p = items[static_cast<std::size_t>((l + r) >> 1)];
    do {
      while (TSpriteEngine::CompareZ(p, items[static_cast<std::size_t>(i)]) > 0) ++i;
      while (TSpriteEngine::CompareZ(p, items[static_cast<std::size_t>(j)]) < 0) --j;
      if (i <= j) {
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(items, l, j);
    l = i;
  } while (i < r);
}

}  // namespace

void TSpriteEngine::SortSprites() {
  if (Sprites.Count() >= 2) QuickSort(Sprites.items_, 0, Sprites.Count() - 1);
}

void TSpriteEngine::Clear() {
  // Each sprite is taken out before it is released, so its destructor finds no engine to remove it
  // from.
  while (!Sprites.Empty()) {
    TSprite* sprite = Sprites[0];
    RemoveAt(0);
    sprite->Release();
  }
}

}  // namespace qm
