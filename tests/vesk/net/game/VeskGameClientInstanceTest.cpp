/*
 * Checks that the game client exists once, on a singleton root object, however it is reached. Host
 * code asks for it through Instance, a scene load must leave it and its connection in place, and
 * Lua must get the same object through the static property. The singleton's destroyed flag is
 * shared between tests, so the fixture resets it on both sides of each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/net/game/BindNetGame.h"
#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/VeskGameClient.h"
#include "vesk/scripting/VeskSingleton.h"

namespace vesktest {
namespace {

using luabindtest::Eval;
using vesk::VeskGameClient;
using vesk::VeskSingleton;

class VeskGameClientInstanceTest : public GameNetTest {
 protected:
  // The fixture's player destroys the root at the end of every test, which
  // marks the singletons destroyed for the next one.
  VeskGameClientInstanceTest() { VeskSingleton::SetIsDestroy(false); }
  ~VeskGameClientInstanceTest() override { VeskSingleton::SetIsDestroy(false); }
};

TEST_F(VeskGameClientInstanceTest, IsMadeOnceOnTheSingletonRoot) {
  // Asserts a clean start, so the root found further down must have been made by the Instance
  // call.
  ASSERT_EQ(engine::SceneObject::Find("/_Singleton_"), nullptr);
  VeskGameClient* client = VeskGameClient::Instance();
  ASSERT_NE(client, nullptr);

  engine::SceneObject* root = engine::SceneObject::Find("/_Singleton_");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(client->GetSceneObject(), root);
  EXPECT_NE(root->GetComponent<VeskSingleton>(), nullptr);
  EXPECT_EQ(VeskGameClient::Instance(), client);
  // The repeated Instance call must not have added a second component to the root.
  EXPECT_EQ(root->GetComponents<VeskGameClient>().size(), 1u);
}

TEST_F(VeskGameClientInstanceTest, SurvivesASceneLoadWithItsConnection) {
  // An ordinary object as a control: its reference has to turn false after the load, otherwise the
  // client's survival would prove nothing.
  engine::Ref<engine::SceneObject> sceneObject = engine::SceneObject::Create("inTheOldScene");
  VeskGameClient* client = VeskGameClient::Instance();
  client->ConnectToServer("127.0.0.1", server_.Port());
  ASSERT_TRUE(PumpUntil([&] { return client->isConnected(); }));

  engine::SceneManager::LoadScene("elsewhere");
  player_.Step(0.1);
  EXPECT_FALSE(sceneObject) << "the old scene went";
  EXPECT_EQ(VeskGameClient::Instance(), client);
  EXPECT_TRUE(client->isConnected());
  client->SendMessage(BytesOf("after"), 3);
  ASSERT_TRUE(PumpUntil([&] { return server_.Received().size() == 1; }));
  // Index 1 marks the first message on the connection, and the single accept below rules out a
  // silent reconnect during the load.
  EXPECT_EQ(server_.Received()[0].index, 1);
  EXPECT_EQ(server_.ConnectionsAccepted(), 1);
}

TEST_F(VeskGameClientInstanceTest, ScriptsReachTheSameClientThroughTheStaticProperty) {
  luabind::LuaState lua;
  // Both binding lists run before the client is pushed and before a script names the vesk table.
  luabind::BindEngine::List().Run(lua);
  vesk::BindNetGame::List().Run(lua);
  VeskGameClient* client = VeskGameClient::Instance();
  // Pushes the host's pointer as a global, so the script can compare it with what the property
  // returns.
  luabind::Converter<VeskGameClient*>::Push(lua.Raw(), client);
  lua_setglobal(lua.Raw(), "fromHost");
  lua.DoString("port = " + std::to_string(server_.Port()), "=setup");
  EXPECT_TRUE(Eval<bool>(lua, "return vesk.VeskGameClient.Instance == fromHost"));
  // The callbacks are set before ConnectToServer, so neither event can come too early to be heard.
  // The connect callback sends "hi" with id 9, the server echoes it, and heard becomes "hi/9".
  lua.DoString(R"(
    heard = nil
    local client = vesk.VeskGameClient.Instance
    client:setOnConnectCallback(function(ok) client:SendMessage("hi", 9) end)
    client:setOnGetServerMessage(function(body, id) heard = body .. "/" .. id end)
    client:ConnectToServer("127.0.0.1", port)
  )",
               "=script");
  // Reading the property from Lua twice must not have made another client.
  EXPECT_EQ(engine::SceneObject::Find("/_Singleton_")->GetComponents<VeskGameClient>().size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return client->isConnected(); }));
  RunFor(0.6);
  ASSERT_TRUE(PumpUntil([&] { return Eval<bool>(lua, "return heard ~= nil"); }));
  EXPECT_EQ(Eval<std::string>(lua, "return heard"), "hi/9");
}

}  // namespace
}  // namespace vesktest
