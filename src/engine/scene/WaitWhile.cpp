/*
 * Calls the condition afresh at each check and waits while it is true.
 */
#include "engine/scene/WaitWhile.h"

namespace engine {

bool WaitWhile::KeepWaiting(const WaitStart&) { return condition_(); }

}  // namespace engine
