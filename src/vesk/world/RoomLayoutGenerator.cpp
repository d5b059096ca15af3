/*
 * Lays out rooms by scattering random rectangles, pushing them apart, and linking the large ones
 * with halls. GenerateRoom runs the steps in order, each reading the lists that earlier ones left:
 * allRooms_ feeds mainRooms_, their links feed halls_, and the halls decide which smaller rooms
 * join as secondaryRoom_. FillTilemap is a separate call that draws the finished lists into
 * tileMapData_. Rooms are told apart by value, so a main room is recognised by its exact
 * rectangle, and moving rooms after MarkMainRooms would break those matches.
 */
#include "vesk/world/RoomLayoutGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

using engine::Rect;
using engine::Vector2;

float XMax(const Rect& r) { return r.x + r.width; }
float YMax(const Rect& r) { return r.y + r.height; }
Vector2 Center(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Only shared positive area counts; touching edges do not.
bool Overlaps(const Rect& a, const Rect& b) {
  return XMax(b) > a.x && b.x < XMax(a) && YMax(b) > a.y && b.y < YMax(a);
}

// The square root is left out because the distances are only compared with each other.
float SquaredDistance(const Rect& a, const Rect& b) {
  const Vector2 d = Center(a) - Center(b);
  return d.x * d.x + d.y * d.y;
}

bool HoldsRect(const std::vector<Rect>& rects, const Rect& rect) {
  return std::find(rects.begin(), rects.end(), rect) != rects.end();
}

// Folding the sum of two draws at 1 makes larger radii more likely in just the measure that
// spreads points evenly over the disc. A sum of 1.5 becomes 0.5 of the radius.
Vector2 RandomPointInCircle(float radius) {
  const float t = RandomX::Next(0.0f, 1.0f);
  const float u1 = RandomX::Next(0.0f, 1.0f);
  const float u2 = RandomX::Next(0.0f, 1.0f);
  const float angle = 6.2831855f * t;
  const float s = u1 + u2;
  const float r = (s > 1 ? 2 - s : s) * radius;
  return {r * static_cast<float>(std::cos(angle)), r * static_cast<float>(std::sin(angle))};
}

// Nearest integer, an exact half to the even neighbour.
float RoundHalfEven(float value) { return std::nearbyint(value); }

// The raster is indexed by int; edges beyond it (or not numbers) cannot be filled.
void RequireIntegerEdges(const std::vector<Rect>& rects) {
  constexpr double kLimit = 2147483648.0;
  for (const Rect& r : rects) {
    for (const double edge : {double{r.x}, double{r.y}, double{XMax(r)}, double{YMax(r)}}) {
      // Written as a negated test so that NaN, for which each comparison is false, is rejected
      // too.
      if (!(std::fabs(edge) < kLimit)) {
        throw std::out_of_range("Room layout edge " + std::to_string(edge) +
                                " is outside the integer range");
      }
    }
  }
}

}  // namespace

void RoomLayoutGenerator::GenerateRoom() {
  RandomAddRooms();
  SeprateRooms();
  MarkMainRooms();
  FindNeighbors();
  GenerateHallLines();
  FindSecondaryRooms();
}

void RoomLayoutGenerator::RandomAddRooms() {
  allRooms_.clear();
  for (int i = 0; i < RoomCount; ++i) {
    const Vector2 point = RandomPointInCircle(RoomRandomCircleRadius);
    // Adding the radius moves the circle's box to start at 0, so corners begin at whole numbers
    // that are not negative. The point becomes the room's corner, not its centre.
    const float x = RoundHalfEven(point.x + RoomRandomCircleRadius);
    const float y = RoundHalfEven(point.y + RoomRandomCircleRadius);
    const int width = RandomX::Next(RoomMinWidth, RoomMaxWidth);
    const int height = RandomX::Next(RoomMinHeight, RoomMaxHeight);
    allRooms_.push_back({x, y, static_cast<float>(width), static_cast<float>(height)});
  }
}

// Moves overlapping pairs until a whole pass finds none. A full clean pass is needed because
// moving one pair can push a room onto another that was checked before. If the passes run out it
// throws, and allRooms_ keeps the positions reached so far.
void RoomLayoutGenerator::SeprateRooms() {
  for (int pass = 0; pass < kMaxSeparationPasses; ++pass) {
    bool overlapped = false;
    for (std::size_t i = 0; i < allRooms_.size(); ++i) {
      Rect a = allRooms_[i];
      for (std::size_t j = i + 1; j < allRooms_.size(); ++j) {
        Rect b = allRooms_[j];
        if (!Overlaps(a, b)) {
          continue;
        }
        overlapped = true;
        const float dx = std::min(XMax(a) - b.x, a.x - XMax(b));
        const float dy = std::min(a.y - YMax(b), YMax(a) - b.y);
        // Only the axis with the smaller shift is used, and each room takes half of it, scaled by
        // multiper.
        if (std::fabs(dx) < std::fabs(dy)) {
          a.x += -0.5f * dx * multiper;
          b.x += 0.5f * dx * multiper;
        } else {
          b.y += 0.5f * dy * multiper;
          a.y += -0.5f * dy * multiper;
        }
        // Rounding down keeps the corners on whole numbers, negative ones included: 3.5 becomes 3
        // and -0.5 becomes -1.
        a.x = std::floor(a.x);
        a.y = std::floor(a.y);
        b.y = std::floor(b.y);
        b.x = std::floor(b.x);
        allRooms_[i] = a;
        allRooms_[j] = b;
      }
    }
    if (!overlapped) {
      return;
    }
  }
  throw std::runtime_error("Rooms still overlap after " + std::to_string(kMaxSeparationPasses) +
                           " separation passes (" + std::to_string(allRooms_.size()) + " rooms)");
}

