// Sprites: the base of everything drawn over the map tiles, the engine that
// owns them all, moves them once a frame, frees the dead ones and keeps them
// ordered by Z, and the handle through which anything else keeps a sprite.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace qm {

class TSprite;
class TSpriteEngine;

// Colour-key flags of a sprite picture: SDL_SRCCOLORKEY | SDL_RLEACCEL | SDL_HWACCEL.
inline constexpr std::uint32_t kSpriteKeyFlags = 0x5100;

// Sprite kinds (`ID`).
enum SpriteKind : std::uint8_t {
  kSpritePlain = 0,
  kSpritePlayer = 1,
  kSpriteOtherPlayer = 2,
  kSpriteCursor = 3,
  kSpriteFixedEvent = 4,
  kSpriteMovingEvent = 5,
  kSpriteMonster = 6,
  kSpriteEffect = 7,
  kSpriteNumber = 8,
};

// A reference to a sprite that reads as null once the sprite has been
// released, so a global, an event cell or a follower never touches freed
// memory. A killed sprite still reads as present until the engine frees it.
template <class T>
class SpriteRef {
 public:
  SpriteRef() = default;
  SpriteRef(std::nullptr_t) {}
  SpriteRef(T* sprite) { reset(sprite); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  SpriteRef(const SpriteRef<U>& other) : anchor_(other.anchor_) {}

  SpriteRef& operator=(T* sprite) {
    reset(sprite);
    return *this;
  }
  SpriteRef& operator=(std::nullptr_t) {
    anchor_.reset();
    return *this;
  }

  T* get() const {
    const auto anchor = anchor_.lock();
    return anchor ? static_cast<T*>(*anchor) : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* sprite) const { return get() == sprite; }
  void reset(T* sprite = nullptr);

 private:
  template <class U>
  friend class SpriteRef;
  std::weak_ptr<TSprite* const> anchor_;
};

// The engine's ordered list of sprites, with a typed accessor.
class TSpriteList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  TSprite* operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
  template <class T>
  T* Item(int i) const {
    return static_cast<T*>(items_[static_cast<std::size_t>(i)]);
  }
  int IndexOf(const TSprite* sprite) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class TSpriteEngine;
  std::vector<TSprite*> items_;
};

class TSprite {
 public:
  // Loads the picture only when a file of that name exists; every game class
  // passes the empty name and builds its own Image.
  TSprite(const std::string& file, int w, int h);
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  virtual void GetRect(SDL_Rect& r);
  virtual void Draw();
  virtual void Move();
  // Frees Image, then the object. Subclasses free what else they own first
  // and then call this one. The sprite must have been created with new.
  virtual void Release();

  // Marks the sprite dead: still drawn this frame, freed by the next Move.
  void Kill() { IsDead = true; }
  // Takes the sprite out of its engine's list at once, without freeing it;
  // an engine pass in progress goes on with the sprite that followed.
  void Detach();
  TSpriteEngine* Engine() const { return engine_; }

  std::uint32_t Flags = 0;
  bool IsDead = false;
  std::uint8_t ID = 0;
  TSpriteList* ParentList = nullptr;
  int AnimPhase = 0;
  int FrameCount = 0;
  int X = 0, Y = 0, Z = 0;
  int W = 0, H = 0;
  SDL_Surface* Surface = nullptr;
  SDL_Surface* Image = nullptr;
  SDL_Rect SrcRect{};
  SDL_Rect PrevRect{};

 protected:
  // Only through Release (which deletes the object); a sprite still in an
  // engine is taken out of it first.
  virtual ~TSprite();

 private:
  friend class TSpriteEngine;
  template <class T>
  friend class SpriteRef;
  // Handles watch this anchor; it dies with the sprite.
  std::shared_ptr<TSprite* const> anchor_;
  TSpriteEngine* engine_ = nullptr;
};

template <class T>
void SpriteRef<T>::reset(T* sprite) {
  if (sprite)
    anchor_ = static_cast<TSprite*>(sprite)->anchor_;
  else
    anchor_.reset();
}

class TSpriteEngine {
 public:
  explicit TSpriteEngine(SDL_Surface* surface);
  // Destroy: releases every sprite.
  ~TSpriteEngine();
  TSpriteEngine(const TSpriteEngine&) = delete;
  TSpriteEngine& operator=(const TSpriteEngine&) = delete;

  void AddSprite(TSprite* sprite);
  // Takes the sprite out of the list without freeing it.
  void RemoveSprite(TSprite* sprite);
  // The per-frame step: frees the dead, moves the others, sorts when needed.
  void Move();
  void SortSprites();
  static int CompareZ(const TSprite* a, const TSprite* b);
  // Releases every sprite, dead or alive; NeedSort is left as it was.
  void Clear();

  bool NeedSort = false;
  SDL_Surface* Surface = nullptr;
  TSpriteList Sprites;

 private:
  void RemoveAt(int index);

  // Bookkeeping of a Move pass, so a sprite may leave the list during it.
  bool moving_ = false;
  int passIndex_ = 0;
  int passCount_ = 0;
  bool currentLeft_ = false;
};

// The one engine of the client, created on Screen at start-up.
extern TSpriteEngine* SpriteEngine;

// Adds a sprite to the engine (the engine owns it from then on); without an
// engine the sprite is released at once and null comes back, as for none.
template <class T>
T* AddToEngine(T* sprite) {
  if (!sprite) return nullptr;
  if (!SpriteEngine) {
    sprite->Release();
    return nullptr;
  }
  SpriteEngine->AddSprite(sprite);
  return sprite;
}

}  // namespace qm
