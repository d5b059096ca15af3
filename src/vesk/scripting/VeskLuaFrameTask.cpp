/*
 * Waits in a frame task and then calls a script function, logging what it throws so that the
 * failure ends there.
 */
#include "vesk/scripting/VeskLuaFrameTask.h"

#include <exception>
#include <utility>

#include "engine/core/Console.h"
#include "engine/scene/WaitForNextFrame.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptWatchdog.h"

namespace vesk {

void VeskLuaFrameTask::ExecuteWhen(std::shared_ptr<engine::WaitInstruction> instruction,
                                   luabind::LuaFunction func, luabind::LuaRef param) {
  StartTask(CallWhenDone(std::move(instruction), std::move(func), std::move(param)));
}

// The parameters are taken by value so that the coroutine's frame owns them after ExecuteWhen has
// returned.
engine::FrameTask VeskLuaFrameTask::CallWhenDone(
    std::shared_ptr<engine::WaitInstruction> instruction, luabind::LuaFunction func,
    luabind::LuaRef param) {
  engine::WaitForNextFrame nextFrame;
  co_await (instruction ? *instruction : static_cast<engine::WaitInstruction&>(nextFrame));
  if (func.IsNil()) co_return;
  // Opened only after the wait: a scope held across co_await would keep the watchdog's depth
  // raised while other scripts run.
  ScriptWatchdog::Scope scope("ExecuteWhen", nullptr);
  try {
    func.Call<void>(param);
  } catch (const std::exception& e) {
    ScriptErrors::Report(engine::LogSeverity::Warning, e);
  }
}

}  // namespace vesk
