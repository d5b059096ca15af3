#pragma once

#include "vesk/ui/DialogState.h"
#include "vesk/ui/MulticastDelegate.h"

namespace vesk {
class UIDialogView;
}

namespace vesk::UI {

// Told when a dialog has gone: its view (empty when there was none) and the
// state it was closed with.
using DialogCloseDelegate = MulticastDelegate<UIDialogView*, DialogState>;

}  // namespace vesk::UI
