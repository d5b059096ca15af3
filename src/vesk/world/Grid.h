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
    m_default = defaultValue;
    if (x == m_sizeX && y == m_sizeY) {
      return;
    }
    RequireSize(x, y);
    std::vector<T> resized(static_cast<std::size_t>(x) * static_cast<std::size_t>(y), defaultValue);
    if (m_data) {
      const int keepX = std::min(m_sizeX, x);
      const int keepY = std::min(m_sizeY, y);
      for (int row = 0; row < keepY; ++row) {
        for (int column = 0; column < keepX; ++column) {
          resized[Index(column, row, x)] = (*m_data)[Index(column, row, m_sizeX)];
        }
      }
    }
    m_data = std::move(resized);
    m_sizeX = x;
    m_sizeY = y;
  }

  // Cells that differ from the default.
  int Count() const {
    if (!m_data) {
      return 0;
    }
    return static_cast<int>(std::count_if(m_data->begin(), m_data->end(),
                                          [this](const T& c) { return !(c == m_default); }));
  }

  void Clear() {
    if (m_data) {
      std::fill(m_data->begin(), m_data->end(), m_default);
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

  int SizeX() const { return m_sizeX; }
  int SizeY() const { return m_sizeY; }
  const T& Default() const { return m_default; }

  T GetItem(int x, int y) const {
    return Validate(x, y) ? (*m_data)[CoordToIndex(x, y)] : m_default;
  }

  virtual void SetItem(int x, int y, const T& value) {
    if (Validate(x, y)) {
      (*m_data)[CoordToIndex(x, y)] = value;
    }
  }

  bool IsInBounds(int x, int y) const {
    if (!m_data) {
      throw std::logic_error("Size has not been set");
    }
    return x >= 0 && x < m_sizeX && y >= 0 && y < m_sizeY;
  }

  // Storage order; nothing before the first SetSize.
  const_iterator begin() const { return m_data ? m_data->cbegin() : Empty().cbegin(); }
  const_iterator end() const { return m_data ? m_data->cend() : Empty().cend(); }

 protected:
  std::size_t CoordToIndex(int x, int y) const { return Index(x, y, m_sizeX); }

  bool Validate(int x, int y) const {
    return m_data && x >= 0 && x < m_sizeX && y >= 0 && y < m_sizeY;
  }

  int m_sizeX = -1;
  int m_sizeY = -1;
  std::optional<std::vector<T>> m_data;
  T m_default{};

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
