/*
 * Calls the condition afresh at each check and waits while it is false.
 */
#include "engine/scene/WaitUntil.h"

namespace engine {

bool WaitUntil::KeepWaiting(const WaitStart&) { return !condition_(); }

}  // namespace engine
