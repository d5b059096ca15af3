/*
 * Brings up the Lua state over one or more frames and then drives it. The first Init creates the
 * state and starts RegisterClasses, which ends by starting ReadScripts; that sets up the folder or
 * the cache, and DoMain runs the entry module. Loader serves modules from the same static
 * ManagerState, so the script source has to be in place before DoMain. A later Init skips
 * registration and goes straight to reading. Update then runs the scripts' frame function, while
 * FixedUpdate and LateUpdate run the step hooks. Telemetry requests run as separate tasks and need
 * no Lua state.
 */
#include "vesk/scripting/VeskLuaManager.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Console.h"
#include "engine/scene/WaitForNextFrame.h"
#include "engine/web/WebRequest.h"
#include "luabind/BindEngine.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PathUtil.h"
#include "vesk/io/SavePointRecord.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/scripting/KeyVData.h"
#include "vesk/scripting/LuaStepHooks.h"
#include "vesk/scripting/ModuleKey.h"
#include "vesk/scripting/ScriptErrors.h"
#include "vesk/scripting/ScriptFolder.h"
#include "vesk/scripting/ScriptWatchdog.h"
#include "vesk/scripting/ScriptingComponents.h"
#include "vesk/scripting/VeskSingleton.h"
#include "vesk/support/CryptographHelper.h"

namespace vesk {
namespace {

using Cache = std::map<std::string, std::string, std::less<>>;

// Kept outside the manager so that options can be set before one exists and the static Loader can
// reach the script source.
struct ManagerState {
  LuaManagerOptions options;
  Cache cache;
  std::unique_ptr<ScriptFolder> folder;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

// Registrations given in the options replace the default list as a whole; they are not added to
// it.
luabind::RegistrationList Registrations() {
  const luabind::RegistrationList& given = State().options.registrations;
  if (given.Count() > 0) return given;
  return luabind::BindEngine::List().Append(BindScripting::List());
}

// Closes the bundle however reading it ends, destroying what was loaded.
class OpenBundle {
 public:
  explicit OpenBundle(engine::Ref<engine::AssetBundle> bundle) : bundle_(std::move(bundle)) {}
  ~OpenBundle() {
    if (bundle_) bundle_->Unload(true);
  }
  OpenBundle(const OpenBundle&) = delete;
  OpenBundle& operator=(const OpenBundle&) = delete;
  engine::AssetBundle& operator*() const { return *bundle_; }

