/*
 * Registers each component type under a string literal, so renaming a class leaves its registered
 * name, and the scene files using it, unchanged.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RenderComponents::Register() {
  ComponentRegistry::RegisterComponent<MeshFilter>("MeshFilter");
  ComponentRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
  ComponentRegistry::RegisterComponent<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