// Both sides must be strictly above their limit. With MainRoomMulValue 0.5 and both maxima 10, a 6
// x 6 room passes and a 9 x 5 room does not.
void RoomLayoutGenerator::MarkMainRooms() {
  mainRooms_.clear();
  const float minHeight = MainRoomMulValue * static_cast<float>(RoomMaxHeight);
  const float minWidth = MainRoomMulValue * static_cast<float>(RoomMaxWidth);
  for (const Rect& room : allRooms_) {
    if (room.height > minHeight && room.width > minWidth) {
      mainRooms_.push_back(room);
    }
  }
}

// Links two main rooms unless a third is closer to both. With centres at 0, 3 and 5 on a line, 0
// and 5 have squared distance 25, but the middle room is at 9 and 4, so only 0-3 and 3-5 are
// linked. A tie keeps the link.
void RoomLayoutGenerator::FindNeighbors() {
  const std::size_t count = mainRooms_.size();
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      const float distance = SquaredDistance(mainRooms_[i], mainRooms_[j]);
      bool closerThird = false;
      for (std::size_t k = 0; k < count && !closerThird; ++k) {
        closerThird = k != i && k != j &&
                      SquaredDistance(mainRooms_[i], mainRooms_[k]) < distance &&
                      SquaredDistance(mainRooms_[j], mainRooms_[k]) < distance;
      }
      if (!closerThird) {
        // Filed under the earlier room only, so GenerateHallLines makes the halls of a pair once.
        LinksOf(mainRooms_[i]).push_back(mainRooms_[j]);
      }
    }
  }
}

// Adds an empty entry for a room not met before. The result refers into neighborRoomCollection_,
// so additions to it are stored.
std::vector<Rect>& RoomLayoutGenerator::LinksOf(const Rect& mainRoom) {
  for (auto& [room, links] : neighborRoomCollection_) {
    if (room == mainRoom) {
      return links;
    }
  }
  return neighborRoomCollection_.emplace_back(mainRoom, std::vector<Rect>{}).second;
}

// Gives only the links filed under this room; a link to a room earlier in mainRooms_ is found
// under that one.
std::vector<Rect> RoomLayoutGenerator::NeighborsOf(const Rect& mainRoom) const {
  for (const auto& [room, links] : neighborRoomCollection_) {
    if (room == mainRoom) {
      return links;
    }
  }
  return {};
}

void RoomLayoutGenerator::GenerateHallLines() {
  for (const auto& [room, links] : neighborRoomCollection_) {
    for (const Rect& linked : links) {
      AddHalls(room, linked);
    }
  }
}

// A straight hall needs a shared stretch wider than the hall plus its offset on both sides. With
// HallWidth 2 and HallOffsetOfEdge 1 the margin is 4: rooms over x 0 to 10 and 4 to 14 share 6,
// and the hall starts at 10 - 1 - 2 = 7.
void RoomLayoutGenerator::AddHalls(const Rect& a, const Rect& b) {
  const float margin = static_cast<float>(HallWidth + 2 * HallOffsetOfEdge);
  const float hallWidth = static_cast<float>(HallWidth);
  const float offset = static_cast<float>(HallOffsetOfEdge);
  if (XMax(a) - b.x > margin && XMax(b) - a.x > margin) {
    const float x = std::min(XMax(a), XMax(b)) - offset - hallWidth;
    // As the rooms share x and do not overlap, this one comparison tells which lies first along y.
    // The hall then fills the gap between them.
    if (YMax(b) > a.y) {
      halls_.push_back({x, YMax(a), hallWidth, std::fabs(b.y - YMax(a))});
    } else {
      halls_.push_back({x, YMax(b), hallWidth, std::fabs(a.y - YMax(b))});
    }
  } else if (YMax(b) - a.y > margin && YMax(a) - b.y > margin) {
    const float y = std::min(YMax(a), YMax(b)) - offset - hallWidth;
    if (b.x < XMax(a)) {
      halls_.push_back({XMax(b), y, std::fabs(a.x - XMax(b)), hallWidth});
    } else {
      halls_.push_back({XMax(a), y, std::fabs(b.x - XMax(a)), hallWidth});
    }
  } else {
    AddLShapedHall(a, b);
  }
}

