#pragma once

namespace engine {

// Makes the UI components known by class name to the component registry
// and gives each a reader of its object-template fields, so UI templates in
// bundles can hold them: "Canvas", "CanvasScaler", "GraphicRaycaster",
// "Image", "RawImage", "Text", "CanvasGroup", "RectMask2D", "Mask",
// "Button", "HorizontalLayoutGroup", "VerticalLayoutGroup",
// "GridLayoutGroup", "LayoutElement", "ContentSizeFitter", "ScrollRect".
// Enumerations are read by their names ("Sliced", "MiddleCenter"); an
// image's type is "imageType", as "type" names the component.
// Repeating it does nothing.
class UiComponents {
 public:
  static void Register();
};

}  // namespace engine
