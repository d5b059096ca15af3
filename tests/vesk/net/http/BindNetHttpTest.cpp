/*
 * Runs Lua scripts against the script bindings of the download manager and its requests, with real
 * HTTP transfers to a test server. The fixture registers the bindings, defines short global names
 * and a results table, and hooks the manager's error and finish events so that they write into
 * that table. A test pushes requests from Lua, starts the queue, steps frames until the manager is
 * idle and then compares the joined table with the expected order of events. Other tests look at
 * single bindings: property round trips, direct requests and the wording of argument errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/TestHttpServer.h"
#include "vesk/net/http/BindNetHttp.h"
#include "vesk/net/http/DownloadManager.h"

namespace vesk {
namespace {

using luabindtest::ErrorOf;
using luabindtest::Eval;
using namespace std::chrono_literals;

class BindNetHttpTest : public ::testing::Test {
 protected:
  BindNetHttpTest() {
    // The engine's bindings go in before the download ones, and both before the script below,
    // which looks up vesk.DownloadManager and its Request at once.
    luabind::BindEngine::List().Run(lua);
    BindNetHttp::List().Run(lua);
    // Record(name) returns a callback that appends "name code text", for example "a 200 first".
    // Errors and the finish go into the same table, so their order relative to the callbacks can
    // be checked as well.
    lua.DoString(
        "results = {}\n"
        "DM, Request = vesk.DownloadManager, vesk.DownloadManager.Request\n"
        "function Record(name)\n"
        "  return function(www) table.insert(results, name .. ' ' .. www.responseCode .. ' ' .. "
        "www.text) end\n"
        "end\n"
        "DM.instance.OnError = function(e) table.insert(results, 'error ' .. e) end\n"
        "DM.instance.OnFinish = function() table.insert(results, 'finish') end");
    lua.DoString("base = '" + server.Url("") + "'");
  }

  // Frames of no length while the transfers go on on the network thread, so
  // the stall rule cannot fire. False after a generous limit.
  bool StepUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      player.Step(0);
      // Gives the network thread time to work between frames; the limit above is measured in real
      // time because game time does not move here.
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Starts whatever was pushed before and returns true once the manager is idle, which includes a
  // queue whose requests failed. False means only that the time limit ran out.
  bool RunQueue() {
    lua.DoString("DM.instance:Excute()");
    return StepUntil([this] { return !DownloadManager::instance()->IsDownloading(); });
  }
  std::string Results() { return Eval<std::string>(lua, "return table.concat(results, '|')"); }

  engine::ConsoleCapture console;
  vesktest::TestHttpServer server{false};
  engine::Player player;
  // Declared last, so the Lua state is destroyed first, while the player and the server still
  // exist.
  luabind::LuaState lua;
};

TEST_F(BindNetHttpTest, EveryClassIsReachableByItsScriptName) {
  for (const char* name : {"vesk.DownloadManager", "vesk.DownloadManager.Request",
                           "engine.WebRequest", "engine.WebForm"}) {
    EXPECT_EQ(Eval<std::string>(lua, "return type(" + std::string(name) + ")"), "table") << name;
  }
  EXPECT_EQ(Eval<double>(lua, "return DM.TIME_OUT"), 30.0);
  EXPECT_EQ(Eval<double>(lua, "return DM.instance.CurrentProgress"), 0.0);
}

TEST_F(BindNetHttpTest, AScriptsQueueRunsAgainstARealServer) {
  server.Serve("/a", "first");
  server.Serve("/post", "posted");
  server.Serve("/form", "formed");
  // The C++ raw string hands \0 to Lua unchanged, and Lua turns it into one zero byte. A string as
  // third argument is posted as it is, a form is posted URL-encoded, and the optional fourth
  // argument adds headers.
  lua.DoString(R"(
    DM.instance:Push(Request(base .. '/a', Record('a')))
    DM.instance:Push(Request(base .. '/post', Record('post'), 'raw\0body', {['X-Test'] = 'yes'}))
    local form = engine.WebForm()
    form:AddField('name', 'vesk')
    form:AddField('lv', '3')
    DM.instance:Push(Request(base .. '/form', Record('form'), form))
    DM.instance:Push(Request(base .. '/missing', Record('missing')))
  )");
  ASSERT_TRUE(RunQueue());
  // A request that gets a 404 is reported through OnError first and then still reaches its own
  // callback. It does not keep the queue from finishing.
  EXPECT_EQ(Results(),
            "a 200 first|post 200 posted|form 200 formed|error HTTP/1.1 404 Not Found|"
            "missing 404 Not Found|finish");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].method, "POST");
  // The length is given because a plain C string would end at the zero byte: 3 + 1 + 4 = 8 bytes
  // must arrive.
  EXPECT_EQ(requests[1].body, std::string("raw\0body", 8));
  EXPECT_THAT(requests[1].headers, ::testing::Contains(::testing::Pair("X-Test", "yes")));
  EXPECT_EQ(requests[2].body, "name=vesk&lv=3");
  EXPECT_EQ(requests[2].contentType, "application/x-www-form-urlencoded");
}

TEST_F(BindNetHttpTest, AFailingCallbackIsReportedAndTheQueueGoesOn) {
  server.Serve("/a", "first");
  server.Serve("/b", "second");
  lua.DoString(R"(
    DM.instance:Push(Request(base .. '/a', function(www) error('callback broke') end))
    DM.instance:Push(Request(base .. '/b', Record('b')))
  )");
  ASSERT_TRUE(RunQueue());
  // No "error" entry appears: a script error inside a callback goes to the console and not to
  // OnError, which reports failed requests. The console must hold exactly one such error.
  EXPECT_EQ(Results(), "b 200 second|finish");
  EXPECT_THAT(console.Texts(engine::LogSeverity::Error),
              ::testing::ElementsAre(::testing::HasSubstr("callback broke")));
}

TEST_F(BindNetHttpTest, ACallbackMayKeepTheFinishedRequest) {
  server.Serve("/a", "kept body");
  server.Serve("/b", "later");
  // The queue lets go of the first request when the second one starts.
  lua.DoString(
      "DM.instance:Push(Request(base .. '/a', function(www) kept = www end))\n"
      "DM.instance:Push(Request(base .. '/b', Record('b')))");
  ASSERT_TRUE(RunQueue());
  // Runs full collections and a few more frames, so a request held by nothing but the Lua global
  // would be lost here if that reference did not keep it alive.
  lua.DoString("collectgarbage()\ncollectgarbage()");
  for (int frame = 0; frame < 3; ++frame) player.Step(0);
  // sub(-2) cuts the URL to "/a", which leaves the server's port out of the comparison. The
  // expected text ends in a space because the error after it is empty.
  EXPECT_EQ(Eval<std::string>(lua,
                              "return kept.text .. ' ' .. tostring(kept.isDone) .. ' ' .. "
                              "kept.url:sub(-2) .. ' ' .. kept.error"),
            "kept body true /a ");
}

TEST_F(BindNetHttpTest, DelegatesGiveBackTheirLuaFunctions) {
  // rawequal demands the very function that was assigned, not a wrapper around it, so scripts can
  // compare and restore handlers. Assigning nil clears a delegate, and a body or form that was not
  // given reads as nil.
  EXPECT_TRUE(Eval<bool>(lua, R"(
    local function del(www) end
    local req = Request('http://127.0.0.1:1/x', del)
    assert(rawequal(req.del, del))
    req.del = nil
    assert(req.del == nil)
    local onError = function() end
    DM.instance.OnError = onError
    assert(rawequal(DM.instance.OnError, onError))
    DM.instance.OnFinish = nil
    return DM.instance.OnFinish == nil and req.bytes == nil and req.form == nil
  )"));
  // The three fields joined together: url "u", bytes "body" and header A "1" make "ubody1".
  EXPECT_EQ(Eval<std::string>(lua,
                              "local req = Request('u', nil, 'body', {A = '1'})\n"
                              "return req.url .. req.bytes .. req.header.A"),
            "ubody1");
}

TEST_F(BindNetHttpTest, MakeWWwStartsTheRequest) {
  server.Serve("/direct", "direct body");
  // Bypasses the queue and has no callback, so the script has to poll isDone while frames are
  // stepped.
  lua.DoString("www = Request(base .. '/direct', nil):MakeWWw()");
  ASSERT_TRUE(StepUntil([this] { return Eval<bool>(lua, "return www.isDone"); }));
  EXPECT_EQ(Eval<std::string>(lua, "return www.text .. ' ' .. www.progress"), "direct body 1.0");
  // The header is asked for in lower case, since HTTP header names do not depend on case.
  EXPECT_EQ(Eval<std::string>(lua, "return www:GetResponseHeader('content-type')"),
            "application/octet-stream");
}

TEST_F(BindNetHttpTest, BadArgumentsNameTheMethod) {
  // Argument numbers leave out the object before the colon: the 'u' given to Push is #1. A bad
  // property value has no number and is reported under the property's name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Request({}, nil)",
       "bad argument #1 to 'vesk.DownloadManager.Request' (string expected, got table)"},
      {"Request('u', 5)",
       "bad argument #2 to 'vesk.DownloadManager.Request' (function or nil expected, got number)"},
      {"DM.instance:Push('u')",
       "bad argument #1 to 'vesk.DownloadManager:Push' (vesk.DownloadManager.Request expected, got "
       "string)"},
      {"DM.instance.OnFinish = 'done'",
       "bad value for 'vesk.DownloadManager.OnFinish' (function or nil expected, got string)"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(ErrorOf(lua, code), message) << code;
  }
}

}  // namespace
}  // namespace vesk
