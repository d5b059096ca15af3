#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FrameTask.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaRef.h"
#include "luabind/LuaState.h"
#include "vesk/scripting/LuaManagerOptions.h"

namespace vesk {

// The client's one Lua state. Init creates it, registers the classes the
// scripts see (a slice per frame, reporting progress ticks 0 to 120), reads
// the enciphered script bundle "lua.zpk" into the module cache, and runs the
// entry module "main"; afterwards the scripts' frame function runs every
// frame. `require` and DoFile serve modules from the cache by module key.
// The cipher's key is the built-in resource "des" (KeyVData).
//
// A script bundle that cannot be read leaves the cache empty and "main" still
// runs (and is then reported missing); one that does not decipher or open is
// an error naming the file, and "main" does not run. An error in "main" or in
// the frame function is logged with FormatException's text and the game goes
// on. The behaviour lives on the singleton root; main thread only.
class VeskLuaManager : public engine::Behaviour {
 public:
  static constexpr std::string_view kScriptBundle = "lua.zpk";
  static constexpr int kProgressTicks = 120;
  // Today's whole script surface registers in one frame; a larger one still
  // spreads over frames, so the progress display keeps moving.
  static constexpr int kRegistrationsPerFrame = 256;

  using Tick = std::function<void(int)>;

  // The manager on the singleton root, added on first use; nullptr once the
  // root was destroyed.
  static VeskLuaManager* Instance();

  // What the next full initialisation uses; the registrations default to the
  // engine's and the Lua host's own classes.
  static void SetOptions(LuaManagerOptions options);
  static const LuaManagerOptions& Options();

  // First time: the full initialisation. Later: a new, empty cache and the
  // scripts read again, which runs "main" again in the same state. While an
  // initialisation is under way, only the progress listener changes.
  void Init(Tick tick);
  bool isReady() const { return isReady_; }

  // What the module returns (its first result); nothing without a state.
  // Script errors and missing modules throw luabind::LuaError.
  luabind::LuaRef DoFile(std::string_view fn);
  // Nothing for an empty text or without a state.
  luabind::LuaRef DoString(std::string_view str);
  luabind::LuaFunction GetLuaFunction(std::string_view fn) const;

  const luabind::LuaFunction& updateFn() const { return updateFn_; }
  void setUpdateFn(luabind::LuaFunction fn) { updateFn_ = std::move(fn); }

  // The module loader: the module's bytes from the cache (or the script
  // folder in development), or nothing.
  static std::optional<std::string> Loader(std::string_view fn);
  // The module cache, by module key.
  static const std::map<std::string, std::string, std::less<>>& luacache();

  // Sends a telemetry report in a frame task of this behaviour. A point
  // other than 0 is sent once per installation: it is recorded only when the
  // endpoint answers exactly "0", so a failed one is sent again next time.
  // Point 0 reports a download (address, total length, bytes so far).
  // Failures are only logged; nothing is sent while no endpoint is set.
  // Returns the started task.
  engine::FrameTask getHttpRequest(std::int32_t point, std::string_view fileUrl,
                                   std::int64_t fileSize, std::int64_t downSize);

  // The state; nullptr before the first Init. scripts: lua
  luabind::LuaState* lua() const { return lua_.get(); }

 protected:
  void Update() override;
  // The bound tables' physics and after-update hooks.
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void doInit();
  engine::FrameTask RegisterClasses();
  void ReportProgress(int done, int total);
  void LoadBundle();
  engine::FrameTask ReadScripts();
  void DoMain();
  static engine::FrameTask SendPointReport(std::int32_t point);
  static engine::FrameTask SendDownloadReport(std::string address);

  std::unique_ptr<luabind::LuaState> lua_;
  bool isReady_ = false;
  luabind::LuaFunction updateFn_;
  Tick tick_;
  int lastTick_ = -1;
  engine::FrameTask registration_;
  engine::FrameTask scriptBundleTask_;
};

}  // namespace vesk
