/*
 * Compares game time, within the tolerance, with the wait's start plus its length.
 */
#include "engine/scene/WaitForSeconds.h"

#include "engine/scene/Time.h"

namespace engine {

bool WaitForSeconds::KeepWaiting(const WaitStart& start) {
  return Time::GameTime() + Time::kTolerance < start.gameTime + seconds_;
}

}  // namespace engine
