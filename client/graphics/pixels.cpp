/*
 * Reads and writes single pixels of SDL surfaces and stretches one rectangle onto another by
 * nearest neighbour. ScaleSurfaceRect first builds a table of source columns for the destination
 * columns. It then walks destination rows in 16.16 fixed point, copying whole rows with CopyRow
 * when both surfaces share a pixel size and going pixel by pixel otherwise. Both surfaces stay
 * locked through SurfaceLock for the copy.
 */
#include "client/graphics/pixels.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace qm {
namespace {

// No bounds check here; callers test with Inside first or stay within columns and rows already
// checked.
Uint8* PixelAddress(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
         static_cast<std::ptrdiff_t>(x) * s->format->BytesPerPixel;
}

bool Inside(SDL_Surface* s, int x, int y) {
  return s && s->pixels && x >= 0 && y >= 0 && x < s->w && y < s->h;
}

class SurfaceLock {
 public:
  // SDL counts nested locks, so locking a surface twice is fine.
  explicit SurfaceLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0 ? s : nullptr) {}
  ~SurfaceLock() {
    if (s_) SDL_UnlockSurface(s_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* s_;
};

// Copies one destination row through the column table, one pixel size.
template <int Bpp>
void CopyRow(const Uint8* srcRow, Uint8* dstRow, const int* columns, int count) {
  if constexpr (Bpp == 1) {
    for (int i = 0; i < count; ++i) dstRow[i] = srcRow[columns[i]];
  } else if constexpr (Bpp == 2) {
    auto* d = reinterpret_cast<Uint16*>(dstRow);
    const auto* s = reinterpret_cast<const Uint16*>(srcRow);
    for (int i = 0; i < count; ++i) d[i] = s[columns[i]];
  } else if constexpr (Bpp == 4) {
    auto* d = reinterpret_cast<Uint32*>(dstRow);
    const auto* s = reinterpret_cast<const Uint32*>(srcRow);
    for (int i = 0; i < count; ++i) d[i] = s[columns[i]];
  } else {
    // Three-byte pixels have no integer type, so each one is copied as three bytes.
    for (int i = 0; i < count; ++i) std::memcpy(dstRow + 3 * i, srcRow + 3 * columns[i], 3);
  }
}

}  // namespace

std::uint32_t GetPixel(SDL_Surface* surface, int x, int y) {
  if (!Inside(surface, x, y)) return 0;
  const Uint8* p = PixelAddress(surface, x, y);
  switch (surface->format->BytesPerPixel) {
    case 1:
      return *p;
    case 2: {
      Uint16 v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3:
      // Bytes are combined in memory order, first byte highest, whatever the platform's byte
      // order; PutPixel writes them back the same way.
      return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    case 4: {
      Uint32 v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;
  }
}

void PutPixel(SDL_Surface* surface, int x, int y, std::uint32_t pixel) {
  if (!Inside(surface, x, y)) return;
  Uint8* p = PixelAddress(surface, x, y);
  switch (surface->format->BytesPerPixel) {
    case 1:
      *p = static_cast<Uint8>(pixel);
      break;
    case 2: {
      const auto v = static_cast<Uint16>(pixel);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      p[0] = static_cast<Uint8>(pixel >> 16);
      p[1] = static_cast<Uint8>(pixel >> 8);
      p[2] = static_cast<Uint8>(pixel);
      break;
    case 4:
      std::memcpy(p, &pixel, 4);
      break;
    default:
      break;
  }
}

std::int64_t ScaleStep(int sourceLength, int destLength, int bias) {
  // Example: 24 source pixels onto 48 gives 0.5 * 65536 = 32768, so each source pixel is read
  // twice; the bias changes every step by that many 1/65536 parts.
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(sourceLength) / destLength * 65536.0)) + bias;
}

void ScaleSurfaceRect(int bias, SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* dest,
                      const SDL_Rect* destRect) {
  if (!source || !dest) return;
  const SDL_Rect sr = sourceRect ? *sourceRect : source->clip_rect;
  const SDL_Rect dr = destRect ? *destRect : dest->clip_rect;
  // A zero destination length would be a division by zero in ScaleStep.
  if (dr.w == 0 || dr.h == 0) return;

  const std::int64_t xstep = ScaleStep(sr.w, dr.w, bias);
  const std::int64_t ystep = ScaleStep(sr.h, dr.h, bias);

  // The source column of every destination column, as the 16.16 walk gives
  // it; columns that fall outside either surface are left out. The walk is
  // monotonic, so the kept columns form one run.
  int firstCol = -1, colCount = 0;
  std::vector<int> columns;
  columns.reserve(dr.w);
  {
    std::int64_t sx = static_cast<std::int64_t>(sr.x) * 65536;
    for (int i = 0; i < dr.w; ++i, sx += xstep) {
      const int dx = dr.x + i;
      // With sr.x = 0 and a step of 32768, destination columns 0, 1, 2 and 3 read source columns
      // 0, 0, 1 and 1.
      const std::int64_t col = sx >> 16;
      if (dx < 0 || dx >= dest->w || col < 0 || col >= source->w) {
        // The first unusable column after the run ends the walk.
        if (colCount > 0) break;
        continue;
      }
      if (colCount == 0) firstCol = dx;
      columns.push_back(static_cast<int>(col));
      ++colCount;
    }
  }
  if (colCount == 0) return;

  SurfaceLock lockSource(source);
  SurfaceLock lockDest(dest);
  if (!source->pixels || !dest->pixels) return;
  const int bpp = dest->format->BytesPerPixel;
  // Row copying reads source rows directly and reuses earlier destination rows, which needs equal
  // pixel sizes and two distinct surfaces; scaling a surface onto itself goes pixel by pixel.
  const bool sameSize = bpp == source->format->BytesPerPixel && source != dest;

  std::int64_t sy = static_cast<std::int64_t>(sr.y) * 65536;
  std::int64_t lastRow = -1;
  int lastDy = -1;
  for (int j = 0; j < dr.h; ++j, sy += ystep) {
    const int dy = dr.y + j;
    const std::int64_t row = sy >> 16;
    // Unlike columns, rows outside either surface are skipped without ending the walk.
    if (dy < 0 || dy >= dest->h || row < 0 || row >= source->h) continue;
    Uint8* dstRow = PixelAddress(dest, firstCol, dy);
    if (!sameSize) {
      for (int i = 0; i < colCount; ++i)
        PutPixel(dest, firstCol + i, dy, GetPixel(source, columns[static_cast<std::size_t>(i)], static_cast<int>(row)));
      continue;
    }
    // When magnifying, consecutive destination rows often map to the same source row; copying the
    // row just written avoids redoing the column lookups.
    if (row == lastRow) {
      // Same source row as the row just written: the same pixels again.
      std::memcpy(dstRow, PixelAddress(dest, firstCol, lastDy), static_cast<std::size_t>(colCount) * bpp);
    } else {
      const Uint8* srcRow = PixelAddress(source, 0, static_cast<int>(row));
      switch (bpp) {
        case 1: CopyRow<1>(srcRow, dstRow, columns.data(), colCount); break;
        case 2: CopyRow<2>(srcRow, dstRow, columns.data(), colCount); break;
        case 3: CopyRow<3>(srcRow, dstRow, columns.data(), colCount); break;
        case 4: CopyRow<4>(srcRow, dstRow, columns.data(), colCount); break;
        default: break;
      }
    }
    lastRow = row;
    lastDy = dy;
  }
}

}  // namespace qm
