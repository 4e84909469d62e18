// A width-by-height table indexed [x][y] (x outer), the shape of every grid
// of a map: tiles, event cells, passability planes.
#pragma once

#include <cstddef>
#include <vector>

namespace qm {

template <typename T>
class Grid2D {
 public:
  Grid2D() = default;
  Grid2D(int width, int height) { Resize(width, height); }

  // Empties the table and gives it the new size, every entry default-built.
  void Resize(int width, int height) {
    cells_.clear();
    if (width <= 0 || height <= 0) {
      width_ = height_ = 0;
      return;
    }
    width_ = width;
    height_ = height;
    cells_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  void Clear() { Resize(0, 0); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return cells_.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Unchecked: the caller has asked Contains.
  T& operator()(int x, int y) { return cells_[Index(x, y)]; }
  const T& operator()(int x, int y) const { return cells_[Index(x, y)]; }

  // Null outside the table.
  T* Find(int x, int y) { return Contains(x, y) ? &cells_[Index(x, y)] : nullptr; }
  const T* Find(int x, int y) const { return Contains(x, y) ? &cells_[Index(x, y)] : nullptr; }

  std::vector<T>& Cells() { return cells_; }
  const std::vector<T>& Cells() const { return cells_; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<T> cells_;
};

}  // namespace qm
