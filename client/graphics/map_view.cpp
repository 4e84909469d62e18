#include "client/graphics/map_view.h"

#include <vector>

#include "client/core/game_state.h"
#include "client/world/world_state.h"

namespace qm {

// A blit of one tile out of the whole run-length-encoded set walks the
// encoded rows above it and clips every row; a tile that is a surface of its
// own is blitted whole. The cuts hold a counted reference to the set they
// came from, so that a set freed by a map change cannot be taken for a new
// one at the same address. A set's pixels never change once it is loaded.
struct TileCuts {
  SDL_Surface* Source = nullptr;
  int Tile = 0, Columns = 0, Rows = 0;
  Uint32 Flags = 0, Key = 0;
  std::vector<SDL_Surface*> Cut;  // column-major, null until first drawn

  TileCuts(SDL_Surface* source, int tile)
      : Source(source),
        Tile(tile),
        Columns(source->w / tile),
        Rows(source->h / tile),
        Flags(source->flags & SDL_SRCCOLORKEY),
        Key(source->format->colorkey),
        Cut(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows), nullptr) {
    ++Source->refcount;
  }
  ~TileCuts() {
    for (SDL_Surface* s : Cut) {
      if (s) SDL_FreeSurface(s);
    }
    SDL_FreeSurface(Source);
  }
  TileCuts(const TileCuts&) = delete;
  TileCuts& operator=(const TileCuts&) = delete;

  bool Fits(const SDL_Surface* source, int tile) const {
    return source == Source && tile == Tile && (source->flags & SDL_SRCCOLORKEY) == Flags &&
           source->format->colorkey == Key;
  }

  // Only plain colour-keyed sets without alpha are cut: for them a copy made
  // through the key over the key colour is the tile, pixel for pixel.
  static bool Cuttable(const SDL_Surface* source) {
    const SDL_PixelFormat* f = source->format;
    return f->BytesPerPixel >= 2 && f->Amask == 0 && !(source->flags & (SDL_SRCALPHA | SDL_HWSURFACE));
  }

  // Tile (col, row), from 1, inside the set; null when it cannot be made.
  SDL_Surface* At(int col, int row) {
    SDL_Surface*& s = Cut[static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(Rows) +
                          static_cast<std::size_t>(row - 1)];
    if (!s) s = Make(col, row);
    return s;
  }

 private:
  SDL_Surface* Make(int col, int row) const {
    const SDL_PixelFormat* f = Source->format;
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, Tile, Tile, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    if (!s) return nullptr;
    if (Flags) SDL_FillRect(s, nullptr, Key);
    SDL_Rect src{static_cast<Sint16>((col - 1) * Tile), static_cast<Sint16>((row - 1) * Tile),
                 static_cast<Uint16>(Tile), static_cast<Uint16>(Tile)};
    if (SDL_BlitSurface(Source, &src, s, nullptr) != 0) {
      SDL_FreeSurface(s);
      return nullptr;
    }
    if (Flags) SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, Key);
    return s;
  }
};

