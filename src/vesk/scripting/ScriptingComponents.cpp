/*
 * Registers the script component classes with the engine under their names. The two behaviours
 * also get a reader that passes the module name from their data fields to the component; the frame
 * task has no fields to read and is registered by name alone.
 */
#include "vesk/scripting/ScriptingComponents.h"

#include <string>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/scene/ComponentRegistry.h"
#include "vesk/scripting/LuaBehaviour.h"
#include "vesk/scripting/LuaCameraBehaviour.h"
#include "vesk/scripting/VeskLuaFrameTask.h"

namespace vesk {
namespace {

template <typename T>
void RegisterScriptBehaviour(const std::string& className) {
  engine::ComponentRegistry::RegisterComponent<T>(className);
  engine::ComponentReaders::Register<T>(
      className, [](T& behaviour, const engine::DataFields& fields) {
        behaviour.SetLuaClassName(fields.GetText(ScriptingComponents::kModuleField));
      });
}

}  // namespace

void ScriptingComponents::Register() {
  RegisterScriptBehaviour<LuaBehaviour>("LuaBehaviour");
  RegisterScriptBehaviour<LuaCameraBehaviour>("LuaCameraBehaviour");
  engine::ComponentRegistry::RegisterComponent<VeskLuaFrameTask>("VeskLuaFrameTask");
}

}  // namespace vesk
