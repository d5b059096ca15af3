#pragma once

#include <cstdint>
#include <lua.hpp>
#include <string>
#include <string_view>

namespace vesk {

// Stops scripts that run away. Every call the host makes into the scripts
// (a hook, "main", the frame function, a timed call, a frame task) runs
// inside a Scope; once the outermost scope has run more Lua instructions than
// the limit, the running script gets a Lua error naming what was called:
// "game.Spin:3: Update of 'game.Spin' ran past its limit of 1000000
// instructions". The host reports it like any script error and the frame goes
// on. Instructions are counted by a count hook every kCheckInterval
// instructions, so the limit is met to within that; the hook makes the Lua
// code it watches slower. Main thread only.
class ScriptWatchdog {
 public:
  static constexpr std::uint64_t kDefaultLimit = 200'000'000;
  static constexpr int kCheckInterval = 10'000;

  // Installs the count hook on the state (threads made later inherit it).
  static void Watch(lua_State* L);
  // 0: no limit.
  static void SetLimit(std::uint64_t instructions);
  static std::uint64_t Limit();

  // Marks one call into the scripts. `what` must outlive the scope; so must
  // `module`, which may be null.
  class Scope {
   public:
    Scope(std::string_view what, const std::string* module)
        : previousWhat_(budget_.what), previousModule_(budget_.module) {
      if (budget_.depth++ == 0) budget_.used = 0;
      budget_.what = what;
      budget_.module = module;
    }
    ~Scope() {
      --budget_.depth;
      budget_.what = previousWhat_;
      budget_.module = previousModule_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::string_view previousWhat_;
    const std::string* previousModule_;
  };

 private:
  // The outermost call's count and what runs now; scopes are made on every
  // hook call, so they stay inline.
  struct Budget {
    std::uint64_t limit = kDefaultLimit;
    std::uint64_t used = 0;
    int depth = 0;
    std::string_view what;
    const std::string* module = nullptr;
  };

  static void Hook(lua_State* L, lua_Debug* ar);
  static void PushRunawayError(lua_State* L, lua_Debug* ar);

  static Budget budget_;
};

inline ScriptWatchdog::Budget ScriptWatchdog::budget_;

}  // namespace vesk