 private:
  engine::Ref<engine::AssetBundle> bundle_;
};

// Every script of the enciphered bundle at `path`, by module key.
Cache ReadScriptBundle(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string bundleText = "The script bundle " + path;
  const KeyVData& key = KeyVData::Instance();
  std::vector<std::uint8_t> plain;
  try {
    plain = CryptographHelper::Decrypt(bytes, key.KEY(), key.IV());
  } catch (const std::exception& e) {
    throw std::runtime_error(bundleText +
                             " cannot be deciphered with the key of \"des\": " + e.what());
  }
  // Deciphering without an exception does not prove the key right, so the opening of the bundle is
  // checked as well.
  engine::Ref<engine::AssetBundle> opened = engine::AssetBundle::LoadFromMemory(std::move(plain));
  if (!opened) {
    throw std::runtime_error(bundleText +
                             " does not open as a bundle: it is damaged or was enciphered with "
                             "another key.");
  }
  OpenBundle bundle(std::move(opened));
  Cache scripts;
  for (const engine::Ref<engine::Object>& asset :
       (*bundle).LoadAllAssets(engine::AssetTypes::kTextAsset)) {
    // The text is copied because the bundle's destructor unloads the assets. Names are stored
    // unchanged, so they must already be in ModuleKey form, such as "game_Hero", for Loader to
    // find them.
    scripts.insert_or_assign(asset->Name(), std::string(asset.As<engine::TextAsset>()->Text()));
  }
  // Compares the bundle's own list of names with what was loaded, so a script that failed to load
  // is reported here and not later as a missing module.
  for (const std::string& name : (*bundle).GetAllAssetNames()) {
    if (!scripts.contains(name)) {
      throw std::runtime_error(bundleText + " is damaged: its script '" + name +
                               "' cannot be read.");
    }
  }
  return scripts;
}

void ReportHttpError(const engine::WebRequest& request) {
  engine::Console::Error("http请求错误: " + request.Error());
}

}  // namespace

VeskLuaManager* VeskLuaManager::Instance() { return VeskSingleton::GetSingleTon<VeskLuaManager>(); }

void VeskLuaManager::SetOptions(LuaManagerOptions options) { State().options = std::move(options); }

const LuaManagerOptions& VeskLuaManager::Options() { return State().options; }

void VeskLuaManager::Init(Tick tick) {
  tick_ = std::move(tick);
  // The running registration starts the bundle read itself when it ends, so nothing more is
  // started here.
  if (registration_.IsRunning()) return;
  if (!lua_) {
    doInit();
    return;
  }
  State().cache = {};
  LoadBundle();
}

void VeskLuaManager::doInit() {
  engine::Console::Message("lua doInit");
  State().cache = {};
  lua_ = std::make_unique<luabind::LuaState>();
  lua_->SetLoader([](std::string_view name) { return Loader(name); });
  ScriptWatchdog::SetLimit(State().options.instructionLimit);
  // With a limit of 0 the count hook is not installed at all, which spares the scripts its cost.
  if (State().options.instructionLimit > 0) ScriptWatchdog::Watch(lua_->Raw());
  ScriptingComponents::Register();
  // No tick is negative, so the first report, tick 0, always counts as a change.
  lastTick_ = -1;
  registration_ = StartTask(RegisterClasses());
}

engine::FrameTask VeskLuaManager::RegisterClasses() {
  // Fetched once and held by the coroutine, since SetOptions may replace the options between two
  // slices.
  const luabind::RegistrationList list = Registrations();
  ReportProgress(0, list.Count());
  for (int index = 0; index < list.Count(); ++index) {
    // With 600 entries this waits before entries 256 and 512, so the work spreads over three
    // frames.
    if (index > 0 && index % kRegistrationsPerFrame == 0) co_await engine::WaitForNextFrame();
    list.RunEntry(*lua_, index);
    ReportProgress(index + 1, list.Count());
  }
  engine::Console::Message("lua doInit1");
  LoadBundle();
  // Progress covers registration only; the listener is dropped here, along with whatever it
  // captured.
  tick_ = nullptr;
}

void VeskLuaManager::ReportProgress(int done, int total) {
  // Integer division rounds down: with 300 entries, 100 done gives tick 40, while 1 or 2 done
  // still give 0 and are not reported again. An empty list counts as complete.
  const int tick = total == 0 ? kProgressTicks : done * kProgressTicks / total;
  if (tick == lastTick_ || !tick_) return;
  lastTick_ = tick;
  // An exception from the listener is logged here; let through, it would end the registration task
  // before the scripts are read.
  try {
    tick_(tick);
  } catch (const std::exception& e) {
    ScriptErrors::Report(engine::LogSeverity::Warning, e);
  }
}

void VeskLuaManager::LoadBundle() {
  // Stops a read still under way, so that an older one cannot fill the cache or run the entry
  // module after the new one has begun.
  if (scriptBundleTask_.IsRunning()) StopTask(scriptBundleTask_);
  scriptBundleTask_ = StartTask(ReadScripts());
}

engine::FrameTask VeskLuaManager::ReadScripts() {
  ManagerState& state = State();
  // Loader prefers the folder whenever there is one, so an earlier folder must go before the
  // bundle can serve modules.
  state.folder.reset();
  if (!state.options.scriptFolder.empty()) {
    engine::Console::Message("luaPath:" + state.options.scriptFolder.string());
    // Throws when the path is not a folder, which ends the task before DoMain.
    state.folder = std::make_unique<ScriptFolder>(state.options.scriptFolder);
    DoMain();
    co_return;
  }
  const std::string path = PathUtil::GetAssetFullPath(kScriptBundle);
  engine::Console::Message("luaPath:" + path);
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(path);
  request->Send();
  co_await *request;
  if (request->Error().empty()) {
    // A damaged or undecipherable bundle throws here, before the assignment, so the cache stays as
    // it was and DoMain is not reached.
    state.cache = ReadScriptBundle(path, request->Bytes());
  } else {
    engine::Console::Error("The script bundle " + path + " cannot be read: " + request->Error());
  }
  request.reset();
  DoMain();
}

void VeskLuaManager::DoMain() {
  engine::Console::Message("DoMain1");
  // Set before the entry module runs, so scripts already see the manager as ready; it stays set
  // when that module fails.
  isReady_ = true;
  const std::string& entry = State().options.entryModule;
  ScriptWatchdog::Scope scope("main", &entry);
  try {
    lua_->DoFile(entry);
  } catch (const std::exception& e) {
    ScriptErrors::Report(engine::LogSeverity::Error, e);
  }
  engine::Console::Message("DoMain2");
}

engine::FrameTask VeskLuaManager::getHttpRequest(std::int32_t point, std::string_view fileUrl,
                                                 std::int64_t fileSize, std::int64_t downSize) {
  if (point != 0) return StartTask(SendPointReport(point));
  // The address is built before the task starts, because fileUrl is only a view and may not
  // outlive this call; the task owns the finished string.
  return StartTask(SendDownloadReport(GameUtil::getUpadatePointUrl(fileUrl, fileSize, downSize)));
}

engine::FrameTask VeskLuaManager::SendPointReport(std::int32_t point) {
  if (GameUtil::setSavePointData(point).size() < 2) co_return;
  const std::string address = GameUtil::getSavePointKey(point, true);
  if (address.empty()) co_return;
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
  request->Send();
  co_await *request;
  if (!request->Error().empty()) {
    ReportHttpError(*request);
  } else if (request->Text() == "0") {
    SavePointRecord::Record(point);
  }
}

engine::FrameTask VeskLuaManager::SendDownloadReport(std::string address) {
  if (address.empty()) co_return;
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(std::move(address));
  request->Send();
  co_await *request;
  if (!request->Error().empty()) ReportHttpError(*request);
}

luabind::LuaRef VeskLuaManager::DoFile(std::string_view fn) {
  if (!lua_) return {};
  std::vector<luabind::LuaRef> results = lua_->DoFile(fn);
  // A module that returns nothing yields an empty reference; results after the first are dropped.
  return results.empty() ? luabind::LuaRef() : results.front();
}

luabind::LuaRef VeskLuaManager::DoString(std::string_view str) {
  if (str.empty() || !lua_) return {};
  std::vector<luabind::LuaRef> results = lua_->DoString(str);
  return results.empty() ? luabind::LuaRef() : results.front();
}

luabind::LuaFunction VeskLuaManager::GetLuaFunction(std::string_view fn) const {
  if (!lua_) return {};
  return lua_->GetFunction(fn);
}

std::optional<std::string> VeskLuaManager::Loader(std::string_view fn) {
  ManagerState& state = State();
  // The folder compiles the file anew on each call, while the cache hands out a copy of the stored
  // bytes.
  if (state.folder) return state.folder->Read(fn);
  auto found = state.cache.find(ModuleKey::Of(fn));
  if (found == state.cache.end()) return std::nullopt;
  return found->second;
}

const std::map<std::string, std::string, std::less<>>& VeskLuaManager::luacache() {
  return State().cache;
}

void VeskLuaManager::Update() {
  if (updateFn_.IsNil()) return;
  ScriptWatchdog::Scope scope("updateFn", nullptr);
  try {
    updateFn_.Call<void>();
  } catch (const std::exception& e) {
    // The function stays set after an error, so it runs again next frame and may log the same
    // failure each time.
    ScriptErrors::Report(engine::LogSeverity::Warning, e);
  }
}

void VeskLuaManager::FixedUpdate() { LuaStepHooks::Run(LuaHookMethod::PhysicsUpdate); }

void VeskLuaManager::LateUpdate() { LuaStepHooks::Run(LuaHookMethod::AfterUpdate); }

void VeskLuaManager::OnDestroy() {
  isReady_ = false;
  // Released while lua_ still exists, as the state goes only with the manager itself; Update does
  // nothing from here on unless a new function is set.
  updateFn_ = {};
}

}  // namespace vesk
