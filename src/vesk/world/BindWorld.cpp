/*
 * Describes the world classes to Lua, one registration function per class or group, and settles
 * who owns what a script receives. Grids and generators that scripts construct go through
 * MakeOwned, which notes their address in the map behind Owners. When a bound method later returns
 * something inside such an object, ShareOwner looks up the object's address and ties the part to
 * its lifetime. ShareNodes does the same for lists of nodes, so a binding that returned a bare
 * node pointer would bypass this protection.
 */
#include "vesk/world/BindWorld.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "luabind/LuaState.h"
#include "vesk/world/AStar.h"
#include "vesk/world/AStarGrid.h"
#include "vesk/world/DungenonGrid.h"
#include "vesk/world/DungeonGenerator.h"
#include "vesk/world/Grid.h"
#include "vesk/world/MetaType.h"
#include "vesk/world/Node.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {
namespace {

using TileGrid = Grid<TileType>;
using SharedNodes = std::vector<std::shared_ptr<Node>>;

// The owners of the objects scripts made, by address, for the parts they
// hand out. Never destroyed, so an object Lua releases late still finds it.
// Main thread only, as Lua is.
std::unordered_map<const void*, std::weak_ptr<void>>& Owners() {
  static auto* owners = new std::unordered_map<const void*, std::weak_ptr<void>>();
  return *owners;
}

// Makes an object whose parts can be handed out through ShareOwner. The map key is the address of
// the T itself, so ShareOwner must be given that same address as `whole`; the address of a member
// or of another object finds no owner unless it happens to coincide.
template <typename T, typename... Args>
std::shared_ptr<T> MakeOwned(Args&&... args) {
  std::shared_ptr<T> owned(new T(std::forward<Args>(args)...), [](T* object) {
    // Without this the map would keep an entry, and with it the pointer's control block, for each
    // object scripts ever made.
    Owners().erase(object);
    delete object;
  });
  // The map holds a weak pointer, so being listed does not keep the object alive. A shared one
  // would hold the count above zero and the deleter would not run.
  Owners()[owned.get()] = owned;
  return owned;
}

// `part` as a share of the owner of `whole`; without one (an object the
// host made) the part is handed out as it is.
template <typename Part>
std::shared_ptr<Part> ShareOwner(const void* whole, Part* part) {
  if (part == nullptr) {
    return nullptr;
  }
  std::shared_ptr<void> owner;
  if (auto found = Owners().find(whole); found != Owners().end()) {
    // If the last share is already gone, lock gives an empty pointer and the part is handed out as
    // if it had no owner.
    owner = found->second.lock();
  }
  // This constructor points at the part but counts as a share of the owner. If a script keeps one
  // node and drops its grid, the node's share still holds the whole grid, until the node is
  // released too. With an empty owner the pointer is not null, yet it counts nothing and frees
  // nothing, so the host must keep the whole alive for as long as the script uses the part.
  return std::shared_ptr<Part>(owner, part);
}

// The result has the length and order of `nodes`, and a null entry stays null in its place. Each
// node must belong to `grid`, since it is the grid's lifetime that every share extends.
SharedNodes ShareNodes(const AStarGrid& grid, const std::vector<Node*>& nodes) {
  SharedNodes shared;
  shared.reserve(nodes.size());
  for (Node* node : nodes) {
    shared.push_back(ShareOwner(&grid, node));
  }
  return shared;
}

// Backs the constructor that takes sizes and terrain. The span borrows the list for the length of
// the call, and a missing list reaches the grid as a span of no cells, just as an empty list does.
std::shared_ptr<AStarGrid> GridOfTerrain(int sizeX, int sizeY,
                                         const std::optional<std::vector<MetaType>>& terrain) {
  const std::span<const MetaType> cells =
      terrain ? std::span<const MetaType>(*terrain) : std::span<const MetaType>();
  return MakeOwned<AStarGrid>(sizeX, sizeY, cells);
}

}  // namespace

