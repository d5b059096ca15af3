/*
 * Runs Lua snippets against the bound world classes and compares the text they return, or the
 * error they raise, with expected strings. The fixture prepares a Lua state with the engine and
 * world bindings, the short names V, T and M, and a fixed random seed. Snippets of one list run in
 * order in that state, so a global set by one, such as `grid` or `open`, feeds later ones, while
 * locals end with their snippet. Reordering a list can therefore break it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/world/BindWorld.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;

class BindWorldTest : public ::testing::Test {
 protected:
  // Both binding lists must run before the script, which reads from the tables of each: vesk for
  // the short names, engine for the random seed. The fixed seed makes generated levels repeatable.
  BindWorldTest() {
    luabind::BindEngine::List().Run(lua);
    BindWorld::List().Run(lua);
    lua.DoString(
        "V, T, M = vesk.Vector2Int, vesk.TileType, vesk.MetaType\n"
        "engine.Random.InitState(20240305)");
  }
  // The destructor body runs before members are destroyed, so the scene manager is reset while
  // `lua` still exists.
  ~BindWorldTest() override { engine::SceneManager::Reset(); }

  // Results are compared as text, so a snippet that returns a length is matched with a string such
  // as "0". On a mismatch the snippet itself is printed, since a loop gives every failure the same
  // place in the source.
  void ExpectResults(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [code, result] : cases) {
      EXPECT_EQ(Eval<std::string>(lua, code), result) << code;
    }
  }

  // googletest builds a new fixture for each test, so globals set by one test are not seen by
  // another.
  luabind::LuaState lua;
};

TEST_F(BindWorldTest, EveryClassIsReachableByItsScriptName) {
  for (const char* name :
       {"vesk.Vector2Int", "vesk.TileType", "vesk.MetaType", "vesk.Grid_TileType",
        "vesk.DungenonGrid", "vesk.DungeonGenerator", "vesk.Node", "vesk.AStarGrid",
        "vesk.AStarGrid.DirectionType", "vesk.AStar"}) {
    // The name is evaluated as an expression, so DirectionType has to be reachable as a field of
    // vesk.AStarGrid, not just registered somewhere.
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + std::string(name) + ")"), "table") << name;
  }
}

// Points behave as values: changing `sum` leaves `p` alone, and two separate points with equal
// coordinates compare equal. Equals gives false for nil and for the text "(4, 7)" instead of
// raising an error.
TEST_F(BindWorldTest, PointsAreValuesWithTheirOperators) {
  ExpectResults({
      {"return tostring(V(1, 2) + V(3, 4))", "(4, 6)"},
      {"return (V(1, 2) - V(3, 5)):ToString()", "(-2, -3)"},
      {"return tostring(V(2, -3) * 4)", "(8, -12)"},
      {"return tostring(V(4, 7) == V(4, 7)) .. tostring(V(4, 7) == V(7, 4))", "truefalse"},
      {"return tostring(V(4, 7) == nil)", "false"},
      {"return tostring(V(4, 7):Equals(V(4, 7))) .. tostring(V(4, 7):Equals(nil)) .. "
       "tostring(V(4, 7):Equals('(4, 7)'))",
       "truefalsefalse"},
      {"return tostring(V(4, 7):GetHashCode())", "1587"},
      {"return tostring(V():ToVector2())", "(0.00, 0.00)"},
      {"local p = V(1, 1)\nlocal sum = p + V(0, 0)\nsum.x = 9\nreturn tostring(p) .. tostring(sum)",
       "(1, 1)(9, 1)"},
  });
}

// The 32 counted cells are the walls on the border of a 9x9 room, 4 * 8. From (1, 1) to (7, 7)
// takes 6 + 6 = 12 steps, which is both the path length and the last cost. Reading at x = -1 gives
// a tile, not an error. The rawequal case shows that a node reached through a path and through the
// grid is the same Lua object.
TEST_F(BindWorldTest, ASquareRoomAndAPathThroughIt) {
  ExpectResults({
      {"grid = vesk.DungeonGenerator():Generate(9, 9, 'SQUARE')\n"
       "return grid.SizeX .. 'x' .. grid.SizeY .. ' ' .. grid.Count",
       "9x9 32"},
      {"return tostring(grid:GetItem(0, 4) == T.Wall) .. tostring(grid:GetItem(4, 4) == T.Floor)",
       "truetrue"},
      {"return tostring(grid:GetItem(-1, 4) == T.Floor)", "true"},
      {"astar = vesk.AStarGrid(grid)\n"
       "path = vesk.AStar.FindPath(astar:GetNodeFromPosition(1, 1), "
       "astar:GetNodeFromPosition(7, 7), astar, false)\n"
       "local last = path[#path]\n"
       "return #path .. ' ' .. last:ToString() .. ' ' .. last.gCost",
       "12 x:7,y:7 12"},
      {"return #vesk.AStar.FindPath(astar:GetNodeFromPosition(3, 3), "
       "astar:GetNodeFromPosition(3, 3), astar, false)",
       "0"},
      {"return tostring(vesk.AStar.FindPath(astar:GetNodeFromPosition(1, 1), "
       "astar:GetNodeFromPosition(0, 0), astar, true))",
       "nil"},
      {"return tostring(rawequal(path[1], astar:GetNodeFromPosition(path[1].m_x, path[1].m_y)))",
       "true"},
  });
}

// Rooms depend on random draws, so the snippets check properties and not exact cells. Fewer than
// three boxes may come back, and no monster slot at all is accepted. The boxes are drawn before
// the monster slot because handing them out is what opens monster slots beside them.
TEST_F(BindWorldTest, AGeneratedLevelHandsOutOpenCells) {
  ExpectResults({
      {"level = vesk.DungeonGenerator():Generate(40, 30)\n"
       "return level.SizeX .. 'x' .. level.SizeY",
       "40x30"},
      {"local cell = level:RandomOneEmptySlot()\n"
       "return tostring(level:GetItem(cell.x, cell.y) == T.Floor)",
       "true"},
      {"local boxes = level:RandomBoxSlots(3, 0)\n"
       "for _, box in ipairs(boxes) do assert(level:GetItem(box.x, box.y) ~= T.Empty) end\n"
       "return tostring(#boxes > 0 and #boxes <= 3)",
       "true"},
      {"local monster = level:RandomMonsterSlot()\n"
       "return tostring(monster == nil or level:GetItem(monster.x, monster.y) == T.Floor)",
       "true"},
      {"local walls = level.Count\nlevel:RemoveExtraWalls()\nreturn tostring(level.Count <= walls)",
       "true"},
  });
}

// The generator, the search grid or both have no Lua reference left when their grid, node or path
// is used. Collection runs twice because Lua calls finalizers in one cycle and frees those objects
// in a later one.
TEST_F(BindWorldTest, PartsOutliveTheObjectsTheyCameFrom) {
  ExpectResults({
      {"local grid = vesk.DungeonGenerator():Generate(9, 9, 'square')\n"
       "local node = vesk.AStarGrid(9, 9, nil):GetNodeFromPosition(2, 3)\n"
       "collectgarbage()\ncollectgarbage()\n"
       "return grid:GetItem(4, 4) .. ' ' .. node:ToString()",
       "3 x:2,y:3"},
      {"local astar = vesk.AStarGrid(5, 1, nil)\n"
       "local path = vesk.AStar.FindPath(astar:GetNodeFromPosition(0, 0), "
       "astar:GetNodeFromPosition(4, 0), astar, false)\n"
       "astar = nil\ncollectgarbage()\ncollectgarbage()\n"
       "return #path .. ' ' .. path[4]:ToString()",
       "4 x:4,y:0"},
  });
}

// The snippets build on one another through `open`: its cell (1, 0) stays unwalkable after the
// second one, so the plain search fails and the search with the last flag set passes through. A
// second AddEstimate for the same cell does not replace the first, so 7 remains. "311false" is
// sizeX 3, sizeY 1, flipY 1 and false, joined.
TEST_F(BindWorldTest, TerrainNodesAndTheStepRules) {
  ExpectResults({
      {"blocked = vesk.AStarGrid(3, 1, {M.None, M.Block, M.None})\n"
       "return tostring(vesk.AStar.FindPath(blocked:GetNodeFromPosition(0, 0), "
       "blocked:GetNodeFromPosition(2, 0), blocked, true))",
       "nil"},
      {"open = vesk.AStarGrid(3, 1, nil)\n"
       "local unit = open:GetNodeFromPosition(1, 0)\nunit:SetWalkable(false)\n"
       "return tostring(unit.walkable) .. tostring(unit.defaultCanWalk) .. unit.cost .. unit.Meta",
       "falsetrue11"},
      {"return tostring(vesk.AStar.FindPath(open:GetNodeFromPosition(0, 0), "
       "open:GetNodeFromPosition(2, 0), open, false))",
       "nil"},
      {"local path = vesk.AStar.FindPath(open:GetNodeFromPosition(0, 0), "
       "open:GetNodeFromPosition(2, 0), open, true)\nreturn #path .. ' ' .. path[1]:ToString()",
       "2 x:1,y:0"},
      {"return open:GetUnwalkableNodeByDir(0, 0, vesk.AStarGrid.DirectionType.RIGHT):ToString()",
       "x:1,y:0"},
      {"return tostring(open:GetNodeFromPosition(5, 5))", "nil"},
      {"open:AddEstimate(2, 0, 7)\nopen:AddEstimate(2, 0, 9)\n"
       "return open:GetEstimateValue(2, 0) .. tostring(open:IsEstimated(1, 0))",
       "7false"},
      {"open.BoatX = 2\nopen.IsBoatVisible = true\nreturn open:GetBoatNode():ToString()",
       "x:2,y:0"},
      {"return open.sizeX .. open.sizeY .. open.flipY .. tostring(open.IsPolygonValid)",
       "311false"},
      {"return #open:GetNodes() .. ' ' .. #open:GetConnections(open:GetNodeFromPosition(1, 0))",
       "3 2"},
  });
}

TEST_F(BindWorldTest, AnUnsizedTileGridGivesASearchGridWithoutNodes) {
  // A tile grid that was never given a size yields an empty node list, not an error.
  ExpectResults({{"return #vesk.AStarGrid(vesk.Grid_TileType()):GetNodes()", "0"}});
}

TEST_F(BindWorldTest, MisuseIsAClearError) {
  // Both grids have the same size, so a node of `other` can be told from one of `small` by
  // identity but not by position.
  lua.DoString("small = vesk.AStarGrid(2, 2, nil)\nother = vesk.AStarGrid(2, 2, nil)");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"vesk.AStar.FindPath(nil, small:GetNodeFromPosition(0, 0), small, false)",
       "FindPath start node is null"},
      {"vesk.AStar.FindPath(other:GetNodeFromPosition(0, 0), small:GetNodeFromPosition(1, 1), "
       "small, false)",
       "FindPath start node is not a node of this grid"},
      {"V('a', 1)", "bad argument #1 to 'vesk.Vector2Int' (integer expected, got string)"},
      {"vesk.Grid_TileType():SetSize(0, 1, T.Floor)", "Size x is less than 1"},
      {"small:GetNodeFromPosition(0)",
       "wrong number of arguments to 'vesk.AStarGrid:GetNodeFromPosition' (2 expected, got 1)"},
      {"vesk.DungeonGenerator():Generate(9, '9')",
       "bad argument #2 to 'vesk.DungeonGenerator:Generate' (integer expected, got string)"},
  };
  // Messages must match in full. Argument counts leave out the object before the colon, hence "2
  // expected, got 1", and the string '9' is refused where an integer is due, although plain Lua
  // arithmetic would convert it.
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(ErrorOf(lua, code), message) << code;
  }
}

}  // namespace
}  // namespace vesk