namespace {

SDL_Rect Rect(int x, int y, int w, int h) {
  SDL_Rect r;
  r.x = static_cast<Sint16>(x);
  r.y = static_cast<Sint16>(y);
  r.w = static_cast<Uint16>(w > 0 ? w : 0);
  r.h = static_cast<Uint16>(h > 0 ? h : 0);
  return r;
}

void FillBlack(SDL_Surface* screen, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r = Rect(x, y, w, h);
  SDL_FillRect(screen, &r, 0);
}

void MoveCamera(MapViewState& v, const MapFrame& f) {
  if (v.CameraX == -1 && v.CameraY == -1) {
    v.ScrollX = 0;
    v.ScrollY = 0;
    return;
  }
  if (v.CameraX > v.CibleCameraX) --v.CameraX;
  if (v.CameraX < v.CibleCameraX) ++v.CameraX;
  if (v.CameraY > v.CibleCameraY) --v.CameraY;
  if (v.CameraY < v.CibleCameraY) ++v.CameraY;
  v.ScrollX = v.CameraX - (f.CaseX * 8 + f.DecalagePasX);
  v.ScrollY = v.CameraY - (f.CaseY * 8 + f.DecalagePasY);
}

// The background at the screen corner; what it leaves uncovered is black.
void DrawBackground(const MapFrame& f) {
  const int w = f.DecalageX + 320 * f.Zoom, h = f.DecalageY + 240 * f.Zoom;
  SDL_Surface* bg = f.Background;
  if (!bg) {
    FillBlack(f.Screen, 0, 0, w, h);
    return;
  }
  SDL_Rect src = Rect(0, 0, w, h);
  SDL_Rect dst = Rect(0, 0, 0, 0);
  SDL_BlitSurface(bg, &src, f.Screen, &dst);
  FillBlack(f.Screen, bg->w, 0, w - bg->w, h);
  FillBlack(f.Screen, 0, bg->h, bg->w < w ? bg->w : w, h - bg->h);
}

// The tile's own surface when the set can be cut, else the set itself with
// the tile's rectangle.
struct TileSource {
  TileCuts* Cuts;
  SDL_Surface* Set;
  int Tile;
  void Blit(int col, int row, SDL_Surface* screen, int x, int y) const {
    SDL_Rect dst = Rect(x, y, 0, 0);
    if (Cuts) {
      if (SDL_Surface* one = Cuts->At(col, row)) {
        SDL_BlitSurface(one, nullptr, screen, &dst);
        return;
      }
    }
    SDL_Rect src = Rect((col - 1) * Tile, (row - 1) * Tile, Tile, Tile);
    SDL_BlitSurface(Set, &src, screen, &dst);
  }
};

void DrawTiles(MapViewState& v, const MapFrame& f) {
  if (!f.Tiles || !f.Chipset || f.Tiles->Empty()) return;
  const int z = f.Zoom;
  const int tile = 16 * z;
  if (!TileCuts::Cuttable(f.Chipset)) {
    v.Cuts.reset();
  } else if (!v.Cuts || !v.Cuts->Fits(f.Chipset, tile)) {
    v.Cuts = std::make_shared<TileCuts>(f.Chipset, tile);
  }
  const TileSource source{v.Cuts.get(), f.Chipset, tile};
  // Tiles outside the tile set are never drawn.
  const int setColumns = f.Chipset->w / tile, setRows = f.Chipset->h / tile;
  const int col0 = v.ScrollX / 16 + f.CaseX / 2 - (f.CentreX + 20) / 2;
  const int row0 = v.ScrollY / 16 + f.CaseY / 2 - (f.CentreY + 14) / 2;
  const int baseX = f.DecalageX - 8 * z * (f.CaseX % 2) - z * f.DecalagePasX - z * (v.ScrollX % 16);
  const int baseY = f.DecalageY - 8 * z * (f.CaseY % 2) - z * f.DecalagePasY - z * (v.ScrollY % 16);
  const bool dark = f.Effect == 1;
  const int iFirst = dark ? 5 : -1, iLast = dark ? 14 : 31;
  const int jFirst = dark ? 3 : -1, jLast = dark ? 12 : 16;
  const int lastC = f.Tiles->Width() - 1, lastR = f.Tiles->Height() - 1;
  // The view reaches past the screen on every side; a tile that lies wholly
  // outside the screen's clip rectangle would be clipped to nothing, so it is
  // not blitted at all (about a third of them at zoom 2).
  const SDL_Rect& clip = f.Screen->clip_rect;
  const int clipRight = clip.x + clip.w, clipBottom = clip.y + clip.h;
  for (int i = iFirst; i <= iLast; ++i) {
    const int c = col0 + i;
    if (c < 0 || c > lastC) continue;
    const int x = baseX + tile * i;
    if (x + tile <= clip.x || x >= clipRight) continue;
    for (int j = jFirst; j <= jLast; ++j) {
      const int r = row0 + j;
      if (r < 0 || r > lastR) continue;
      const int y = baseY + tile * j;
      if (y + tile <= clip.y || y >= clipBottom) continue;
      const TMapTile& t = (*f.Tiles)(c, r);
      if (t.Col1 > 0 && t.Col1 <= setColumns && t.Ligne1 > 0 && t.Ligne1 <= setRows) {
        source.Blit(t.Col1, t.Ligne1, f.Screen, x, y);
      }
      if (t.Col2 > 0 && t.Col2 <= setColumns && t.Ligne2 > 0 && t.Ligne2 <= setRows) {
        source.Blit(t.Col2, t.Ligne2, f.Screen, x, y);
      }
    }
  }
}

bool IsWorldSprite(std::uint8_t id) {
  return id == kSpriteOtherPlayer || id == kSpriteFixedEvent || id == kSpriteMovingEvent || id == kSpriteEffect ||
         id == kSpriteMonster || id == kSpritePlayer;
}

// Calls Draw of the sprites that `pass` picks, in list order. By index, so a
// sprite that adds or removes sprites while drawing cannot break the walk.
template <class Pick>
void DrawSprites(TSpriteEngine* engine, Pick pass) {
  if (!engine) return;
  for (int i = 0; i < engine->Sprites.Count(); ++i) {
    TSprite* s = engine->Sprites[i];
    if (pass(s->ID)) s->Draw();
  }
}

void DrawOverlay(MapViewState& v, const MapFrame& f) {
  const int z = f.Zoom;
  SDL_Rect dst = Rect(f.DecalageX, f.DecalageY, 0, 0);
  if (f.Effect == 1) {
    SDL_Rect src = Rect(0, 0, 320 * z, 240 * z);
    if (v.DarknessSurface) SDL_BlitSurface(v.DarknessSurface, &src, f.Screen, &dst);
    return;
  }
  // Fog: it drifts, then is drawn.
  if (f.DirectionPas == 1) --v.BrouillardY;
  if (f.DirectionPas == 3) ++v.BrouillardY;
  Clock& clock = f.Clk ? *f.Clk : SystemClock();
  if (clock.Random(100) > 30) ++v.BrouillardX;
  if (clock.Random(100) > 95) {
    if (clock.Random(10) > 3)
      ++v.BrouillardY;
    else
      --v.BrouillardY;
  }
  if (v.BrouillardX > 5856 * z || v.BrouillardX <= 0) v.BrouillardX = 2928 * z;
  if (v.BrouillardY > 1494 * z || v.BrouillardY <= 0) v.BrouillardY = 747 * z;
  if (!v.FogSurface) return;
  SDL_Rect src = Rect(v.BrouillardX / 8, v.BrouillardY / 3, 320 * z, 240 * z);
  SDL_BlitSurface(v.FogSurface, &src, f.Screen, &dst);
}

void DrawBars(const MapFrame& f) {
  const int z = f.Zoom;
  const int sw = f.Screen->w, sh = f.Screen->h;
  if (f.DecalageX > 0) {
    FillBlack(f.Screen, 0, 0, f.DecalageX, sh);
    FillBlack(f.Screen, 320 * z + f.DecalageX, 0, f.DecalageX, sh);
  }
  if (f.DecalageY > 0) {
    FillBlack(f.Screen, 0, 0, sw, f.DecalageY);
    FillBlack(f.Screen, 0, 240 * z + f.DecalageY, sw, f.DecalageY);
  }
}

}  // namespace

