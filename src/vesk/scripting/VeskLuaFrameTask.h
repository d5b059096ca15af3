#pragma once

#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/WaitInstruction.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"

namespace vesk {

// Lets scripts run a function once an engine wait is over.
class VeskLuaFrameTask : public engine::Behaviour {
 public:
  // Once `instruction` is done (the next frame when null), calls `func` with
  // `param` alone; a failure is logged as a warning.
  void ExecuteWhen(std::shared_ptr<engine::WaitInstruction> instruction, luabind::LuaFunction func,
                   luabind::LuaRef param);

 private:
  static engine::FrameTask CallWhenDone(std::shared_ptr<engine::WaitInstruction> instruction,
                                        luabind::LuaFunction func, luabind::LuaRef param);
};

}  // namespace vesk
