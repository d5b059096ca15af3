/*
 * Describes the path, file, device and game helpers to the Lua binding layer: script names, the
 * C++ functions behind them and their parameter names. List hands out the registration functions;
 * each one receives the Lua state and builds one class on a chained builder. GameUtil is too large
 * for one chain, so its function passes a single builder by reference through three helpers. The
 * work itself stays in the bound classes; the lambdas here only adapt signatures, filling in a
 * default argument, returning an out parameter or supplying a null camera.
 */
#include "vesk/io/BindIo.h"

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/assets/Sprite.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaState.h"
#include "vesk/io/FileUtil.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/NativeManager.h"
#include "vesk/io/PathUtil.h"

namespace vesk {
namespace {

// Adds the switches and platform checks as properties. Each entry holds functions, not values, so
// a script reads the state at the time of access, not at registration. Entries with a second
// function can also be assigned: isDebug, isDownBaseRes, isBattleDebug, isNewVersion,
// isExportUpdateRes and isAlias. The others pass a getter alone, so making one writable takes a
// setter in GameUtil and a second argument here.
void AddSwitches(luabind::ClassBuilder<void>& gameUtil) {
  using G = GameUtil;
  gameUtil.StaticProperty("isDebug", &G::isDebug, &G::setIsDebug)
      .StaticProperty("isDownBaseRes", &G::isDownBaseRes, &G::setIsDownBaseRes)
      .StaticProperty("isNeedBaseRes", &G::isNeedBaseRes)
      .StaticProperty("isOpenLanguage", &G::isOpenLanguage)
      .StaticProperty("isZipResPlatform", &G::isZipResPlatform)
      .StaticProperty("isBattleDebug", &G::isBattleDebug, &G::setIsBattleDebug)
      .StaticProperty("isNewVersion", &G::isNewVersion, &G::setIsNewVersion)
      .StaticProperty("isExportUpdateRes", &G::isExportUpdateRes, &G::setIsExportUpdateRes)
      .StaticProperty("isAlias", &G::isAlias, &G::setIsAlias)
      .StaticProperty("zipPlatform", &G::zipPlatform)
      .StaticProperty("assetbundleKey", &G::assetbundleKey)
      .StaticProperty("isWifi", &G::isWifi)
      .StaticProperty("IsMobileInput", &G::IsMobileInput)
      .StaticProperty("IsIPhonePlayer", &G::IsIPhonePlayer)
      .StaticProperty("IsEditor", &G::IsEditor)
      .StaticProperty("IsBanShu", &G::IsBanShu)
      .StaticProperty("Is3rdSDK", &G::Is3rdSDK)
      .StaticProperty("IsYSDK", &G::IsYSDK)
      .StaticProperty("IsMSDK", &G::IsMSDK)
      .StaticProperty("IsAligames", &G::IsAligames)
      .StaticProperty("IsQuickSDK", &G::IsQuickSDK)
      .StaticProperty("IsRastar", &G::IsRastar)
      .StaticProperty("IsDouyu", &G::IsDouyu)
      .StaticProperty("Is4399", &G::Is4399)
      .StaticProperty("IsOffline", &G::IsOffline)
      .StaticProperty("gamePlatform", &G::gamePlatform)
      .StaticProperty("IsTaptapPlatform", &G::IsTaptapPlatform)
      .StaticProperty("IsPC", &G::IsPC)
      .StaticProperty("CurrentPlatform", &G::CurrentPlatform);
}

// Adds the layer, component, object and sprite helpers. Several names are registered more than
// once, and the arguments must tell the overloads apart: CullingMask by their number, GetComponent
// and AddComponent by a class name or a type in second place, SetGray by an object or a component
// in first place. The static_casts are needed because the address of an overloaded function is
// ambiguous until a type picks one. Destroy and DestroyImmediate need a lambda for the short form,
// because a function pointer does not carry default arguments.
void AddSceneHelpers(luabind::ClassBuilder<void>& gameUtil) {
  using G = GameUtil;
  using engine::Component;
  using engine::ComponentType;
  using engine::SceneObject;
  gameUtil.StaticMethod("SetLayer", &G::SetLayer, {"transform", "layer"})
      .StaticMethod("CullingMask",
                    static_cast<void (*)(engine::Camera&, std::int32_t)>(&G::CullingMask),
                    {"cam", "layer"})
      .StaticMethod(
          "CullingMask",
          static_cast<void (*)(engine::Camera&, std::int32_t, std::int32_t)>(&G::CullingMask),
          {"cam", "layer1", "layer2"})
      .StaticMethod("FindChild", &G::FindChild, {"tf", "name"})
      .StaticMethod("FindInParents", &G::FindInParents, {"go", "t"})
      .StaticMethod("GetType", &G::GetType, {"className"})
      .StaticMethod(
          "GetComponent",
          static_cast<Component* (*)(const SceneObject*, std::string_view)>(&G::GetComponent),
          {"obj", "className"})
      .StaticMethod(
          "GetComponent",
          static_cast<Component* (*)(const SceneObject*, const ComponentType*)>(&G::GetComponent),
          {"obj", "type"})
      .StaticMethod("AddComponent",
                    static_cast<Component* (*)(SceneObject*, std::string_view)>(&G::AddComponent),
                    {"obj", "className"})
      .StaticMethod(
          "AddComponent",
          static_cast<Component* (*)(SceneObject*, const ComponentType*)>(&G::AddComponent),
          {"obj", "type"})
      .StaticMethod(
          "RemoveComponent",
          static_cast<void (*)(const SceneObject*, std::string_view)>(&G::RemoveComponent),
          {"obj", "className"})
      .StaticMethod("RemoveComponent", static_cast<void (*)(Component*)>(&G::RemoveComponent),
                    {"comp"})
      .StaticMethod("Instantiate", &G::Instantiate, {"obj"})
      .StaticMethod("Destroy", [](engine::Object* obj) { G::Destroy(obj); }, {"obj"})
      .StaticMethod("Destroy", &G::Destroy, {"obj", "t"})
      .StaticMethod("DestroyImmediate", [](engine::Object* obj) { G::DestroyImmediate(obj); },
                    {"obj"})
      .StaticMethod("DestroyImmediate", &G::DestroyImmediate, {"obj", "allowDestroyingAssets"})
      .StaticMethod("ScreenAdaptationSize", &G::ScreenAdaptationSize, {"rectTrans"})
      .StaticMethod("SetGray", static_cast<void (*)(SceneObject*, bool)>(&G::SetGray),
                    {"obj", "gray"})
      .StaticMethod("SetGray", static_cast<void (*)(Component*, bool)>(&G::SetGray),
                    {"img", "gray"})
      .StaticMethod("SetUIEffect", &G::SetUIEffect, {"img", "type"})
      .StaticMethod("GetSpriteColors", &G::GetSpriteColors, {"sprite"})
      .StaticMethod("ClearSpriteColors", &G::ClearSpriteColors)
      .StaticProperty("sp2Colors", &G::sp2Colors);
}

// Registers the four point conversions, which share one signature, from a table. Each row yields
// two overloads, eight registrations in all, so a further conversion with the same signature needs
// only a new row.
void AddCoordinateConversions(luabind::ClassBuilder<void>& gameUtil) {
  using G = GameUtil;
  using Conversion = engine::Vector3 (*)(engine::Vector3, engine::Camera*);
  static constexpr std::pair<const char*, Conversion> kConversions[] = {
      {"WorldToScreenPoint", &G::WorldToScreenPoint},
      {"WorldToUIPoint", &G::WorldToUIPoint},
      {"ScreenToUIPoint", &G::ScreenToUIPoint},
      {"ScreenToWorldPos", &G::ScreenToWorldPos},
  };
  for (const auto& [name, conversion] : kConversions) {
    // The short form passes a null camera explicitly, since the plain function pointer in the
    // table has no default argument to fall back on. The lambda captures the pointer by value, so
    // it does not depend on the loop's binding after this pass ends.
    gameUtil
        .StaticMethod(name, [conversion](engine::Vector3 pos) { return conversion(pos, nullptr); },
                      {"pos"})
        .StaticMethod(name, conversion, {"pos", "camera"});
  }
}

}  // namespace

// Gives the registration functions in the order they are listed. ComponentType stands before
// GameUtil, whose GetType returns that type and whose FindInParents, GetComponent and AddComponent
// accept it. A new Register function has to be added to this list as well as declared, or List
// does not hand it out. The functions are private, and their addresses can be taken here because
// List is a member.
luabind::RegistrationList BindIo::List() {
  return luabind::RegistrationList({
      &BindIo::RegisterPathUtil,
      &BindIo::RegisterFileUtil,
      &BindIo::RegisterNativeManager,
      &BindIo::RegisterComponentType,
      &BindIo::RegisterGameUtil,
  });
}

// Binds the path helpers. Platform is copied into a string once, at registration, while
// AssetLocalPath goes through its getter on access. All methods but GetAssetBundleFilePathEx are
// bound directly; that one needs a wrapper because it reports a flag through a reference
// parameter.
void BindIo::RegisterPathUtil(luabind::LuaState& state) {
  using P = PathUtil;
  state.Vesk()
      .StaticClass("PathUtil")
      .Description("Where every file of the client lives and how names become paths.")
      .Constant("Platform", std::string(P::Platform))
      .StaticProperty("AssetLocalPath", &P::AssetLocalPath)
      .StaticMethod("GetPlatformFolderForAssetBundles", &P::GetPlatformFolderForAssetBundles)
      .StaticMethod("GetAssetPath", &P::GetAssetPath, {"name"})
      .StaticMethod("GetRemoteAssetPath", &P::GetRemoteAssetPath, {"name"})
      .StaticMethod("GetFileFullPath", &P::GetFileFullPath, {"absolutePath"})
      .StaticMethod("GetAssetFullPath", &P::GetAssetFullPath, {"assetPath"})
      .StaticMethod("GetAssetBundleFilePath", &P::GetAssetBundleFilePath, {"name"})
      // The out parameter comes back as the second result.
      .StaticMethod("GetAssetBundleFilePathEx",
                    [](std::string_view name) {
                      // Starts as false, so the script receives a defined second result even if
                      // the call leaves the flag alone.
                      bool isStreamingAsset = false;
                      std::string path = P::GetAssetBundleFilePathEx(name, isStreamingAsset);
                      return std::make_tuple(path, isStreamingAsset);
                    },
                    {"name"})
      .StaticMethod("GetStreamingAssetsPath", &P::GetStreamingAssetsPath)
      .StaticMethod("AddVersion2FileName", &P::AddVersion2FileName, {"fn", "version"})
      .StaticMethod("GetKeyURLFileName", &P::GetKeyURLFileName, {"url"})
      .StaticMethod("GetURLFileSuffix", &P::GetURLFileSuffix, {"url"});
}

// Binds the file helpers without casts or wrappers, which works because none of them is overloaded
// or has an out parameter. Adding an overload to FileUtil would make its entry here ambiguous
// until a cast picks one.
void BindIo::RegisterFileUtil(luabind::LuaState& state) {
  using F = FileUtil;
  state.Vesk()
      .StaticClass("FileUtil")
      .Description("File helpers; relative paths are taken below the writable data folder.")
      .StaticMethod("WriteBytesFile", &F::WriteBytesFile, {"filePath", "bytes"})
      .StaticMethod("ReadBytesFile", &F::ReadBytesFile, {"filePath"})
      .StaticMethod("CheckFileExist", &F::CheckFileExist, {"filePath"})
      .StaticMethod("GetFileSize", &F::GetFileSize, {"filePath"})
      .StaticMethod("PackFiles", &F::PackFiles, {"fileName", "directory"})
      .StaticMethod("UnpackFiles", &F::UnpackFiles, {"file", "dir"});
}

// Unlike the static classes here, this one is registered with a C++ type and with
// engine::Behaviour as its base. Scripts fetch the object through the static Instance property and
// call the remaining methods on it, so those are bound with Method instead of StaticMethod.
void BindIo::RegisterNativeManager(luabind::LuaState& state) {
  using N = NativeManager;
  state.Vesk()
      .Class<N, engine::Behaviour>("NativeManager")
      .Description("The device helper on the singleton root.")
      .StaticProperty("Instance", &N::Instance)
      .Method("isWifi", &N::isWifi)
      .Method("GetUniqueIdentifier", &N::GetUniqueIdentifier)
      .Method("isAssetsFileExists", &N::isAssetsFileExists, {"filePath"})
      .Method("DownloadAPK", &N::DownloadAPK, {"url", "apkSize"})
      .Method("GetDownloadApkProgress", &N::GetDownloadApkProgress)
      .Method("Init", &N::Init)
      .Method("InitSpeech", &N::InitSpeech, {"appID"})
      .Method("StartRecognize", &N::StartRecognize)
      .Method("StopRecognize", &N::StopRecognize)
      .Method("SpeechResult", &N::SpeechResult, {"args"});
}

// Registered under the engine table, not the vesk one. Only the name is exposed, and without a
// setter, so for scripts the type is mainly a token: GameUtil.GetType returns it and the component
// helpers take it back. The lambda spells out its return type because it would otherwise return a
// copy of the name instead of a reference.
void BindIo::RegisterComponentType(luabind::LuaState& state) {
  state.Engine()
      .Class<engine::ComponentType>("ComponentType")
      .Description("A component type known by its class name (GameUtil.GetType).")
      .Property("name",
                [](const engine::ComponentType& type) -> const std::string& { return type.name; });
}

// Binds the largest class in steps. The builder is kept in a local variable so that the helpers
// called at the end can go on adding to the same class. The layer numbers and localDebugKey are
// constants fixed at registration, whereas StreamingAssets and DataPath are computed by their
// getters.
void BindIo::RegisterGameUtil(luabind::LuaState& state) {
  using G = GameUtil;
  luabind::ClassBuilder<void> gameUtil = state.Vesk().StaticClass("GameUtil");
  gameUtil
      .Description("The static toolbox: switches, folders, layers, scene-object and text helpers.")
      .Constant("localDebugKey", std::string(G::localDebugKey))
      .Constant("DefaultLayer", G::DefaultLayer)
      .Constant("UILayer", G::UILayer)
      .Constant("HideLayer", G::HideLayer)
      .Constant("MapLayer", G::MapLayer)
      .Constant("BattleLayer", G::BattleLayer)
      .StaticProperty("StreamingAssets", &G::StreamingAssets)
      .StaticProperty("DataPath", &G::DataPath)
      .StaticMethod("ReadFile", &G::ReadFile, {"fileName"})
      .StaticMethod("WriteStringFile", &G::WriteStringFile, {"relaPath", "content"})
      .StaticMethod("EnsureFolder", &G::EnsureFolder, {"path"})
      .StaticMethod("StringToHash", &G::StringToHash, {"str"})
      .StaticMethod("ConvertIntDateTime", &G::ConvertIntDateTime, {"d"})
      .StaticMethod("md5", &G::md5, {"source"})
      .StaticMethod("Base64Encode", &G::Base64Encode, {"message"})
      .StaticMethod("Base64Decode", &G::Base64Decode, {"message"})
      .StaticMethod("getGameVersion", &G::getGameVersion)
      .StaticMethod("setSavePointData", &G::setSavePointData, {"point"})
      .StaticMethod("getSavePointKey", &G::getSavePointKey, {"point", "isAddress"})
      .StaticMethod("getUpadatePointUrl", &G::getUpadatePointUrl,
                    {"fileUrl", "fileSize", "downSize"})
      .StaticMethod("getTracertInfoUrl", &G::getTracertInfoUrl, {"tracertInfo"});
  // These calls extend the builder above by reference; leaving one out would drop its whole group
  // of names from GameUtil.
  AddSwitches(gameUtil);
  AddSceneHelpers(gameUtil);
  AddCoordinateConversions(gameUtil);
}

}  // namespace vesk
