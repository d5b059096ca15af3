#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"

namespace vesk {

// Frame tasks written in Lua. StartFrameTask runs a Lua function in a Lua
// thread of its own, driven by a frame task of `behaviour`, so a script can
// wait in straight-line code:
//
//   vesk.EngineExtension.StartFrameTask(self.this, function()
//     coroutine.yield(engine.WaitForSeconds(0.5))   -- half a second of game time
//     coroutine.yield()                             -- the next frame
//     local a, b = coroutine.yield({wait1, wait2, vesk.YieldBreak({1, 2})})
//   end)
//
// The thread yields a wait object or operation (anything else: the next
// frame), or a table: a sequence of waits, waited on in turn, that a
// YieldBreak ends at once, its values coming back from the yield. The task
// ends when the function returns or fails (logged as a warning with
// FormatException's text), or with its behaviour.
class EngineExtension {
 public:
  static void StartFrameTask(engine::Behaviour& behaviour, const luabind::LuaFunction& func);

 private:
  static engine::FrameTask Drive(luabind::LuaRef thread);
  // Resumes the thread with `values`: what it yielded, or nothing once it
  // has finished or failed.
  static std::optional<luabind::LuaRef> Resume(const luabind::LuaRef& thread,
                                               const std::vector<luabind::LuaRef>& values);
};

}  // namespace vesk
