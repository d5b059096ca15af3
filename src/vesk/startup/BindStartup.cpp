/*
 * Describes the startup configuration to the Lua binding layer, one registration function per
 * class. List only hands out the functions; the classes are registered when these are run with a
 * LuaState. Configuration reads and writes go through GameConfig's own accessors, so scripts and
 * native code share the same static instances.
 */
#include "vesk/startup/BindStartup.h"

#include <optional>
#include <string>

#include "luabind/LuaState.h"
#include "vesk/startup/CurrentBundleVersion.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/RemoteGameConfig.h"

namespace vesk {

// RemoteGameConfig comes before GameConfig, whose remoteConfig property has that type.
luabind::RegistrationList BindStartup::List() {
  return luabind::RegistrationList({
      &BindStartup::RegisterRemoteGameConfig,
      &BindStartup::RegisterGameConfig,
      &BindStartup::RegisterCurrentBundleVersion,
  });
}

void BindStartup::RegisterRemoteGameConfig(luabind::LuaState& state) {
  using R = RemoteGameConfig;
  // Bound as plain fields, so these bindings do not replace an empty text by "0"; that happens in
  // GameConfig::SetRemoteConfig.
  state.Vesk()
      .Class<R>("RemoteGameConfig")
      .Description("The content versions the scripts announce for the package update.")
      .Constructor<>()
      .Field("subVersion", &R::subVersion)
      .Field("resVersion", &R::resVersion)
      .Field("baseVersion", &R::baseVersion);
}

void BindStartup::RegisterGameConfig(luabind::LuaState& state) {
  using G = GameConfig;
  // localConfig and the two key properties are given no setter, while assigning remoteConfig
  // copies the given versions into the static object. Several getters are more than plain reads:
  // subVersion, for example, fills its field from the configs map when it is empty.
  state.Vesk()
      .Class<G>("GameConfig")
      .Description("The client's configuration; GameConfig.localConfig is the one the client uses.")
      .Constructor<>()
      .StaticProperty("localConfig", &G::localConfig)
      .StaticProperty("remoteConfig", &G::remoteConfig,
                      [](const RemoteGameConfig& config) { G::remoteConfig() = config; })
      .StaticProperty("LocalSubVersionKey", &G::LocalSubVersionKey)
      .StaticProperty("LocalResVersionKey", &G::LocalResVersionKey)
      .StaticMethod("ResetConfig", &G::ResetConfig)
      // Absent texts store "0", as empty ones do.
      .StaticMethod("SetRemoteConfig",
                    [](const std::optional<std::string>& subVersion,
                       const std::optional<std::string>& resVersion) {
                      // value_or makes temporary strings that live until the call ends, so the
                      // string_view parameters stay valid; SetRemoteConfig copies them.
                      G::SetRemoteConfig(subVersion.value_or(""), resVersion.value_or(""));
                    },
                    {"subVersion", "resVersion"})
      .StaticMethod("SetRemoteConfig",
                    [](const std::optional<std::string>& baseVersion) {
                      // The form with one argument changes baseVersion alone; subVersion and
                      // resVersion keep their values.
                      G::SetRemoteConfig(baseVersion.value_or(""));
                    },
                    {"baseVersion"})
      .Method("GetConfig", &G::GetConfig, {"key"})
      .Property("subVersion", &G::subVersion, &G::setSubVersion)
      .Property("resVersion", &G::resVersion, &G::setResVersion)
      .Property("assetDomain", &G::assetDomain, &G::setAssetDomain)
      .Property("assetDomainBk", &G::assetDomainBk, &G::setAssetDomainBk)
      .Property("tracertDomain", &G::tracertDomain, &G::setTracertDomain)
      .Property("resid", &G::resid, &G::setResid)
      .Property("PAY_CONFIG_TYPE", &G::PAY_CONFIG_TYPE, &G::setPAY_CONFIG_TYPE)
      .Property("tpuid", &G::tpuid, &G::setTpuid)
      .Property("LANGUAGE", &G::LANGUAGE, &G::setLANGUAGE)
      .Property("platform", &G::platform, &G::setPlatform)
      .Property("AuthURL", &G::AuthURL, &G::setAuthURL)
      .Property("Spid", &G::Spid, &G::setSpid)
      .Property("ChannelID", &G::ChannelID, &G::setChannelID)
      .Property("AdCode", &G::AdCode, &G::setAdCode)
      .Property("USE_SDK", &G::USE_SDK, &G::setUSE_SDK)
      .Property("openLocalization", &G::openLocalization, &G::setOpenLocalization)
      .Property("isBaseUpdate", &G::isBaseUpdate, &G::setIsBaseUpdate)
      .Property("isPC", &G::isPC, &G::setIsPC)
      .Property("MinServerId", &G::MinServerId, &G::setMinServerId)
      .Property("MaxServerId", &G::MaxServerId, &G::setMaxServerId)
      .Property("gameLoadID", &G::gameLoadID, &G::setGameLoadID)
      .Property("gameLogoID", &G::gameLogoID, &G::setGameLogoID);
}

void BindStartup::RegisterCurrentBundleVersion(luabind::LuaState& state) {
  // version is a string_view constant and is copied into a std::string for the binding.
  state.Vesk()
      .StaticClass("CurrentBundleVersion")
      .Description("The installed program's version.")
      .Constant("version", std::string(CurrentBundleVersion::version))
      .Constant("versionCode", CurrentBundleVersion::versionCode);
}

}  // namespace vesk
