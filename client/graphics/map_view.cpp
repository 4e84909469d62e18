#include "client/graphics/map_view.h"

#include <optional>
#include <vector>

#include "client/sprites/blit16.h"
#include "client/state/game_state.h"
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
    // A tile without a pixel of the key is copied whole, with no key to test.
    if (Flags && !NoPixelIs16(s, Key)) SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, Key);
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
  FillZero(screen, &r);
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
        Blit16(one, nullptr, screen, &dst);
        return;
      }
    }
    SDL_Rect src = Rect((col - 1) * Tile, (row - 1) * Tile, Tile, Tile);
    SDL_BlitSurface(Set, &src, screen, &dst);
  }
  // Whether the tile covers its whole square: a cut without a colour key.
  bool Opaque(int col, int row) const {
    if (!Cuts) return false;
    const SDL_Surface* one = Cuts->At(col, row);
    return one && !(one->flags & SDL_SRCCOLORKEY);
  }
};

// Which cells of the map the frame shows and where.
struct TileLayout {
  TileSource Source;
  const TTileGrid* Tiles;
  int Tile, SetColumns, SetRows;
  int Col0, Row0, BaseX, BaseY;
  int IFirst, ILast, JFirst, JLast;
  int LastC, LastR;

  bool ColumnShown(int i) const { return Col0 + i >= 0 && Col0 + i <= LastC; }
  bool RowShown(int j) const { return Row0 + j >= 0 && Row0 + j <= LastR; }
  // Tiles outside the tile set are never drawn.
  bool InSet(int col, int row) const { return col > 0 && col <= SetColumns && row > 0 && row <= SetRows; }
  const TMapTile& Cell(int i, int j) const { return (*Tiles)(Col0 + i, Row0 + j); }
  bool GroundHides(int i, int j) const {
    const TMapTile& t = Cell(i, j);
    return InSet(t.Col1, t.Ligne1) && Source.Opaque(t.Col1, t.Ligne1);
  }
};

// Null when no tile is drawn; cuts the tile set again when it changed.
std::optional<TileLayout> LayTiles(MapViewState& v, const MapFrame& f) {
  if (!f.Tiles || !f.Chipset || f.Tiles->Empty()) return std::nullopt;
  const int z = f.Zoom;
  const int tile = 16 * z;
  if (!TileCuts::Cuttable(f.Chipset)) {
    v.Cuts.reset();
  } else if (!v.Cuts || !v.Cuts->Fits(f.Chipset, tile)) {
    v.Cuts = std::make_shared<TileCuts>(f.Chipset, tile);
  }
  const bool dark = f.Effect == 1;
  TileLayout l{TileSource{v.Cuts.get(), f.Chipset, tile},
               f.Tiles,
               tile,
               f.Chipset->w / tile,
               f.Chipset->h / tile,
               v.ScrollX / 16 + f.CaseX / 2 - (f.CentreX + 20) / 2,
               v.ScrollY / 16 + f.CaseY / 2 - (f.CentreY + 14) / 2,
               f.DecalageX - 8 * z * (f.CaseX % 2) - z * f.DecalagePasX - z * (v.ScrollX % 16),
               f.DecalageY - 8 * z * (f.CaseY % 2) - z * f.DecalagePasY - z * (v.ScrollY % 16),
               dark ? 5 : -1,
               dark ? 14 : 31,
               dark ? 3 : -1,
               dark ? 12 : 16,
               f.Tiles->Width() - 1,
               f.Tiles->Height() - 1};
  return l;
}

// The background at the screen corner over one rectangle of it; what the
// picture leaves uncovered is black.
void DrawBackgroundRect(const MapFrame& f, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  SDL_Surface* bg = f.Background;
  if (!bg) {
    FillBlack(f.Screen, x, y, w, h);
    return;
  }
  SDL_Rect src = Rect(x, y, w, h);
  SDL_Rect dst = Rect(x, y, 0, 0);
  SDL_BlitSurface(bg, &src, f.Screen, &dst);
  const int right = x + w, bottom = y + h;
  if (bg->w < right) {
    const int from = bg->w > x ? bg->w : x;
    FillBlack(f.Screen, from, y, right - from, h);
  }
  if (bg->h < bottom) {
    const int from = bg->h > y ? bg->h : y;
    const int to = bg->w < right ? bg->w : right;
    FillBlack(f.Screen, x, from, to - x, bottom - from);
  }
}

// The background over (0, 0, DecalageX + 320Z, DecalageY + 240Z), left out
// under the cells whose ground tile has no transparent pixel: the tile
// covers those pixels whatever lay there. Row by row of cells, the spans
// between such cells are drawn.
void DrawBackground(const MapFrame& f, const std::optional<TileLayout>& tiles) {
  const int w = f.DecalageX + 320 * f.Zoom, h = f.DecalageY + 240 * f.Zoom;
  if (!tiles) {
    DrawBackgroundRect(f, 0, 0, w, h);
    return;
  }
  const TileLayout& l = *tiles;
  const auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  int drawnTo = 0;  // the background is drawn (or hidden) above this row of pixels
  for (int j = l.JFirst; j <= l.JLast && drawnTo < h; ++j) {
    const int top = clamp(l.BaseY + l.Tile * j, h), bottom = clamp(l.BaseY + l.Tile * (j + 1), h);
    if (bottom <= drawnTo || !l.RowShown(j)) continue;
    DrawBackgroundRect(f, 0, drawnTo, w, top - drawnTo);
    int x = 0;
    for (int i = l.IFirst; i <= l.ILast; ++i) {
      if (!l.ColumnShown(i) || !l.GroundHides(i, j)) continue;
      const int left = clamp(l.BaseX + l.Tile * i, w), right = clamp(l.BaseX + l.Tile * (i + 1), w);
      if (right <= left) continue;
      DrawBackgroundRect(f, x, top, left - x, bottom - top);
      x = right;
    }
    DrawBackgroundRect(f, x, top, w - x, bottom - top);
    drawnTo = bottom;
  }
  DrawBackgroundRect(f, 0, drawnTo, w, h - drawnTo);
}

void DrawTiles(const std::optional<TileLayout>& tiles, const MapFrame& f) {
  if (!tiles) return;
  const TileLayout& l = *tiles;
  // The view reaches past the screen on every side; a tile that lies wholly
  // outside the screen's clip rectangle would be clipped to nothing, so it is
  // not blitted at all (about a third of them at zoom 2).
  const SDL_Rect& clip = f.Screen->clip_rect;
  const int clipRight = clip.x + clip.w, clipBottom = clip.y + clip.h;
  for (int i = l.IFirst; i <= l.ILast; ++i) {
    if (!l.ColumnShown(i)) continue;
    const int x = l.BaseX + l.Tile * i;
    if (x + l.Tile <= clip.x || x >= clipRight) continue;
    for (int j = l.JFirst; j <= l.JLast; ++j) {
      if (!l.RowShown(j)) continue;
      const int y = l.BaseY + l.Tile * j;
      if (y + l.Tile <= clip.y || y >= clipBottom) continue;
      const TMapTile& t = l.Cell(i, j);
      if (l.InSet(t.Col1, t.Ligne1)) l.Source.Blit(t.Col1, t.Ligne1, f.Screen, x, y);
      if (l.InSet(t.Col2, t.Ligne2)) l.Source.Blit(t.Col2, t.Ligne2, f.Screen, x, y);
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
  const std::optional<TileLayout> tiles = LayTiles(view, f);
  DrawBackground(f, tiles);
  DrawTiles(tiles, f);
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
