/*
 * Publishes the support classes to Lua. List hands out one registration function per class, and
 * each of them, given a LuaState, adds its names, descriptions and callables to the Vesk module.
 * Script calls then go directly to the static or member functions bound here, or through small
 * lambdas where the C++ signature does not match what a script passes.
 */
#include "vesk/support/BindSupport.h"

#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "luabind/LuaState.h"
#include "vesk/support/LoggerHelper.h"
#include "vesk/support/RSAHelper.h"
#include "vesk/support/VeskDebug.h"

namespace vesk {
namespace {

// VeskDebug.Log takes any number of values of any kind.
int DiscardLog(lua_State* /*L*/) { return 0; }

}  // namespace

// The registration functions are private, so a new one takes effect only once it is listed here.
// No entry relies on what another has registered.
luabind::RegistrationList BindSupport::List() {
  return luabind::RegistrationList({
      &BindSupport::RegisterVeskDebug,
      &BindSupport::RegisterLoggerHelper,
      &BindSupport::RegisterRSAHelper,
  });
}

// CreateInstance and Clear are bound as ordinary static methods, while Log goes in as a raw
// function because its argument list is open.
void BindSupport::RegisterVeskDebug(luabind::LuaState& state) {
  state.Vesk()
      .StaticClass("VeskDebug")
      .Description("The development console; the client ships without it and discards its input.")
      .StaticMethod("CreateInstance", &VeskDebug::CreateInstance)
      .StaticMethod("Clear", &VeskDebug::Clear);
  // A raw function receives the lua_State itself, so its arguments are not converted to C++ types
  // first. The 0 that DiscardLog returns tells Lua that there are no results. The signature names
  // the parameter "..." and gives an empty second list.
  luabind::Signature log{{{"...", &luabind::DescribeType<luabind::LuaRef>}}, {}};
  state.Vesk().AddRawFunction("VeskDebug.Log", &DiscardLog, std::move(log));
}

// The enum is registered ahead of the class whose CurrentLogLevels property works with log levels.
void BindSupport::RegisterLoggerHelper(luabind::LuaState& state) {
  using L = LoggerHelper;
  // The script names are spelt out by hand, so a level added to LogLevel has no name in scripts
  // until it gets a pair here.
  state.Vesk().Enum<L::LogLevel>("VeskLib.Log.LogLevel", {{"NONE", L::NONE},
                                                          {"DEBUG", L::DEBUG},
                                                          {"INFO", L::INFO},
                                                          {"WARNING", L::WARNING},
                                                          {"ERROR", L::ERROR},
                                                          {"EXCEPT", L::EXCEPT},
                                                          {"CRITICAL", L::CRITICAL}});
  // The level methods come in pairs under one name, with the message alone or with isShowStack as
  // well. A function pointer carries no default arguments, so the short form is a lambda whose
  // call leaves the second argument to C++. The property "index" is given a getter and no setter,
  // which leaves it read-only for scripts.
  state.Vesk()
      .StaticClass("VeskLib.Log.LoggerHelper")
      .Description("The scripts' logger: level-filtered, timestamped lines in the daily log file.")
      .StaticMethod("Debug", [](std::string_view message) { L::Debug(message); }, {"message"})
      .StaticMethod("Debug", &L::Debug, {"message", "isShowStack"})
      .StaticMethod("Info", [](std::string_view message) { L::Info(message); }, {"message"})
      .StaticMethod("Info", [](std::string_view message, bool stack) { L::Info(message, stack); },
                    {"message", "isShowStack"})
      .StaticMethod("Warning", [](std::string_view message) { L::Warning(message); }, {"message"})
      .StaticMethod("Warning",
                    [](std::string_view message, bool stack) { L::Warning(message, stack); },
                    {"message", "isShowStack"})
      .StaticMethod("Error", [](std::string_view message) { L::Error(message); }, {"message"})
      .StaticMethod("Error", &L::Error, {"message", "isShowStack"})
      .StaticMethod("Critical", [](std::string_view message) { L::Critical(message); }, {"message"})
      .StaticMethod("Critical", &L::Critical, {"message", "isShowStack"})
      // A script's error arrives as its message.
      .StaticMethod("Except", [](const std::string& ex) { L::Except(std::runtime_error(ex)); },
                    {"ex"})
      .StaticMethod("Except",
                    [](const std::string& ex, std::string_view message) {
                      // Except wants an exception object; what() of this temporary returns the
                      // script's text.
                      L::Except(std::runtime_error(ex), message);
                    },
                    {"ex", "message"})
      .StaticMethod("Release", &L::Release)
      .StaticProperty("CurrentLogLevels", &L::CurrentLogLevels, &L::setCurrentLogLevels)
      .StaticProperty("DebugFilterStr", &L::DebugFilterStr, &L::setDebugFilterStr)
      .StaticProperty("logEnabled", &L::logEnabled, &L::setLogEnabled)
      .StaticProperty("index", &L::index);
}

// Create is bound twice, so a script may name the key size or leave it to RSAHelper. The methods
// bound with Method work on the object and the keys set on it; EncryptToBase64 and DecryptToBase64
// need no object, as the key text is their first argument.
void BindSupport::RegisterRSAHelper(luabind::LuaState& state) {
  using R = RSAHelper;
  state.Vesk()
      .Class<R>("RSAHelper")
      .Description("RSA with keys as RSAKeyValue XML texts; ciphertexts are Base64.")
      .StaticMethod("Create", [] { return R::Create(); })
      .StaticMethod("Create", [](int keysize) { return R::Create(keysize); }, {"keysize"})
      .Method("GetPrivateKey", &R::GetPrivateKey)
      .Method("GetPublicKey", &R::GetPublicKey)
      .Method("SetPrivateKey", &R::SetPrivateKey, {"xml"})
      .Method("SetPublicKey", &R::SetPublicKey, {"xml"})
      .Method("Encrypt", &R::Encrypt, {"raw", "fOAEP"})
      .Method("Decrypt", &R::Decrypt, {"raw", "fOAEP"})
      .StaticMethod("EncryptToBase64", &R::EncryptToBase64, {"public_key_xml", "raw", "fOAEP"})
      .StaticMethod("DecryptToBase64", &R::DecryptToBase64, {"private_key_xml", "raw", "fOAEP"});
}

}  // namespace vesk
