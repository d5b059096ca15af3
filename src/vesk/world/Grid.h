#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vesk {

// A two-dimensional grid of cells stored row-major (x fastest). Reads outside
// the grid return the default value and writes there are ignored, so callers
// can probe neighbours without bounds checks of their own.
template <typename T>
class Grid {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  Grid() = default;
  Grid(const Grid&) = default;
  Grid& operator=(const Grid&) = default;
  Grid(Grid&&) noexcept = default;
  Grid& operator=(Grid&&) noexcept = default;
  virtual ~Grid() = default;

  // The default is replaced even when the size is then refused.
  void SetSize(int x, int y, const T& defaultValue) {
    default_ = defaultValue;
    if (x == sizeX_ && y == sizeY_) {
      return;
    }
    RequireSize(x, y);
    std::vector<T> resized(static_cast<std::size_t>(x) * static_cast<std::size_t>(y), defaultValue);
    if (data_) {
      const int keepX = std::min(sizeX_, x);
      const int keepY = std::min(sizeY_, y);
      for (int row = 0; row < keepY; ++row) {
        for (int column = 0; column < keepX; ++column) {
          resized[Index(column, row, x)] = (*data_)[Index(column, row, sizeX_)];
        }
      }
    }
    data_ = std::move(resized);
    sizeX_ = x;
    sizeY_ = y;
  }

  // Cells that differ from the default.
  int Count() const {
    if (!data_) {
      return 0;
    }
    return static_cast<int>(std::count_if(data_->begin(), data_->end(),
                                          [this](const T& c) { return !(c == default_); }));
  }

  void Clear() {
    if (data_) {
      std::fill(data_->begin(), data_->end(), default_);
    }
  }

  // Refuses a size SetSize would refuse, with the same message.
  static void RequireSize(int x, int y) {
    if (x < 1) {
      throw std::invalid_argument("Size x is less than 1");
    }
    if (y < 1) {
      throw std::invalid_argument("Size y is less than 1");
    }
  }

  int SizeX() const { return sizeX_; }
  int SizeY() const { return sizeY_; }
  const T& Default() const { return default_; }

  T GetItem(int x, int y) const { return Validate(x, y) ? (*data_)[CoordToIndex(x, y)] : default_; }

  virtual void SetItem(int x, int y, const T& value) {
    if (Validate(x, y)) {
      (*data_)[CoordToIndex(x, y)] = value;
    }
  }

  bool IsInBounds(int x, int y) const {
    if (!data_) {
      throw std::logic_error("Size has not been set");
    }
    return x >= 0 && x < sizeX_ && y >= 0 && y < sizeY_;
  }

  // Storage order; nothing before the first SetSize.
  const_iterator begin() const { return data_ ? data_->cbegin() : Empty().cbegin(); }
  const_iterator end() const { return data_ ? data_->cend() : Empty().cend(); }

 protected:
  std::size_t CoordToIndex(int x, int y) const { return Index(x, y, sizeX_); }

  bool Validate(int x, int y) const {
    return data_ && x >= 0 && x < sizeX_ && y >= 0 && y < sizeY_;
  }

  int sizeX_ = -1;
  int sizeY_ = -1;
  std::optional<std::vector<T>> data_;
  T default_{};

 private:
  static std::size_t Index(int x, int y, int sizeX) {
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(sizeX);
  }

  static const std::vector<T>& Empty() {
    static const std::vector<T> empty;
    return empty;
  }
};

}  // namespace vesk