// The tile grid comes before DungenonGrid, which names it as its base class; keep that order when
// adding entries.
luabind::RegistrationList BindWorld::List() {
  return luabind::RegistrationList({
      &BindWorld::RegisterVector2Int,
      &BindWorld::RegisterEnumerations,
      &BindWorld::RegisterTileGrid,
      &BindWorld::RegisterDungenonGrid,
      &BindWorld::RegisterDungeonGenerator,
      &BindWorld::RegisterNode,
      &BindWorld::RegisterAStarGrid,
      &BindWorld::RegisterAStar,
  });
}

// Points are bound as a value class, and the arithmetic operators return new points. Equals has
// two overloads so that a script can compare a point with anything: the first takes a point or
// nothing, the second answers false for other values.
void BindWorld::RegisterVector2Int(luabind::LuaState& state) {
  using V = Vector2Int;
  state.Vesk()
      .ValueClass<V>("Vector2Int")
      .Description("An integer grid point; operators give new points.")
      .Constructor<>()
      .Constructor<int, int>({"x", "y"})
      .Field("x", &V::x)
      .Field("y", &V::y)
      .Method("Equals",
              [](const V& point, const std::optional<V>& other) {
                // An absent point is tested for first, so it compares as unequal and is not
                // dereferenced.
                return other.has_value() && point.Equals(*other);
              },
              {"other"})
      // Anything that is not a point is not equal to one.
      .Method("Equals", [](const V&, const luabind::LuaRef&) { return false; }, {"other"})
      .Method("GetHashCode", &V::GetHashCode)
      .Method("ToString", &V::ToString)
      .Method("ToVector2", &V::ToVector2)
      .Operator(luabind::Op::Add, [](const V& a, const V& b) { return a + b; })
      .Operator(luabind::Op::Sub, [](const V& a, const V& b) { return a - b; })
      .Operator(luabind::Op::Mul, [](const V& point, int factor) { return point * factor; })
      .ToString(&V::ToString);
}

void BindWorld::RegisterEnumerations(luabind::LuaState& state) {
  state.Vesk().Enum<TileType>("TileType", {{"Empty", TileType::Empty},
                                           {"Wall", TileType::Wall},
                                           {"Hall", TileType::Hall},
                                           {"Floor", TileType::Floor},
                                           {"Door", TileType::Door},
                                           {"Item", TileType::Item},
                                           {"StairsUp", TileType::StairsUp},
                                           {"StairsDown", TileType::StairsDown}});
  state.Vesk().Enum<MetaType>(
      "MetaType", {{"None", MetaType::None}, {"Block", MetaType::Block}, {"Sea", MetaType::Sea}});
}

void BindWorld::RegisterTileGrid(luabind::LuaState& state) {
  state.Vesk()
      .Class<TileGrid>("Grid_TileType")
      .Description("A grid of tile types; reads outside it give the default, writes are ignored.")
      .Constructor<>()
      .Method("SetSize", &TileGrid::SetSize, {"x", "y", "defaultValue"})
      .Property("Count", &TileGrid::Count)
      .Property("SizeX", &TileGrid::SizeX)
      .Property("SizeY", &TileGrid::SizeY)
      .Method("Clear", &TileGrid::Clear)
      .Method("GetItem", &TileGrid::GetItem, {"x", "y"})
      .Method("SetItem", &TileGrid::SetItem, {"x", "y", "value"})
      .Method("IsInBounds", &TileGrid::IsInBounds, {"x", "y"});
}

void BindWorld::RegisterDungenonGrid(luabind::LuaState& state) {
  using D = DungenonGrid;
  // The second template argument makes this a subclass of the bound tile grid, so reading, writing
  // and size methods are not listed again. UpdateBoxSlotsWaitingFor is overloaded in C++, and the
  // cast picks the form without arguments, which builds the square-mode lattice.
  state.Vesk()
      .Class<D, TileGrid>("DungenonGrid")
      .Description("A level's tiles and its candidate cells for boxes, monsters and placement.")
      .Constructor<>()
      .Method("SetSquare", &D::SetSquare, {"b"})
      .Method("UpdateBoxSlotsWaitingFor", static_cast<void (D::*)()>(&D::UpdateBoxSlotsWaitingFor))
      .Method("UpdateEmptySlots", &D::UpdateEmptySlots)
      .Method("RandomBoxSlots", &D::RandomBoxSlots, {"n", "lv"})
      .Method("RandomMonsterSlot", &D::RandomMonsterSlot)
      .Method("RandomTeleportSlot", &D::RandomTeleportSlot)
      .Method("RandomOneEmptySlot", &D::RandomOneEmptySlot)
      .Method("RandomPassableSlot", &D::RandomPassableSlot)
      .Method("RemoveExtraWalls", &D::RemoveExtraWalls);
}