MapViewState View;

void DrawMap(MapViewState& view, const MapFrame& frame) {
  if (!frame.Screen) return;
  MapFrame f = frame;
  if (f.Zoom < 1) f.Zoom = 1;
  MoveCamera(view, f);
  DrawBackground(f);
  DrawTiles(view, f);
  if (f.Effect == 1 || f.Effect == 6) {
    DrawSprites(f.Sprites, [](std::uint8_t id) { return IsWorldSprite(id); });
    DrawOverlay(view, f);
    DrawSprites(f.Sprites, [](std::uint8_t id) { return !IsWorldSprite(id); });
  } else {
    DrawSprites(f.Sprites, [](std::uint8_t) { return true; });
  }
  DrawBars(f);
}

MapFrame CurrentMapFrame() {
  MapFrame f;
  f.Screen = Game.Screen;
  f.Zoom = Game.Zoom;
  f.DecalageX = Game.DecalageX;
  f.DecalageY = Game.DecalageY;
  f.CaseX = Game.Joueur.CaseX;
  f.CaseY = Game.Joueur.CaseY;
  f.DecalagePasX = World.DecalagePasX;
  f.DecalagePasY = World.DecalagePasY;
  f.CentreX = Game.Joueur.CentreX;
  f.CentreY = Game.Joueur.CentreY;
  f.Effect = Game.Effect;
  f.DirectionPas = World.DirectionPas;
  f.Tiles = &World.TileGrid;
  f.Chipset = World.ChipsetSurface;
  f.Background = World.MapBackground;
  f.Sprites = SpriteEngine;
  f.Clk = &GameClock(Game);
  return f;
}

void DrawMap() { DrawMap(View, CurrentMapFrame()); }

}  // namespace qm
