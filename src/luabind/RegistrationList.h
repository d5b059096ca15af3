#pragma once

#include <functional>
#include <vector>

namespace luabind {

class LuaState;

// Registration functions run one by one (one class each, as a rule), with the
// progress reported after each, so a loading screen can show it.
class RegistrationList {
 public:
  using Entry = std::function<void(LuaState&)>;
  using Progress = std::function<void(int done, int total)>;

  RegistrationList() = default;
  explicit RegistrationList(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  RegistrationList& Add(Entry entry);
  RegistrationList& Append(const RegistrationList& other);
  int Count() const { return static_cast<int>(entries_.size()); }

  // One entry, for callers that spread the work over frames.
  void RunEntry(LuaState& state, int index) const;
  // Every entry in order; `progress` (when set) gets (done, total) after each.
  void Run(LuaState& state, const Progress& progress = {}) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace luabind