void BindWorld::RegisterDungeonGenerator(luabind::LuaState& state) {
  using G = DungeonGenerator;
  // Shared by both Generate overloads. The returned grid lives inside the generator, so the script
  // gets a share of the generator: keeping the grid keeps the generator too. Leaving out the name
  // and passing none are the same case, both ending in value_or.
  auto generate = [](G& generator, int sizeX, int sizeY, const std::optional<std::string>& name) {
    generator.Generate(sizeX, sizeY, name.value_or(""));
    return ShareOwner(&generator, &generator.GetGrid());
  };
  // The constructor has to use MakeOwned; a generator made in another way would have no entry in
  // Owners, and its grid would dangle once the generator was collected.
  state.Vesk()
      .Class<G>("DungeonGenerator")
      .Description("Fills its one grid with the named routine; other names give a random level.")
      .Constructor([] { return MakeOwned<G>(); })
      .Method("Generate",
              [generate](G& generator, int sizeX, int sizeY) {
                return generate(generator, sizeX, sizeY, std::nullopt);
              },
              {"sizeX", "sizeY"})
      .Method("Generate", generate, {"sizeX", "sizeY", "algorithm"});
}

void BindWorld::RegisterNode(luabind::LuaState& state) {
  // No constructor is bound, so scripts get nodes from a grid or a path. The coordinates are given
  // getters without setters, because AStarRules works out distances and finds the boat cell from
  // them, and a changed coordinate would no longer match the node's place in the grid.
  state.Vesk()
      .Class<Node>("Node")
      .Description("One cell of a path-finding grid; searches leave their costs in it.")
      .Property("m_x", [](const Node& node) { return node.m_x; })
      .Property("m_y", [](const Node& node) { return node.m_y; })
      .Field("gCost", &Node::gCost)
      .Field("hCost", &Node::hCost)
      .Property("Meta", &Node::Meta)
      .Property("walkable", &Node::walkable)
      .Property("sea", &Node::sea)
      .Property("defaultCanWalk", &Node::defaultCanWalk)
      .Property("fCost", &Node::fCost)
      .Property("cost", &Node::cost)
      .Method("SetWalkable", &Node::SetWalkable, {"v"})
      .Method("ToString", &Node::ToString)
      .ToString(&Node::ToString);
}

