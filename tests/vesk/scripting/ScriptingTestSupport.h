#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/Player.h"
#include "luabind/LuaState.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptWatchdog.h"
#include "vesk/scripting/VeskLuaManager.h"
#include "vesk/scripting/VeskSingleton.h"

namespace vesktest {

// The key data asset of the test games.
inline constexpr const char* kScriptKey =
    R"({"KEY": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],
        "IV": [16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1], "version": "7"})";

// A game whose scripts a test writes: they are packed into "lua.zpk" by the
// packer, the application's folders point at the packed application, and
// the Lua manager starts on a player stepped by hand. Console lines are
// captured.
class ScriptingTest : public IoTestSandbox {
 protected:
  static constexpr double kFrame = 1.0 / 30;

  ScriptingTest() : content_(Dir()) {
    content_.Write("resources/des.data.json", kScriptKey);
    // The packer writes "lua.zpk" beside the bundles' manifest, so a game has one.
    content_.Write("bundles/shader.zpk/default.shader", "UI/Default\n");
    vesk::VeskSingleton::SetIsDestroy(false);
    vesk::VeskLuaManager::SetOptions({});
    vesk::ScriptErrors::SetListener({});
  }
  ~ScriptingTest() override {
    player_.reset();
    engine::Resources::Close();
    vesk::VeskSingleton::SetIsDestroy(false);
    vesk::VeskLuaManager::SetOptions({});
    vesk::ScriptWatchdog::SetLimit(vesk::ScriptWatchdog::kDefaultLimit);
  }

  const ContentFolder& Content() const { return content_; }
  void Script(const std::string& relative, const std::string& source) {
    content_.Write("lua/" + relative, source);
  }

  // Packs the content and makes the packed application the game's.
  std::filesystem::path Pack() {
    const std::filesystem::path out = Dir().Path() / "out";
    std::filesystem::remove_all(out);
    content_.Pack(out);
    const std::filesystem::path app = out / "app";
    engine::Application::SetStreamingAssetsPath(app.string());
    engine::Application::SetDataPath(app.string());
    engine::Resources::Close();
    return app;
  }

  engine::Player& Player() {
    if (!player_) player_ = std::make_unique<engine::Player>(engine::PlayerClock::Manual);
    return *player_;
  }

  // Starts the manager on the packed scripts; it is ready when this returns
  // (everything it reads is local, so it starts in the same frame).
  vesk::VeskLuaManager& StartLua(vesk::VeskLuaManager::Tick tick = {}) {
    Pack();
    return StartPacked(std::move(tick));
  }
  vesk::VeskLuaManager& StartPacked(vesk::VeskLuaManager::Tick tick = {}) {
    Player();
    vesk::VeskLuaManager* manager = vesk::VeskLuaManager::Instance();
    manager->Init(std::move(tick));
    return *manager;
  }

  void Frames(int count, double length = kFrame) {
    for (int i = 0; i < count; ++i) Player().Step(length);
  }

  // What the chunk returns, as T.
  template <typename T>
  T Eval(const std::string& code) {
    return vesk::VeskLuaManager::Instance()->DoString(code).As<T>();
  }

  std::vector<std::string> Errors() const { return console_.Texts(engine::LogSeverity::Error); }
  std::vector<std::string> Warnings() const { return console_.Texts(engine::LogSeverity::Warning); }
  engine::ConsoleCapture& Console() { return console_; }

  // Values held in the Lua registry other than the numbers of its free
  // list: every live reference the host holds counts once.
  static int RegistryValues(lua_State* L) {
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
      if (lua_type(L, -1) != LUA_TNUMBER) ++count;
      lua_pop(L, 1);
    }
    return count;
  }

 private:
  engine::ConsoleCapture console_;
  ContentFolder content_;
  std::unique_ptr<engine::Player> player_;
};

}  // namespace vesktest
