#pragma once

namespace vesk {

// Makes the script behaviours known by class name, so scene files, object
// templates and scripts can add them: "LuaBehaviour" and
// "LuaCameraBehaviour" (whose template field "m_LuaClassName" names the
// module) and "VeskLuaFrameTask". Registering again changes nothing.
class ScriptingComponents {
 public:
  static constexpr const char* kModuleField = "m_LuaClassName";

  static void Register();
};

}  // namespace vesk
