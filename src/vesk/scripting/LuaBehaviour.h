#pragma once

#include "vesk/scripting/LuaBehaviourBase.h"

namespace vesk {

// The script behaviour that scripts, object templates and the singleton root
// attach to scene objects.
class LuaBehaviour : public LuaBehaviourBase {};

}  // namespace vesk