// Joins the two centres with one horizontal and one vertical strip, a random draw choosing which
// leaves the left room. As left has the smaller centre x, dx is never negative.
void RoomLayoutGenerator::AddLShapedHall(const Rect& a, const Rect& b) {
  const Rect& left = Center(a).x < Center(b).x ? a : b;
  const Rect& right = &left == &a ? b : a;
  const float hallWidth = static_cast<float>(HallWidth);
  const float lx = std::floor(Center(left).x);
  const float ly = std::floor(Center(left).y);
  const float dx = std::floor(Center(right).x - lx);
  const float dy = std::floor(Center(right).y - ly);
  const bool horizontalFirst = RandomX::Next(0.0f, 1.0f) > 0.5f;
  const float horizontalY = horizontalFirst ? ly : ly + dy;
  const float verticalX = horizontalFirst ? lx + dx : lx;
  // The extra hall width fills the corner. For centres (5, 5) and (15, 12) and width 2 the strip
  // runs from x 5 to 17, so it covers the vertical one at x 15 to 17.
  halls_.push_back({lx, horizontalY, dx + hallWidth, hallWidth});
  // The vertical strip starts at the smaller y, so its height is not negative either way.
  if (dy > 0) {
    halls_.push_back({verticalX, ly, hallWidth, dy});
  } else {
    halls_.push_back({verticalX, ly + dy, hallWidth, -dy});
  }
}

// A room that only touches a hall is not taken. One that overlaps several halls is added once for
// each.
void RoomLayoutGenerator::FindSecondaryRooms() {
  secondaryRoom_.clear();
  for (const Rect& room : allRooms_) {
    for (const Rect& hall : halls_) {
      if (!HoldsRect(mainRooms_, room) && Overlaps(room, hall)) {
        secondaryRoom_.push_back(room);
      }
    }
  }
}

void RoomLayoutGenerator::FillTilemap() {
  if (allRooms_.empty() && halls_.empty()) {
    throw std::logic_error("Room layout is empty: no rooms or halls to fill");
  }
  // Checked first, because converting a float outside the integer range to int is undefined.
  RequireIntegerEdges(halls_);
  RequireIntegerEdges(allRooms_);
  double minX = 2147483648.0;
  double minY = 2147483648.0;
  // The upper bounds start at 0, so a layout lying wholly at negative coordinates still reaches up
  // to 0.
  double maxX = 0;
  double maxY = 0;
  const auto extend = [&](const Rect& r) {
    // Cut toward zero like the int conversions in mark, so the lowest cell lands on index 0.
    if (r.x < minX) minX = std::trunc(r.x);
    if (r.y < minY) minY = std::trunc(r.y);
    if (YMax(r) > maxY) maxY = std::trunc(YMax(r));
    if (XMax(r) > maxX) maxX = std::trunc(XMax(r));
  };
  std::for_each(halls_.begin(), halls_.end(), extend);
  std::for_each(allRooms_.begin(), allRooms_.end(), extend);
  // Each edge may fit an int while the span does not, as from -2000000000 to 2000000000, so this
  // is tested in double before the casts.
  if (maxX - minX > std::numeric_limits<int>::max() ||
      maxY - minY > std::numeric_limits<int>::max()) {
    throw std::length_error("Room layout is too large to fill");
  }
  const int originX = static_cast<int>(minX);
  const int originY = static_cast<int>(minY);
  const int sizeX = static_cast<int>(maxX - minX);
  const int sizeY = static_cast<int>(maxY - minY);
  // Only rectangles of negative size can end before they start.
  if (sizeX < 0 || sizeY < 0) {
    throw std::length_error("Room layout has a negative size: " + std::to_string(sizeX) + " x " +
                            std::to_string(sizeY));
  }
  if (sizeX == 0 || sizeY == 0) {
    tileMapData_ = Grid<TileType>();  // no cells to mark
    return;
  }
  tileMapData_.SetSize(sizeX, sizeY, TileType::Empty);
  tileMapData_.Clear();
  const auto mark = [&](const Rect& r, TileType tile) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(XMax(r)); ++x) {
      for (int y = static_cast<int>(r.y); y < static_cast<int>(YMax(r)); ++y) {
        tileMapData_.SetItem(x - originX, y - originY, tile);
      }
    }
  };
  // Later marks overwrite earlier ones: a main room wins over a secondary room, and both win over
  // a hall. Rooms in neither list only widen the bounds.
  for (const Rect& hall : halls_) mark(hall, TileType::Hall);
  for (const Rect& room : secondaryRoom_) mark(room, TileType::HallRoom);
  for (const Rect& room : mainRooms_) mark(room, TileType::MainRoom);
}

const std::vector<Rect>& RoomLayoutGenerator::allRooms() const { return allRooms_; }

// Replaces this one list; the lists derived from it stay as they are until their own steps run
// again.
void RoomLayoutGenerator::SetAllRooms(std::vector<Rect> rooms) { allRooms_ = std::move(rooms); }

const std::vector<Rect>& RoomLayoutGenerator::mainRooms() const { return mainRooms_; }

const std::vector<Rect>& RoomLayoutGenerator::halls() const { return halls_; }

const std::vector<Rect>& RoomLayoutGenerator::secondaryRoom() const { return secondaryRoom_; }

const Grid<RoomLayoutGenerator::TileType>& RoomLayoutGenerator::TileMapData() const {
  return tileMapData_;
}

}  // namespace vesk
