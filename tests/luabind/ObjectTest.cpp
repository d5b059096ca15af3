/*
 * Checks how C++ objects appear in Lua: their identity, the class they show, what is left after
 * destruction, and who owns them. Scene objects belong to the engine, so Lua holds handles that
 * must notice when the object goes. Objects passed as shared_ptr are owned jointly, and Lua's
 * share ends with garbage collection. Values such as Vector3 are copied and have no identity to
 * keep. Most checks run inside Lua, with globals carrying objects from one chunk to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fixtures.h"
#include "LuaHarness.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace luabindtest {
namespace {

class ObjectTest : public testing::Test {
 protected:
  ObjectTest() { RegisterFixtures(lua); }
  // Clears the scene after each test, so that objects found by name cannot come from an earlier
  // one. It runs before `lua` is destroyed.
  ~ObjectTest() override { engine::SceneManager::Reset(); }

  luabind::LuaState lua;
};

TEST_F(ObjectTest, TheSameHostObjectIsAlwaysTheSameUserdata) {
  engine::SceneObject::Create("A");
  // `a` stays referenced during the collection, so its userdata must survive and the second Find
  // must return that one. Finding the table entry again depends on this, since Lua compares
  // userdata used as keys by identity.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local a = engine.SceneObject.Find('A')
    local keyed = {[a] = 'found'}
    collectgarbage()
    local again = engine.SceneObject.Find('A')
    return rawequal(a, again) and keyed[again] == 'found'
  )"));
  // Reached as a Transform and as a Component.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local a = engine.SceneObject.Find('A')
    return rawequal(a.transform, a:GetComponent('Transform')) and
           rawequal(a.transform.sceneObject, a)
  )"));
}

TEST_F(ObjectTest, AnObjectComesBackAsItsMostDerivedRegisteredClass) {
  // The object is created with a Rect transform, and the same class must show whether it is
  // reached by the property or by GetComponent. Reading anchorMin then proves that the members of
  // the derived class work too.
  engine::SceneObject::Create("Panel", engine::TransformKind::Rect);
  EXPECT_EQ(Eval<std::string>(
                lua, "return getmetatable(engine.SceneObject.Find('Panel').transform).__name"),
            "engine.RectTransform");
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local panel = engine.SceneObject.Find('Panel')
    return getmetatable(panel:GetComponent('Transform')).__name .. ' ' ..
           tostring(panel:GetComponent('Transform').anchorMin)
  )"),
            "engine.RectTransform (0.50, 0.50)");
  // A component class Lua does not know comes as its nearest known base.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local unlisted = engine.SceneObject.Find('Panel'):AddComponent('Unlisted')
    return getmetatable(unlisted).__name .. ' ' .. tostring(unlisted.enabled)
  )"),
            "engine.Behaviour true");
}

TEST_F(ObjectTest, ADestroyedObjectIsSeenAsDestroyed) {
  // No `local` here: the globals must outlive this chunk for the checks below. Destroying the
  // object takes its transform along, so both handles go dead.
  lua.DoString(R"(
    held = engine.SceneObject('Doomed')
    heldTransform = held.transform
    engine.Object.DestroyImmediate(held)
  )");
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(held) and held:IsDestroyed()"));
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(heldTransform) and heldTransform:IsDestroyed()"));
  EXPECT_TRUE(Eval<bool>(lua, "return IsNull(nil) and not IsNull(engine.SceneObject('alive'))"));
  // Only nil and destroyed objects count as null. Live objects of other classes, 0 and false do
  // not, even though false is falsy in Lua.
  EXPECT_FALSE(Eval<bool>(lua, "return IsNull(vesk.Animal('Tom')) or IsNull(0) or IsNull(false)"));
  EXPECT_EQ(Eval<std::string>(lua, "return tostring(held)"), "destroyed engine.SceneObject");

  struct Case {
    const char* code;
    const char* error;
  };
  // The error depends on where the dead object is used. As self, for a read, a write or a call, it
  // gives the engine's own message with the type name. As an argument it is a conversion error
  // that says "destroyed". IsDestroyed, IsNull and tostring still work on it, as shown above.
  const Case cases[] = {
      {"return held.name",
       "The object of type 'SceneObject' has been destroyed but you are still trying to access "
       "it."},
      {"held:SetActive(true)",
       "The object of type 'SceneObject' has been destroyed but you are still trying to access "
       "it."},
      {"held.layer = 3",
       "The object of type 'SceneObject' has been destroyed but you are still trying to access "
       "it."},
      {"return heldTransform.position",
       "The object of type 'Transform' has been destroyed but you are still trying to access it."},
      {"engine.SceneObject.Instantiate(held)",
       "bad argument #1 to 'engine.SceneObject.Instantiate' (engine.SceneObject expected, got "
       "destroyed engine.SceneObject)"},
      {"engine.SceneObject('parent').transform:SetParent(heldTransform)",
       "bad argument #1 to 'engine.Transform:SetParent' (engine.Transform or nil expected, got "
       "destroyed engine.Transform)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(lua, c.code), c.error) << c.code;
  // Destroying it again is harmless, as in the engine.
  EXPECT_EQ(ErrorOf(lua, "engine.Object.Destroy(held) engine.Object.DestroyImmediate(held)"),
            "<no error>");
}

TEST_F(ObjectTest, AnObjectDestroyedByTheHostIsSeenAsDestroyedByLua) {
  engine::SceneObject* object = engine::SceneObject::Create("Host");
  lua.DoString("fromHost = engine.SceneObject.Find('Host')");
  engine::Object::DestroyImmediate(object);
  engine::SceneManager::Reset();  // the object's memory is gone now
  // With the memory released, the answer cannot come from the object itself, and neither can the
  // type name in the error below.
  EXPECT_TRUE(Eval<bool>(lua, "return fromHost:IsDestroyed()"));
  EXPECT_EQ(ErrorOf(lua, "return fromHost.tag"),
            "The object of type 'SceneObject' has been destroyed but you are still trying to "
            "access it.");
}

TEST_F(ObjectTest, ValuesComeOutAsCopies) {
  // Each read of `position` or `Vector3.zero` yields a fresh copy. Changing p.x to 10 leaves the
  // transform at 1, and setting zero.y to 5 leaves the next read of zero at 0.
  EXPECT_EQ(Eval<std::string>(lua, R"(
    local t = engine.SceneObject('Mover').transform
    t.position = engine.Vector3(1, 2, 3)
    local p = t.position
    p.x = 10
    local zero = engine.Vector3.zero
    zero.y = 5
    return tostring(t.position) .. ' ' .. tostring(p) .. ' ' .. tostring(engine.Vector3.zero)
  )"),
            "(1.00, 2.00, 3.00) (10.00, 2.00, 3.00) (0.00, 0.00, 0.00)");
}

TEST_F(ObjectTest, ASharedObjectLivesAsLongAsLuaHoldsIt) {
  // A weak_ptr sees the object without owning it, so it expires exactly when the last owner lets
  // go.
  std::weak_ptr<Dog> watch;
  // Once this returns, the local `dog` is gone and the share handed to Lua is the only one left.
  lua.Globals().AddFunction("Adopt", [&watch](std::string name) {
    auto dog = std::make_shared<Dog>(std::move(name));
    watch = dog;
    return dog;
  });
  lua.Globals().AddFunction("Same", [&watch] { return watch.lock(); });
  lua.DoString("kept = Adopt('Rex') collectgarbage()");
  ASSERT_FALSE(watch.expired());
  // Same() passes a new shared_ptr to the same Dog, and Lua must recognise it as the userdata it
  // already has.
  EXPECT_TRUE(Eval<bool>(lua, "return rawequal(kept, Same()) and kept.name == 'Rex'"));
  // Clearing the global only makes the userdata unreachable; its share is released when the
  // collector finalizes it. Expiry also shows that no share from Same() was left behind.
  lua.DoString("kept = nil collectgarbage() collectgarbage()");
  EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectTest, ASharedObjectHandedBackKeepsItsOwner) {
  std::shared_ptr<Animal> stored;
  lua.Globals().AddFunction(
      "Store", [&stored](std::shared_ptr<Animal> animal) { stored = std::move(animal); });
  lua.DoString("Store(vesk.Dog('Rex')) collectgarbage() collectgarbage()");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Speak(), "Woof");
  // Lua's share went with the collected userdata, so `stored` is the sole owner. The Dog has
  // survived although it was created from Lua and is held here as an Animal.
  EXPECT_EQ(stored.use_count(), 1);
}

}  // namespace
}  // namespace luabindtest
