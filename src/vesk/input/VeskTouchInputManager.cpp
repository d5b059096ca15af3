/*
 * Keeps the registered listeners as handles in one process-wide list. Registration, removal, the
 * overlap query and the reset all work on that list directly and take no lock, so calls from
 * several threads would race.
 */
#include "vesk/input/VeskTouchInputManager.h"

#include <algorithm>

#include "vesk/input/VeskTouchInput.h"

namespace vesk {
namespace {

std::vector<engine::Ref<VeskTouchInput>>& Inputs() {
  // Allocated on first use and not deleted, so a listener that unregisters during program exit
  // still finds a valid list.
  static auto* inputs = new std::vector<engine::Ref<VeskTouchInput>>();
  return *inputs;
}

}  // namespace

void VeskTouchInputManager::RegisterTouchInput(VeskTouchInput* input) {
  if (input == nullptr) return;
  const engine::Ref<VeskTouchInput> ref(input);
  auto& inputs = Inputs();
  if (std::find(inputs.begin(), inputs.end(), ref) == inputs.end()) inputs.push_back(ref);
}

void VeskTouchInputManager::UnregisterTouchInput(VeskTouchInput* input) {
  if (input == nullptr) return;
  std::erase(Inputs(), engine::Ref<VeskTouchInput>(input));
}

bool VeskTouchInputManager::CheckPosition(const VeskTouchInput* target, engine::Vector2 pos) {
  if (target == nullptr) return false;
  for (const engine::Ref<VeskTouchInput>& ref : Inputs()) {
    const VeskTouchInput* input = ref.Get();
    // A handle may resolve to null, so it is tested before use.
    if (input != nullptr && input != target && input->CheckPosition(pos)) return true;
  }
  return false;
}

const std::vector<engine::Ref<VeskTouchInput>>& VeskTouchInputManager::list() { return Inputs(); }

void VeskTouchInputManager::Reset() { Inputs().clear(); }

}  // namespace vesk
