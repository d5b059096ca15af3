#pragma once

#include "vesk/ui/MulticastDelegate.h"

namespace vesk {
class UIDialogView;
}

namespace vesk::UI {

// Told when a dialog's opening animation has finished.
using DialogShowedDelegate = MulticastDelegate<UIDialogView*>;

}  // namespace vesk::UI
