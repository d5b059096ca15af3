/*
 * Runs the game network bindings from Lua scripts and checks the results on both sides. The first
 * fixture connects a scripted VeskGameClient to the in-process server, so a message travels from
 * Lua through the codec and socket to the server and back into a Lua callback. The second packs a
 * small content folder and has scripts fetch schema bytes from built-in resources and from a
 * bundle. In both, the engine bindings are run before the network ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/net/game/BindNetGame.h"
#include "vesk/net/game/GameNetTest.h"
#include "vesk/net/game/VeskGameClient.h"

namespace vesktest {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;
using vesk::VeskGameClient;

class BindNetGameTest : public GameNetTest {
 protected:
  // The base fixture has already started the server, so its port is known here. Scripts reach the
  // client and the port through the globals set below.
  BindNetGameTest() {
    luabind::BindEngine::List().Run(lua_);
    vesk::BindNetGame::List().Run(lua_);
    client_ = engine::SceneObject::Create("_Singleton_")->AddComponent<VeskGameClient>();
    luabind::Converter<VeskGameClient*>::Push(lua_.Raw(), client_);
    lua_setglobal(lua_.Raw(), "client");
    lua_.DoString("port = " + std::to_string(server_.Port()), "=setup");
  }

  bool LuaFlag(const std::string& expression) { return Eval<bool>(lua_, "return " + expression); }

  // Destroyed before the base fixture's members, so the Lua state closes while the player, the
  // server object and the console capture still exist.
  luabind::LuaState lua_;
  VeskGameClient* client_;
};

TEST_F(BindNetGameTest, AScriptConnectsSendsANumberedMessageAndItsCallbackHearsTheAnswer) {
  lua_.DoString(R"(
    heard = {}
    connected = nil
    client:setOnConnectCallback(function(ok)
      connected = ok
      client:SendMessage("ping\0!", 42)
    end)
    client:setOnGetServerMessage(function(body, id)
      heard[#heard + 1] = {body = body, id = id}
    end)
    client:ConnectToServer("127.0.0.1", port)
  )",
                "=script");
  // PumpUntil steps frames of zero seconds, so waiting here uses up none of the frame time
  // measured next.
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  // Four frames of 0.1 s are not enough for the script's connect callback, although the socket is
  // already connected. The callback comes by 0.6 s, after the next two frames.
  RunFor(0.4);
  EXPECT_TRUE(LuaFlag("connected == nil"));
  RunFor(0.2);
  ASSERT_TRUE(PumpUntil([&] { return LuaFlag("#heard == 1"); }));
  EXPECT_TRUE(LuaFlag("connected == true"));
  EXPECT_TRUE(LuaFlag("client.isConnected"));
  EXPECT_EQ(Eval<int>(lua_, "return heard[1].id"), 42);
  // The explicit length keeps the zero byte: built from the literal alone, the string would end
  // after "ping".
  EXPECT_EQ(Eval<std::string>(lua_, "return heard[1].body"), std::string("ping\0!", 6));
  const auto received = server_.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].id, 42);
  EXPECT_EQ(received[0].index, 1);
  EXPECT_EQ(received[0].body, BytesOf(std::string("ping\0!", 6)));
}

TEST_F(BindNetGameTest, AnErrorInTheScriptsMessageCallbackClosesTheConnection) {
  lua_.DoString(R"(
    closed = false
    client:setOnClose(function() closed = true end)
    client:setOnGetServerMessage(function(body, id) error("bad message " .. id) end)
    client:ConnectToServer("127.0.0.1", port)
  )",
                "=script");
  // The server's echo of the message sent below is what triggers the failing callback.
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  lua_.DoString("client:SendMessage('x', 7)", "=send");
  ASSERT_TRUE(PumpUntil([&] { return LuaFlag("closed"); }));
  EXPECT_FALSE(client_->isConnected());
  bool logged = false;
  for (const std::string& line : Logged()) {
    logged = logged || (line.starts_with("VeskGameClient, Update Error. (") &&
                        line.find("script:4: bad message 7") != std::string::npos);
  }
  EXPECT_TRUE(logged);
}

TEST_F(BindNetGameTest, ABodyTooLongForAFrameIsAnErrorInTheScript) {
  lua_.DoString("client:ConnectToServer('127.0.0.1', port)", "=connect");
  ASSERT_TRUE(PumpUntil([&] { return client_->isConnected(); }));
  // 70000 bytes do not fit a frame, whose body can be at most 65535 bytes long. The next check
  // puts the same number in the id, which has the same upper limit.
  EXPECT_NE(ErrorOf(lua_, "client:SendMessage(string.rep('a', 70000), 1)"), "<no error>");
  EXPECT_NE(ErrorOf(lua_, "client:SendMessage('a', 70000)").find("integer from 0 to 65535"),
            std::string::npos);
  // Neither refused message took a number: the next one is the first.
  lua_.DoString("client:SendMessage('b', 5)", "=send");
  ASSERT_TRUE(PumpUntil([&] { return server_.Received().size() == 1; }));
  EXPECT_EQ(server_.Received()[0].index, 1);
}

TEST_F(BindNetGameTest, EveryCodecCallReachesTheLibraryAndAMissingLibraryIsAnErrorInTheScript) {
  EXPECT_EQ(ErrorOf(lua_, "vesk.pbproc.api.pbproc_set_magic_code(0)"), "<no error>");
  EXPECT_EQ(ErrorOf(lua_, "vesk.pbproc.api.pbproc_delete_array(nil)"), "<no error>");
  // Only nil is accepted as an array, since a script never owns memory that the codec allocated.
  EXPECT_NE(ErrorOf(lua_, "vesk.pbproc.api.pbproc_delete_array('x')")
                .find("scripts hold no codec arrays to delete"),
            std::string::npos);

  // The calls below include ones that succeeded above with the same arguments, so only the path
  // explains their errors. The base fixture's destructor sets the real path again for later tests.
  vesk::pbproc::api::SetLibraryPath("/nonexistent/libpbproc.so");
  for (const std::string call :
       {"pbproc_set_little_endian(1)", "pbproc_set_expected_flag(0)",
        "pbproc_set_encode_compress(0)", "pbproc_set_magic_code(0)", "pbproc_delete_array(nil)"}) {
    EXPECT_NE(ErrorOf(lua_, "vesk.pbproc.api." + call).find("/nonexistent/libpbproc.so"),
              std::string::npos)
        << call;
  }
}

// Packs its content afresh for each test and points the engine's data and streaming paths at the
// result. Bundles, resources and paths are process-wide, so they are reset here and not left to
// the members' destructors.
class PacketUtilTest : public IoTestSandbox {
 protected:
  PacketUtilTest() : content_(Dir()) {
    vesk::AssetBundleManager::ResetForTests();
    content_.WriteSample();
    // The third byte is zero, so the length is given; the schema must reach Lua with all four
    // bytes.
    content_.Write("resources/login.bytes", std::string("\x08\x01\x00\x02", 4));
    content_.Write("bundles/proto.zpk/a.bytes", std::string("first\0", 6));
    content_.Write("bundles/proto.zpk/b.bytes", "second");
    content_.Pack(Dir().Path() / "out");
    engine::Application::SetDataPath((Dir().Path() / "out" / "app").string());
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
    luabind::BindEngine::List().Run(lua_);
    vesk::BindNetGame::List().Run(lua_);
  }
  // This body runs before the members and the sandbox base are destroyed, so bundles and resources
  // are closed ahead of the content they came from.
  ~PacketUtilTest() override {
    vesk::AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Resources::Close();
    engine::Application::Reset();
  }

  ContentFolder content_;
  engine::Player player_;
  luabind::LuaState lua_;
};

TEST_F(PacketUtilTest, BuiltInSchemasArriveAsByteStringsAndAMissingOneIsAnError) {
  // The script passes the name without folder or extension; it finds resources/login.bytes.
  EXPECT_EQ(Eval<std::string>(lua_, "return vesk.PacketUtil.GetProtoBytes('login')"),
            std::string("\x08\x01\x00\x02", 4));
  EXPECT_NE(
      ErrorOf(lua_, "vesk.PacketUtil.GetProtoBytes('start')").find("no text asset at 'start'"),
      std::string::npos);
}

TEST_F(PacketUtilTest, ABundlesSchemasArriveInTheBundlesOrderAndAMissingBundleGivesNil) {
  lua_.DoString("all = vesk.PacketUtil.GetAllProtoBytes('proto.zpk')", "=load");
  ASSERT_EQ(Eval<int>(lua_, "return #all"), 2);
  EXPECT_EQ(Eval<std::string>(lua_, "return all[1]"), std::string("first\0", 6));
  EXPECT_EQ(Eval<std::string>(lua_, "return all[2]"), "second");
  // A missing bundle is reported as nil, unlike a missing built-in schema, which raises an error.
  EXPECT_TRUE(Eval<bool>(lua_, "return vesk.PacketUtil.GetAllProtoBytes('nothing.zpk') == nil"));
}

}  // namespace
}  // namespace vesktest
