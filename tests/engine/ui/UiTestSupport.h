#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace uitest {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// A 200 x 100 screen with an overlay canvas and a player on the manual clock.
class UiTest : public testing::Test {
 protected:
  UiTest() {
    engine::Screen::SetSize(200, 100);
    canvasObject = SceneObject::Create("Canvas", engine::TransformKind::Rect);
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
  }
  ~UiTest() override { engine::Screen::Reset(); }

  // A child rect from `min` to `max` in its parent's space, anchored at the
  // parent's lower-left corner.
  static SceneObject* Child(SceneObject* parent, const std::string& name, Vector2 min,
                            Vector2 max) {
    SceneObject* object = SceneObject::Create(name, engine::TransformKind::Rect);
    object->GetTransform()->SetParent(parent->GetTransform(), false);
    RectTransform* rect = object->GetRectTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition(min);
    rect->SetSizeDelta(max - min);
    return object;
  }

  engine::Player player;
  SceneObject* canvasObject;
  engine::Canvas* canvas;
};

}  // namespace uitest
