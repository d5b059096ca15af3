#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Console.h"

namespace vesk {

// Several callbacks of one signature, called in the order attached. A call
// runs from a copy of the list, so a callback may attach more; one that
// throws is reported to the console and the others still run.
template <typename... Args>
class MulticastDelegate {
 public:
  using Function = std::function<void(Args...)>;

  MulticastDelegate() = default;
  // A list of one (none for an empty function); implicit, so a single
  // function serves where a list is taken.
  template <typename F>
  requires(std::is_constructible_v<Function, F> &&
           !std::is_same_v<std::remove_cvref_t<F>, MulticastDelegate>)
      MulticastDelegate(F&& function) {
    Add(Function(std::forward<F>(function)));
  }

  void Add(Function function) {
    if (function) functions_.push_back(std::move(function));
  }
  void Append(const MulticastDelegate& other) {
    functions_.insert(functions_.end(), other.functions_.begin(), other.functions_.end());
  }
  void Clear() { functions_.clear(); }
  std::size_t Count() const { return functions_.size(); }
  bool Empty() const { return functions_.empty(); }

  void Invoke(Args... args) const {
    const std::vector<Function> calls = functions_;
    for (const Function& call : calls) {
      try {
        call(args...);
      } catch (const std::exception& error) {
        engine::Console::Error(error.what());
      }
    }
  }

 private:
  std::vector<Function> functions_;
};

}  // namespace vesk
