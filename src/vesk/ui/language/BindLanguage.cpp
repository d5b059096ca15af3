/*
 * Publishes AbLanguageManager's constants, language property and folder lookups to scripts,
 * through a registration function that List hands over.
 */
#include "vesk/ui/language/BindLanguage.h"

#include <string>
#include <vector>

#include "luabind/LuaState.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {

luabind::RegistrationList BindLanguage::List() {
  return luabind::RegistrationList({&BindLanguage::RegisterAbLanguageManager});
}

void BindLanguage::RegisterAbLanguageManager(luabind::LuaState& state) {
  using A = AbLanguageManager;
  // Scripts write LocalLanguage through the unchecked setter but read it through the narrowing
  // getter, so assigning 15 reads back as 10. The views and the array are copied into strings and
  // a vector for the binding.
  state.Vesk()
      .StaticClass("AbLanguageManager")
      .Description("The game's language (a system-language number) and its resource folders.")
      .Constant("LocalKey", std::string(A::LocalKey))
      .Constant("DefaultLang", std::string(A::DefaultLang))
      .Constant("OpenLang", std::vector<int>(A::OpenLang.begin(), A::OpenLang.end()))
      .StaticProperty("LocalLanguage", &A::LocalLanguage, &A::setLocalLanguage)
      .StaticMethod("GetLanguageDir", &A::GetLanguageDir, {"language"})
      .StaticMethod("GetCurLanguageDir", &A::GetCurLanguageDir);
}

}  // namespace vesk
