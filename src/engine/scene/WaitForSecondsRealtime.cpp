/*
 * Compares real time, within the tolerance, with the wait's start plus its length, ignoring time
 * scale.
 */
#include "engine/scene/WaitForSecondsRealtime.h"

#include "engine/scene/Time.h"

namespace engine {

bool WaitForSecondsRealtime::KeepWaiting(const WaitStart& start) {
  return Time::RealtimeSinceStartup() + Time::kTolerance < start.realtime + seconds_;
}

}  // namespace engine
