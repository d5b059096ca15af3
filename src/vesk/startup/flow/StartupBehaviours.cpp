/*
 * Registers the start-up behaviours under their class names, after those of the UI, and gives
 * GameStartController a reader for its scene field.
 */
#include "vesk/startup/flow/StartupBehaviours.h"

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/DataFields.h"
#include "engine/scene/ComponentRegistry.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/startup/flow/GameStartController.h"
#include "vesk/startup/flow/UpdateDialogController.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

// Passes the controller's current path as the fallback for a template without the field.
void ReadController(GameStartController& controller, const engine::DataFields& fields) {
  controller.setProgressImgPath(fields.GetText("progressImg", controller.progressImgPath()));
}

}  // namespace

void StartupBehaviours::Register() {
  // The flag makes repeated calls return at once, which UpdateDialogController relies on: it calls
  // Register each time it shows a dialog.
  static bool registered = false;
  if (registered) return;
  registered = true;
  UiBehaviours::Register();
  engine::ComponentRegistry::RegisterComponent<GameBootstrap>(GameBootstrap::kClassName);
  engine::ComponentRegistry::RegisterComponent<GameStartController>(
      GameStartController::kClassName);
  engine::ComponentReaders::Register<GameStartController>(GameStartController::kClassName,
                                                          ReadController);
  engine::ComponentRegistry::RegisterComponent<UpdateDialogController>(
      UpdateDialogController::kClassName);
}

}  // namespace vesk
