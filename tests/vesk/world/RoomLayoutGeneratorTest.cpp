/*
 * Checks room layouts from scatter to raster: rooms are pushed apart, the large ones joined by
 * halls, small ones crossed by a hall picked up as secondary rooms, and the result drawn into a
 * tile grid. Tests use either GenerateRoom, mostly seeded so that the draws repeat, or LayOut,
 * which starts from rooms placed by hand so that exact halls can be worked out. FillTilemap is a
 * separate last step that draws the rooms and halls the generator then holds. Seeding must come
 * before the first draw, since the random state is shared through engine::Random.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "support/ExpectError.h"
#include "vesk/world/RoomLayoutGenerator.h"

namespace vesk {
namespace {

using engine::Rect;
using Tile = RoomLayoutGenerator::TileType;

// The comparisons are strict, so rectangles that only meet at an edge do not count: x from 0 to 25
// and x from 25 to 40 share nothing.
bool SharesArea(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool IsWhole(float value) { return std::floor(value) == value; }

// Separated rooms stand on whole numbers and share no area.
void ExpectApartOnWholeNumbers(const std::vector<Rect>& rooms) {
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    EXPECT_TRUE(IsWhole(rooms[i].x) && IsWhole(rooms[i].y)) << i;
    for (std::size_t j = i + 1; j < rooms.size(); ++j) {
      EXPECT_FALSE(SharesArea(rooms[i], rooms[j])) << i << " and " << j;
    }
  }
}

// Runs the steps after the scatter on rooms placed by hand.
void LayOut(RoomLayoutGenerator& generator, std::vector<Rect> rooms) {
  generator.SetAllRooms(std::move(rooms));
  // The order matters: main rooms are listed with their final positions, halls join neighbours
  // among them, and secondary rooms are found by the halls that cross them.
  generator.SeprateRooms();
  generator.MarkMainRooms();
  generator.FindNeighbors();
  generator.GenerateHallLines();
  generator.FindSecondaryRooms();
}

TEST(RoomLayoutGeneratorTest, GeneratedLayoutsKeepTheirInvariants) {
  std::set<float> widths;
  std::set<float> heights;
  std::size_t secondaryRooms = 0;
  for (int seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::Random::InitState(seed);
    RoomLayoutGenerator generator;
    generator.GenerateRoom();
    const std::vector<Rect>& rooms = generator.allRooms();
    ASSERT_EQ(rooms.size(), 50u);
    ExpectApartOnWholeNumbers(rooms);
    for (const Rect& room : rooms) {
      EXPECT_GE(room.width, 9);
      EXPECT_LT(room.width, 30);
      EXPECT_GE(room.height, 9);
      EXPECT_LT(room.height, 30);
      widths.insert(room.width);
      heights.insert(room.height);
    }
    secondaryRooms += generator.secondaryRoom().size();
    for (const Rect& room : rooms) {
      const bool main = room.width > 21 && room.height > 21;
      // Rooms are looked up by value, which names a single room because no two share area here.
      const bool listed = std::find(generator.mainRooms().begin(), generator.mainRooms().end(),
                                    room) != generator.mainRooms().end();
      EXPECT_EQ(main, listed);
    }
    for (const Rect& room : generator.secondaryRoom()) {
      EXPECT_TRUE(std::find(generator.mainRooms().begin(), generator.mainRooms().end(), room) ==
                  generator.mainRooms().end());
      EXPECT_TRUE(std::any_of(generator.halls().begin(), generator.halls().end(),
                              [&room](const Rect& hall) { return SharesArea(room, hall); }));
    }
  }
  // Both ends of the side ranges are drawn, and halls did cross small rooms.
  EXPECT_EQ(*widths.begin(), 9);
  // The upper bound 30 is exclusive, so 29 is the widest draw. The 20 seeds give 1000 rooms in
  // which it has to turn up.
  EXPECT_EQ(*widths.rbegin(), 29);
  EXPECT_EQ(*heights.begin(), 9);
  EXPECT_EQ(*heights.rbegin(), 29);
  // Without this, the checks on secondary rooms could pass by having none to look at.
  EXPECT_GT(secondaryRooms, 0u);
}

TEST(RoomLayoutGeneratorTest, HallsFollowTheRoomsRelativePositions) {
  struct Case {
    const char* name;
    Rect a;
    Rect b;
    Rect hall;
  };
  // In the first case the x-ranges 0 to 25 and 5 to 30 overlap by 20. The hall's right edge is
  // min(25, 30) - 1 = 24, so with width 3 it starts at x = 21, and it fills the gap from y = 25 to
  // 40. The horizontal cases swap the axes, and swapping the rooms must not change the hall.
  const std::vector<Case> cases = {
      // x-ranges overlap by more than HallWidth + 2 * HallOffsetOfEdge = 5.
      {"vertical", {0, 0, 25, 25}, {5, 40, 25, 25}, {21, 25, 3, 15}},
      {"vertical, b above", {0, 40, 25, 25}, {5, 0, 25, 25}, {21, 25, 3, 15}},
      {"horizontal", {0, 0, 25, 25}, {40, 5, 25, 25}, {25, 21, 15, 3}},
      {"horizontal, b left", {40, 5, 25, 25}, {0, 0, 25, 25}, {25, 21, 15, 3}},
  };
  for (const Case& c : cases) {
    RoomLayoutGenerator generator;
    LayOut(generator, {c.a, c.b});
    ASSERT_EQ(generator.mainRooms().size(), 2u) << c.name;
    ASSERT_EQ(generator.halls().size(), 1u) << c.name;
    EXPECT_EQ(generator.halls()[0], c.hall) << c.name;
  }
}

TEST(RoomLayoutGeneratorTest, VerticalHallRightEdgeIsOffsetInsideTheNearerEdge) {
  RoomLayoutGenerator generator;
  generator.HallWidth = 4;
  generator.HallOffsetOfEdge = 2;
  // The x-ranges 0 to 25 and -3 to 23 overlap by 23, well over the 4 + 2 * 2 = 8 a straight hall
  // needs here, so the hall runs from x = 17 to 21.
  LayOut(generator, {{0, 0, 25, 25}, {-3, 40, 26, 25}});
  ASSERT_EQ(generator.halls().size(), 1u);
  const Rect& hall = generator.halls()[0];
  EXPECT_EQ(hall.width, 4);
  EXPECT_EQ(hall.x + hall.width, 23 - 2);  // min(25, 23) minus the offset
}

TEST(RoomLayoutGeneratorTest, DiagonalRoomsGetAnLShapedHall) {
  const Rect a = {0, 0, 25, 25};
  const Rect b = {40, 40, 25, 25};
  std::set<bool> shapes;
  for (int seed = 0; seed < 6; ++seed) {
    engine::Random::InitState(seed);
    // Draws the number that will choose the generator's hall shape. It matches only as long as the
    // steps in LayOut make no other draw before the hall.
    const bool horizontalFirst = engine::Random::Range(0.0f, 1.0f) > 0.5f;
    shapes.insert(horizontalFirst);
    // Peeking advanced the random state, so the seed is set again before the generator draws.
    engine::Random::InitState(seed);
    RoomLayoutGenerator generator;
    LayOut(generator, {a, b});
    // Centres (12.5, 12.5) and (52.5, 52.5): lx = ly = 12, dx = dy = 40.
    const std::vector<Rect> expected = horizontalFirst
                                           ? std::vector<Rect>{{12, 12, 43, 3}, {52, 12, 3, 40}}
                                           : std::vector<Rect>{{12, 52, 43, 3}, {12, 12, 3, 40}};
    // The horizontal piece is 40 + 3 = 43 long, one hall width more than the distance, so it also
    // covers the corner where the vertical piece meets it.
    EXPECT_EQ(generator.halls(), expected) << "seed " << seed;
  }
  EXPECT_EQ(shapes.size(), 2u);  // both shapes were drawn
}

TEST(RoomLayoutGeneratorTest, OnlyRelativeNeighboursAreLinked) {
  RoomLayoutGenerator generator;
  const Rect west = {0, 0, 25, 25};
  const Rect middle = {40, 0, 25, 25};
  const Rect east = {80, 0, 25, 25};
  // West and east are 80 apart by their centres while middle is 40 from both, so that pair gets no
  // link.
  LayOut(generator, {west, middle, east});
  EXPECT_EQ(generator.NeighborsOf(west), std::vector<Rect>{middle});
  // A link is kept under one of its two rooms, here the one listed first, so middle names east but
  // not west.
  EXPECT_EQ(generator.NeighborsOf(middle), std::vector<Rect>{east});
  EXPECT_TRUE(generator.NeighborsOf(east).empty());
  EXPECT_EQ(generator.halls().size(), 2u);
}

TEST(RoomLayoutGeneratorTest, SeparationPushesOverlappingRoomsApart) {
  RoomLayoutGenerator generator;
  // Two rooms coincide exactly, so the offset between their centres is zero and gives no direction
  // to push in.
  generator.SetAllRooms({{10, 10, 12, 12}, {10, 10, 12, 12}, {15, 12, 10, 10}});
  generator.SeprateRooms();
  ExpectApartOnWholeNumbers(generator.allRooms());
}

TEST(RoomLayoutGeneratorTest, FillTilemapLayersHallsSecondaryAndMainRooms) {
  RoomLayoutGenerator generator;
  // The small room sits across the vertical hall from (21, 25) to (24, 40).
  const Rect top = {0, 0, 25, 25};
  const Rect bottom = {5, 40, 25, 25};
  const Rect small = {20, 30, 10, 5};
  LayOut(generator, {top, bottom, small});
  ASSERT_EQ(generator.secondaryRoom(), std::vector<Rect>{small});
  generator.FillTilemap();
  const Grid<Tile>& tiles = generator.TileMapData();
  EXPECT_EQ(tiles.SizeX(), 30);
  EXPECT_EQ(tiles.SizeY(), 65);
  struct Expect {
    int x, y;
    Tile tile;
  };
  // Rooms and halls end before their far edge: (24, 24) is the last cell of the top room, and (22,
  // 39) lies in the last hall row before the bottom room at y = 40. At (22, 31) the hall and the
  // small room overlap, and the room wins.
  for (const Expect& e : std::vector<Expect>{{0, 0, Tile::MainRoom},
                                             {24, 24, Tile::MainRoom},
                                             {22, 27, Tile::Hall},
                                             {22, 31, Tile::HallRoom},
                                             {29, 34, Tile::HallRoom},
                                             {10, 30, Tile::Empty},
                                             {29, 0, Tile::Empty},
                                             {5, 40, Tile::MainRoom},
                                             {22, 39, Tile::Hall}}) {
    EXPECT_EQ(tiles.GetItem(e.x, e.y), e.tile) << e.x << "," << e.y;
  }
}

// An L-shaped hall runs from centre to centre, so it crosses both main rooms.
TEST(RoomLayoutGeneratorTest, MainRoomCrossedByAHallStaysMainRoom) {
  engine::Random::InitState(2);
  RoomLayoutGenerator generator;
  LayOut(generator, {{0, 0, 25, 25}, {40, 40, 25, 25}});
  ASSERT_EQ(generator.halls().size(), 2u);
  EXPECT_TRUE(generator.secondaryRoom().empty());
  generator.FillTilemap();
  const Grid<Tile>& tiles = generator.TileMapData();
  int mainCells = 0;
  int hallCells = 0;
  for (Tile tile : tiles) {
    mainCells += tile == Tile::MainRoom ? 1 : 0;
    hallCells += tile == Tile::Hall ? 1 : 0;
  }
  EXPECT_EQ(mainCells, 2 * 25 * 25);
  EXPECT_GT(hallCells, 0);
  // Either hall shape covers (13, 13), so this check does not hang on the seed.
  EXPECT_EQ(tiles.GetItem(13, 13), Tile::MainRoom);
}

TEST(RoomLayoutGeneratorTest, HallsAndLinksAccumulateOverRuns) {
  engine::Random::InitState(3);
  RoomLayoutGenerator generator;
  generator.GenerateRoom();
  const std::vector<Rect> firstHalls = generator.halls();
  ASSERT_FALSE(firstHalls.empty());
  generator.GenerateRoom();
  // This has to be an assert: std::equal reads as many of the new halls as there were old ones.
  ASSERT_GT(generator.halls().size(), firstHalls.size());
  EXPECT_TRUE(std::equal(firstHalls.begin(), firstHalls.end(), generator.halls().begin()));
}

TEST(RoomLayoutGeneratorTest, SeparationThatCannotEndIsRefused) {
  engine::Random::InitState(1);
  RoomLayoutGenerator generator;
  // With this at 0 the overlaps are never resolved, so the pass limit has to end the loop.
  generator.multiper = 0;
  vesktest::ExpectError<std::runtime_error>(
      [&] { generator.GenerateRoom(); },
      "Rooms still overlap after 1000 separation passes (50 rooms)");
}

TEST(RoomLayoutGeneratorTest, NegativeCountScattersNoRooms) {
  engine::Random::InitState(1);
  RoomLayoutGenerator generator;
  generator.RoomCount = -1;
  generator.GenerateRoom();
  EXPECT_TRUE(generator.allRooms().empty());
  EXPECT_TRUE(generator.halls().empty());
}

// Sides drawn from 0 (or below) give rooms of no width (or height), which
// share no area with anything.
TEST(RoomLayoutGeneratorTest, MinimumSidesOfZeroOrLessAreDrawnFrom) {
  struct Case {
    int minWidth, maxWidth, minHeight, maxHeight;
  };
  // Upper bounds are exclusive, so 0..1 can only draw width 0, and -2..1 draws heights of -2, -1
  // or 0.
  for (const Case& c : std::vector<Case>{{0, 1, 9, 30}, {0, 30, 9, 30}, {9, 30, -2, 1}}) {
    SCOPED_TRACE(std::to_string(c.minWidth) + ".." + std::to_string(c.maxWidth) + " x " +
                 std::to_string(c.minHeight) + ".." + std::to_string(c.maxHeight));
    engine::Random::InitState(2);
    RoomLayoutGenerator generator;
    generator.RoomMinWidth = c.minWidth;
    generator.RoomMaxWidth = c.maxWidth;
    generator.RoomMinHeight = c.minHeight;
    generator.RoomMaxHeight = c.maxHeight;
    generator.GenerateRoom();
    ASSERT_EQ(generator.allRooms().size(), 50u);
    bool lowestDrawn = false;
    for (const Rect& room : generator.allRooms()) {
      EXPECT_GE(room.width, c.minWidth);
      EXPECT_LT(room.width, c.maxWidth);
      EXPECT_GE(room.height, c.minHeight);
      EXPECT_LT(room.height, c.maxHeight);
      lowestDrawn = lowestDrawn || room.width == c.minWidth || room.height == c.minHeight;
    }
    EXPECT_TRUE(lowestDrawn);
    ExpectApartOnWholeNumbers(generator.allRooms());
    generator.FillTilemap();
  }
}

TEST(RoomLayoutGeneratorTest, LayoutOfNoWidthFillsNoCells) {
  RoomLayoutGenerator generator;
  generator.SetAllRooms({{0, 0, 3, 2}});
  generator.FillTilemap();
  ASSERT_EQ(generator.TileMapData().SizeX(), 3);
  // Both rooms lie on x = 5, so the layout is 0 wide though 6 high, from y = 2 to 8.
  generator.SetAllRooms({{5, 2, 0, 4}, {5, 7, 0, 1}});
  generator.FillTilemap();  // replaces the earlier raster
  // A generator whose fill never succeeded reports -1 as well.
  EXPECT_EQ(generator.TileMapData().SizeX(), -1);
  EXPECT_EQ(generator.TileMapData().begin(), generator.TileMapData().end());
}

TEST(RoomLayoutGeneratorTest, LayoutOfNegativeSizeCannotBeFilled) {
  RoomLayoutGenerator generator;
  // The right edge is 10 - 5 = 5, left of the start at 10, which gives the width of -5 in the
  // message.
  generator.SetAllRooms({{10, 0, -5, 3}});
  vesktest::ExpectError<std::length_error>([&] { generator.FillTilemap(); },
                                           "Room layout has a negative size: -5 x 3");
}

TEST(RoomLayoutGeneratorTest, EmptyLayoutCannotBeFilled) {
  RoomLayoutGenerator generator;
  generator.RoomCount = 0;
  generator.GenerateRoom();
  EXPECT_TRUE(generator.allRooms().empty());
  vesktest::ExpectError<std::logic_error>([&] { generator.FillTilemap(); },
                                          "Room layout is empty: no rooms or halls to fill");
  EXPECT_EQ(generator.TileMapData().SizeX(), -1);
}

TEST(RoomLayoutGeneratorTest, LayoutBeyondTheIntegerRangeCannotBeFilled) {
  struct Case {
    std::vector<Rect> rooms;
    const char* message;
  };
  // The first edge exceeds the largest 32-bit int, 2147483647. NaN fails every ordered comparison,
  // so it must not slip through a range test. In the last case each edge fits, but the span of
  // about 4000000000 does not.
  const std::vector<Case> cases = {
      {{{3e9f, 0, 10, 10}}, "Room layout edge 3000000000.000000 is outside the integer range"},
      {{{0, std::nanf(""), 10, 10}}, "Room layout edge nan is outside the integer range"},
      {{{-2e9f, 0, 10, 10}, {2e9f, 0, 10, 10}}, "Room layout is too large to fill"},
  };
  for (const Case& c : cases) {
    RoomLayoutGenerator generator;
    generator.SetAllRooms(c.rooms);
    vesktest::ExpectError<std::exception>([&] { generator.FillTilemap(); }, c.message);
  }
}

}  // namespace
}  // namespace vesk