void BindWorld::RegisterAStarGrid(luabind::LuaState& state) {
  using A = AStarGrid;
  // Both constructors go through MakeOwned, which is what lets the node methods below return
  // shares of the grid. The boat properties have setters, but AStarRules copies their values when
  // it is built, so a change counts from the next set of rules on.
  state.Vesk()
      .Class<A>("AStarGrid")
      .Description("The walkability model of one map, a node per cell.")
      .Constructor([](const TileGrid& tiles) { return MakeOwned<A>(tiles); }, {"grid"})
      .Constructor(&GridOfTerrain, {"sizeX", "sizeY", "terrain"})
      .Property("sizeX", &A::sizeX)
      .Property("sizeY", &A::sizeY)
      .Property("flipY", &A::flipY)
      .Property("BoatX", &A::BoatX, &A::SetBoatX)
      .Property("BoatY", &A::BoatY, &A::SetBoatY)
      .Property("IsBoatVisible", &A::IsBoatVisible, &A::SetBoatVisible)
      .Property("IsPolygonValid", &A::IsPolygonValid)
      .Method("GetNodes",
              [](A& grid) {
                // Collects the addresses of the grid's own nodes, not copies, so a cost or
                // walkability a script sets through the list is set in the grid. Each call builds
                // a new list with one share per node: a map of 100 by 100 cells gives 10,000 of
                // them, which is worth avoiding in a script's inner loop.
                std::vector<Node*> nodes;
                for (Node& node : grid.GetNodes()) nodes.push_back(&node);
                return ShareNodes(grid, nodes);
              })
      .Method(
          "GetNodeFromPosition",
          [](A& grid, int x, int y) { return ShareOwner(&grid, grid.GetNodeFromPosition(x, y)); },
          {"x", "y"})
      .Method("GetConnections",
              [](A& grid, const Node& node) { return ShareNodes(grid, grid.GetConnections(node)); },
              {"node"})
      .Method(
          "GetNearbyWalkableNode4",
          [](A& grid, int x, int y) { return ShareNodes(grid, grid.GetNearbyWalkableNode4(x, y)); },
          {"x", "y"})
      .Method(
          "GetNearbyWalkableNode",
          [](A& grid, int x, int y) { return ShareNodes(grid, grid.GetNearbyWalkableNode(x, y)); },
          {"x", "y"})
      .Method("GetNearbyWalkableNodeByDir",
              [](A& grid, int x, int y, int dir) {
                // A null node passes through ShareOwner as null, so no check is needed here.
                return ShareOwner(&grid, grid.GetNearbyWalkableNodeByDir(x, y, dir));
              },
              {"x", "y", "dir"})
      .Method("GetUnwalkableNodeByDir",
              [](A& grid, int x, int y, int dir) {
                return ShareOwner(&grid, grid.GetUnwalkableNodeByDir(x, y, dir));
              },
              {"x", "y", "dir"})
      .Method("GetBoatNode", [](A& grid) { return ShareOwner(&grid, grid.GetBoatNode()); })
      .Method("AddExcept", &A::AddExcept, {"x", "y"})
      .Method("IsExcept", &A::IsExcept, {"x", "y"})
      .Method("RemoveExcept", &A::RemoveExcept, {"x", "y"})
      .Method("AddEstimate", &A::AddEstimate, {"x", "y", "v"})
      .Method("IsEstimated", &A::IsEstimated, {"x", "y"})
      .Method("GetEstimateValue", &A::GetEstimateValue, {"x", "y"})
      .Method("PolygonIdOf", &A::PolygonIdOf, {"x", "y"})
      .Method("PolygonTypeOf", &A::PolygonTypeOf, {"id"})
      .Method("GetConnectionPolygons", &A::GetConnectionPolygons, {"x1", "y1", "x2", "y2"});
  using D = A::DirectionType;
  // The two methods ending in ByDir take their direction as a plain int, not as this type.
  state.Vesk().Enum<D>("AStarGrid.DirectionType", {{"UP", D::UP},
                                                   {"RIGHT", D::RIGHT},
                                                   {"DOWN", D::DOWN},
                                                   {"LEFT", D::LEFT},
                                                   {"LEFTUP", D::LEFTUP},
                                                   {"RIGHTUP", D::RIGHTUP},
                                                   {"LEFTDOWN", D::LEFTDOWN},
                                                   {"RIGHTDOWN", D::RIGHTDOWN}});
}

void BindWorld::RegisterAStar(luabind::LuaState& state) {
  // The path's nodes are shared through the grid argument, so start and target are expected to be
  // nodes of that same grid. The flag is passed on as given; in AStarRules it opens cells whose
  // defaultCanWalk is true even if they are blocked now.
  state.Vesk()
      .StaticClass("AStar")
      .Description("Four-neighbour A* over an AStarGrid.")
      .StaticMethod("FindPath",
                    [](Node* start, Node* target, AStarGrid& grid,
                       bool isCanMoveLastPoint) -> std::optional<SharedNodes> {
                      auto path = AStar::FindPath(start, target, grid, isCanMoveLastPoint);
                      // Keeps a failed search apart from a path without nodes: the first gives no
                      // value, the second an empty list.
                      if (!path) {
                        return std::nullopt;
                      }
                      return ShareNodes(grid, *path);
                    },
                    {"start", "target", "grid", "isCanMoveLastPoint"});
}

}  // namespace vesk
