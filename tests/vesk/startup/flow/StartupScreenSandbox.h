#pragma once

#include <string>

#include "StartupFlowSandbox.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vesktest {

// The start-up sandbox that also reads the texts on the screen.
class StartupScreenSandbox : public StartupFlowSandbox {
 protected:
  std::string Status() const {
    auto* controller = Controller();
    auto* tick = controller != nullptr ? controller->m_tickText() : nullptr;
    return tick != nullptr ? tick->GetText() : "<no status line>";
  }
  // The status line once it shows `text` (or what it shows after a while).
  std::string StatusOnce(const std::string& text) {
    StepUntil([&] { return Status() == text; });
    return Status();
  }
  static std::string DialogText(engine::SceneObject& dialog, const std::string& path) {
    auto* text = dialog.GetTransform()->Find(path)->GetSceneObject()->GetComponent<engine::Text>();
    return text->GetText();
  }
};

}  // namespace vesktest
