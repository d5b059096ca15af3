/*
 * Joins the registration lists of the engine bindings and of the subsystems into one ordered list,
 * which can be run against a Lua state. Definitions does so on a state of its own and returns the
 * text that state yields, so the definition text and the registrations come from the same list.
 */
#include "vesk/scripting/surface/ScriptSurface.h"

#include "luabind/BindEngine.h"
#include "luabind/BindEngineAudio.h"
#include "luabind/BindEngineUI.h"
#include "luabind/BindRender.h"
#include "luabind/LuaState.h"
#include "vesk/assets/BindAssets.h"
#include "vesk/audio/BindAudio.h"
#include "vesk/input/BindInput.h"
#include "vesk/io/BindIo.h"
#include "vesk/net/game/BindNetGame.h"
#include "vesk/net/http/BindNetHttp.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/startup/BindStartup.h"
#include "vesk/support/BindSupport.h"
#include "vesk/tilemap/BindTilemap.h"
#include "vesk/ui/BindUi.h"
#include "vesk/ui/language/BindLanguage.h"
#include "vesk/world/BindWorld.h"

namespace vesk {

luabind::RegistrationList ScriptSurface::List() {
  luabind::RegistrationList list = luabind::BindEngine::List();
  // The Lua host's own classes come before the subsystems whose behaviours
  // and operations derive from them.
  list.Append(luabind::BindRender::List())
      .Append(luabind::BindEngineUI::List())
      .Append(luabind::BindEngineAudio::List())
      .Append(BindScripting::List())
      .Append(BindSupport::List())
      .Append(BindStartup::List())
      .Append(BindLanguage::List())
      .Append(BindIo::List())
      .Append(BindAssets::List())
      .Append(BindUi::List())
      .Append(BindWorld::List())
      .Append(BindNetHttp::List())
      .Append(BindNetGame::List())
      .Append(BindInput::List())
      .Append(BindTilemap::List())
      .Append(BindAudio::List());
  return list;
}

std::string ScriptSurface::Definitions() {
  luabind::LuaState state;
  // The list has to run before the state is asked for its definitions; the state is local and ends
  // with this call.
  List().Run(state);
  return state.Definitions();
}

}  // namespace vesk
