/*
 * Turns the fields of an object template into settings on UI components. Registration pairs a
 * component's name with a reader function; a reader gets a component and the template's fields and
 * passes what it finds to the component's setters. The component's current value serves as the
 * fallback, so a field the template leaves out keeps the value the component already had, and no
 * defaults are repeated here. Settings that several components share, such as a graphic's colour
 * or a layout group's padding, have a common reader that the specific ones call first. Enumeration
 * names become values by their position in a list.
 */
#include "engine/ui/UiComponents.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/assets/ComponentReaders.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// An enumeration member by its name, in declaration order.
template <typename Enum, std::size_t N>
Enum ReadEnum(const DataFields& fields, std::string_view key, Enum fallback,
              const std::array<std::string_view, N>& names) {
  // A missing key is no error: the fallback stands. Only a key that is present with an unknown
  // name reaches Fail.
  if (!fields.Has(key)) return fallback;
  const DataFields value = fields.Get(key);
  const std::string name = value.AsText();
  // The position in the list becomes the enumerator's value, so a list must match its enumeration
  // name for name, and the enumeration must count up from 0 without gaps. In the list of image
  // types "Sliced" is found at i = 1 and gives the enumerator of value 1. The comparison is exact,
  // case included.
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  // No value is returned after this call, so Fail must not come back. For an image type "Slice"
  // the text passed is: unknown imageType 'Slice'.
  value.Fail("unknown " + std::string(key) + " '" + name + "'");
}

// Three rows of three from the top down, so an index is row * 3 + column: "LowerCenter" is 2 * 3 +
// 1 = 7. Text alignment and the child alignment of layout groups are both cast from these
// positions, so reordering the list would change both.
constexpr std::array<std::string_view, 9> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};

// Narrows the number to float in one place, so the calls to float setters below need no cast of
// their own.
float Number(const DataFields& fields, std::string_view key, float fallback) {
  return static_cast<float>(fields.GetNumber(key, fallback));
}

// Gives the asset under the key as a T. The dynamic_cast turns an asset of another type into null,
// so a wrong type ends as a Ref made from null and not as an error. There is no fallback
// parameter, which is why callers test Has first.
template <typename T>
Ref<T> Asset(const DataFields& fields, std::string_view key) {
  return Ref<T>(dynamic_cast<T*>(fields.GetAsset(key).Get()));
}

// The part common to images, raw images and text. Their readers call this before they read their
// own fields.
void ReadGraphic(Graphic& graphic, const DataFields& fields) {
  graphic.SetColor(fields.GetColor("color", graphic.GetColor()));
  graphic.SetRaycastTarget(fields.GetBool("raycastTarget", graphic.RaycastTarget()));
}

// The mode names must keep the order of the canvas' enumeration: "ScreenSpaceOverlay" is 0,
// "ScreenSpaceCamera" 1 and "WorldSpace" 2. A new mode has to go into the enumeration and this
// list at the same position.
void ReadCanvas(Canvas& canvas, const DataFields& fields) {
  canvas.SetRenderMode(ReadEnum(
      fields, "renderMode", canvas.GetRenderMode(),
      std::array<std::string_view, 3>{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}));
  canvas.SetSortingOrder(fields.GetInt("sortingOrder", canvas.SortingOrder()));
  canvas.SetPlaneDistance(Number(fields, "planeDistance", canvas.PlaneDistance()));
}

// Fields of both scale modes are read whichever mode is named, so a "ConstantPixelSize" template
// that also gives a referenceResolution still has it passed to the scaler.
void ReadScaler(CanvasScaler& scaler, const DataFields& fields) {
  scaler.SetUiScaleMode(
      ReadEnum(fields, "uiScaleMode", scaler.UiScaleMode(),
               std::array<std::string_view, 2>{"ConstantPixelSize", "ScaleWithScreenSize"}));
  scaler.SetReferenceResolution(
      fields.GetVector2("referenceResolution", scaler.ReferenceResolution()));
  scaler.SetScreenMatchMode(
      ReadEnum(fields, "screenMatchMode", scaler.GetScreenMatchMode(),
               std::array<std::string_view, 3>{"MatchWidthOrHeight", "Expand", "Shrink"}));
  scaler.SetMatchWidthOrHeight(Number(fields, "matchWidthOrHeight", scaler.MatchWidthOrHeight()));
  scaler.SetConstantScaleFactor(Number(fields, "scaleFactor", scaler.ConstantScaleFactor()));
}

void ReadImage(Image& image, const DataFields& fields) {
  ReadGraphic(image, fields);
  // Without this test a template that leaves the sprite out would overwrite the image's current
  // sprite. A key that is present but holds an asset of another type does set null.
  if (fields.Has("sprite")) image.SetSprite(Asset<Sprite>(fields, "sprite"));
  image.SetType(ReadEnum(fields, "imageType", image.GetType(),
                         std::array<std::string_view, 4>{"Simple", "Sliced", "Tiled", "Filled"}));
  // The fill settings are read for every image type, not just "Filled", so a template can carry
  // them while the image is drawn another way.
  image.SetFillMethod(ReadEnum(fields, "fillMethod", image.GetFillMethod(),
                               std::array<std::string_view, 5>{"Horizontal", "Vertical", "Radial90",
                                                               "Radial180", "Radial360"}));
  image.SetFillOrigin(fields.GetInt("fillOrigin", image.FillOrigin()));
  image.SetFillAmount(Number(fields, "fillAmount", image.FillAmount()));
  image.SetFillClockwise(fields.GetBool("fillClockwise", image.FillClockwise()));
  image.SetPreserveAspect(fields.GetBool("preserveAspect", image.PreserveAspect()));
  image.SetFillCenter(fields.GetBool("fillCenter", image.FillCenter()));
}

void ReadRawImage(RawImage& image, const DataFields& fields) {
  ReadGraphic(image, fields);
  if (fields.Has("texture")) image.SetTexture(Asset<Texture2D>(fields, "texture"));
  // AsRect takes no fallback, so the test is what keeps the current rectangle when the key is
  // absent.
  if (fields.Has("uvRect")) image.SetUvRect(fields.Get("uvRect").AsRect());
}

void ReadText(Text& text, const DataFields& fields) {
  ReadGraphic(text, fields);
  text.SetText(fields.GetText("text", text.GetText()));
  text.SetFontSize(fields.GetInt("fontSize", text.FontSize()));
  text.SetLineSpacing(Number(fields, "lineSpacing", text.LineSpacing()));
  text.SetAlignment(ReadEnum(fields, "alignment", text.Alignment(), kAnchors));
  // The two directions need separate lists, as their first names differ: "Wrap" is 0 here and
  // "Truncate" is 0 for the vertical one, with "Overflow" at 1 in both. "Truncate" given for the
  // horizontal field fails as unknown.
  text.SetHorizontalOverflow(ReadEnum(fields, "horizontalOverflow", text.HorizontalOverflow(),
                                      std::array<std::string_view, 2>{"Wrap", "Overflow"}));
  text.SetVerticalOverflow(ReadEnum(fields, "verticalOverflow", text.VerticalOverflow(),
                                    std::array<std::string_view, 2>{"Truncate", "Overflow"}));
  text.SetSupportRichText(fields.GetBool("supportRichText", text.SupportRichText()));
  text.SetResizeTextForBestFit(fields.GetBool("resizeTextForBestFit", text.ResizeTextForBestFit()));
  text.SetResizeTextMinSize(fields.GetInt("resizeTextMinSize", text.ResizeTextMinSize()));
  text.SetResizeTextMaxSize(fields.GetInt("resizeTextMaxSize", text.ResizeTextMaxSize()));
}

void ReadCanvasGroup(CanvasGroup& group, const DataFields& fields) {
  group.SetAlpha(Number(fields, "alpha", group.Alpha()));
  group.SetInteractable(fields.GetBool("interactable", group.Interactable()));
  group.SetBlocksRaycasts(fields.GetBool("blocksRaycasts", group.BlocksRaycasts()));
  group.SetIgnoreParentGroups(fields.GetBool("ignoreParentGroups", group.IgnoreParentGroups()));
}

void ReadMask(Mask& mask, const DataFields& fields) {
  mask.SetShowMaskGraphic(fields.GetBool("showMaskGraphic", mask.ShowMaskGraphic()));
}

void ReadButton(Button& button, const DataFields& fields) {
  button.SetInteractable(fields.GetBool("interactable", button.Interactable()));
  button.SetTransition(
      ReadEnum(fields, "transition", button.GetTransition(),
               std::array<std::string_view, 3>{"None", "ColorTint", "SpriteSwap"}));
  if (fields.Has("colors")) {
    const DataFields colors = fields.Get("colors");
    // Starts from a copy of the button's colours so that a partial block works: a template with
    // only pressedColor changes that colour, and the rest is written back as it was.
    ColorBlock block = button.Colors();
    block.normalColor = colors.GetColor("normalColor", block.normalColor);
    block.highlightedColor = colors.GetColor("highlightedColor", block.highlightedColor);
    block.pressedColor = colors.GetColor("pressedColor", block.pressedColor);
    block.disabledColor = colors.GetColor("disabledColor", block.disabledColor);
    block.colorMultiplier = Number(colors, "colorMultiplier", block.colorMultiplier);
    block.fadeDuration = Number(colors, "fadeDuration", block.fadeDuration);
    button.SetColors(block);
  }
  if (fields.Has("spriteState")) {
    const DataFields sprites = fields.Get("spriteState");
    // Starts from the current state for the same reason as the colours. Each sprite has its own
    // test because Asset cannot fall back to the sprite already there.
    SpriteState state = button.GetSpriteState();
    if (sprites.Has("highlightedSprite")) {
      state.highlightedSprite = Asset<Sprite>(sprites, "highlightedSprite");
    }
    if (sprites.Has("pressedSprite")) state.pressedSprite = Asset<Sprite>(sprites, "pressedSprite");
    if (sprites.Has("disabledSprite")) {
      state.disabledSprite = Asset<Sprite>(sprites, "disabledSprite");
    }
    button.SetSpriteState(state);
  }
}

// Shared by rows, columns and grids; spacing is left to their own readers because its shape
// differs between them.
void ReadLayoutGroup(LayoutGroup& group, const DataFields& fields) {
  if (fields.Has("padding")) {
    const DataFields padding = fields.Get("padding");
    // The length is checked before any element is read, so a list that is too short is reported
    // with the expected order instead of failing at one of the At calls.
    if (padding.Count() != 4) padding.Fail("must be [left, right, top, bottom]");
    // The numbers are passed on in list order: [10, 20, 5, 0] gives 10 at the left, 20 at the
    // right, 5 at the top and 0 at the bottom.
    group.SetPadding({padding.At(0).AsInt(), padding.At(1).AsInt(), padding.At(2).AsInt(),
                      padding.At(3).AsInt()});
  }
  group.SetChildAlignment(ReadEnum(fields, "childAlignment", group.ChildAlignment(), kAnchors));
}

// Reads what rows and columns have in common. The two readers below add no fields and only supply
// the exact parameter type that Add asks for.
void ReadLine(HorizontalOrVerticalLayoutGroup& group, const DataFields& fields) {
  ReadLayoutGroup(group, fields);
  group.SetSpacing(Number(fields, "spacing", group.Spacing()));
  group.SetChildControlWidth(fields.GetBool("childControlWidth", group.ChildControlWidth()));
  group.SetChildControlHeight(fields.GetBool("childControlHeight", group.ChildControlHeight()));
  group.SetChildForceExpandWidth(
      fields.GetBool("childForceExpandWidth", group.ChildForceExpandWidth()));
  group.SetChildForceExpandHeight(
      fields.GetBool("childForceExpandHeight", group.ChildForceExpandHeight()));
}

// Add<HorizontalLayoutGroup> takes a pointer to a function whose parameter is that very class. C++
// does not convert a pointer to ReadLine, which takes the base class, into one, so this wrapper is
// needed.
void ReadHorizontal(HorizontalLayoutGroup& group, const DataFields& fields) {
  ReadLine(group, fields);
}

void ReadVertical(VerticalLayoutGroup& group, const DataFields& fields) { ReadLine(group, fields); }

void ReadGrid(GridLayoutGroup& grid, const DataFields& fields) {
  ReadLayoutGroup(grid, fields);
  grid.SetCellSize(fields.GetVector2("cellSize", grid.CellSize()));
  // A vector with one distance for each axis, whereas ReadLine reads a single number under the
  // same key.
  grid.SetSpacing(fields.GetVector2("spacing", grid.Spacing()));
  grid.SetStartAxis(ReadEnum(fields, "startAxis", grid.StartAxis(),
                             std::array<std::string_view, 2>{"Horizontal", "Vertical"}));
  grid.SetConstraint(
      ReadEnum(fields, "constraint", grid.GetConstraint(),
               std::array<std::string_view, 3>{"Flexible", "FixedColumnCount", "FixedRowCount"}));
  grid.SetConstraintCount(fields.GetInt("constraintCount", grid.ConstraintCount()));
}

void ReadLayoutElement(LayoutElement& element, const DataFields& fields) {
  element.SetIgnoreLayout(fields.GetBool("ignoreLayout", element.IgnoreLayout()));
  element.SetMinWidth(Number(fields, "minWidth", element.MinWidth()));
  element.SetMinHeight(Number(fields, "minHeight", element.MinHeight()));
  element.SetPreferredWidth(Number(fields, "preferredWidth", element.PreferredWidth()));
  element.SetPreferredHeight(Number(fields, "preferredHeight", element.PreferredHeight()));
  element.SetFlexibleWidth(Number(fields, "flexibleWidth", element.FlexibleWidth()));
  element.SetFlexibleHeight(Number(fields, "flexibleHeight", element.FlexibleHeight()));
  element.SetLayoutPriority(fields.GetInt("layoutPriority", element.LayoutPriority()));
}

void ReadFitter(ContentSizeFitter& fitter, const DataFields& fields) {
  // One list for both directions, so the horizontal and vertical fit accept the same names.
  constexpr std::array<std::string_view, 3> kModes = {"Unconstrained", "MinSize", "PreferredSize"};
  fitter.SetHorizontalFit(ReadEnum(fields, "horizontalFit", fitter.HorizontalFit(), kModes));
  fitter.SetVerticalFit(ReadEnum(fields, "verticalFit", fitter.VerticalFit(), kModes));
}

void ReadScrollRect(ScrollRect& scroll, const DataFields& fields) {
  // Content and viewport are handed over as path text; no object is looked up here. When a key is
  // absent, the path the component already has is left alone.
  if (fields.Has("content")) scroll.SetContentPath(fields.GetText("content"));
  if (fields.Has("viewport")) scroll.SetViewportPath(fields.GetText("viewport"));
  scroll.SetHorizontal(fields.GetBool("horizontal", scroll.Horizontal()));
  scroll.SetVertical(fields.GetBool("vertical", scroll.Vertical()));
  scroll.SetMovementType(
      ReadEnum(fields, "movementType", scroll.GetMovementType(),
               std::array<std::string_view, 3>{"Unrestricted", "Elastic", "Clamped"}));
  scroll.SetElasticity(Number(fields, "elasticity", scroll.Elasticity()));
  scroll.SetInertia(fields.GetBool("inertia", scroll.Inertia()));
  scroll.SetDecelerationRate(Number(fields, "decelerationRate", scroll.DecelerationRate()));
  scroll.SetScrollSensitivity(Number(fields, "scrollSensitivity", scroll.ScrollSensitivity()));
}

// Puts the component type and its reader under one name in two registries, so the two cannot drift
// apart. Callers spell T out, which lets a lambda without captures convert to the function
// pointer; if T had to be deduced, the lambdas below would not compile.
template <typename T>
void Add(const std::string& name, void (*read)(T&, const DataFields&)) {
  ComponentRegistry::RegisterComponent<T>(name);
  ComponentReaders::Register<T>(name, read);
}

}  // namespace

// A component added here needs a reader that takes exactly that type. The strings are the names
// templates use, so changing one breaks the templates that hold it.
void UiComponents::Register() {
  Add<Canvas>("Canvas", ReadCanvas);
  Add<CanvasScaler>("CanvasScaler", ReadScaler);
  // No fields are read for this component, but it still gets an empty reader so that its name is
  // registered in both places. RectMask2D below is handled the same way.
  Add<GraphicRaycaster>("GraphicRaycaster", [](GraphicRaycaster&, const DataFields&) {});
  Add<Image>("Image", ReadImage);
  Add<RawImage>("RawImage", ReadRawImage);
  Add<Text>("Text", ReadText);
  Add<CanvasGroup>("CanvasGroup", ReadCanvasGroup);
  Add<RectMask2D>("RectMask2D", [](RectMask2D&, const DataFields&) {});
  Add<Mask>("Mask", ReadMask);
  Add<Button>("Button", ReadButton);
  Add<HorizontalLayoutGroup>("HorizontalLayoutGroup", ReadHorizontal);
  Add<VerticalLayoutGroup>("VerticalLayoutGroup", ReadVertical);
  Add<GridLayoutGroup>("GridLayoutGroup", ReadGrid);
  Add<LayoutElement>("LayoutElement", ReadLayoutElement);
  Add<ContentSizeFitter>("ContentSizeFitter", ReadFitter);
  Add<ScrollRect>("ScrollRect", ReadScrollRect);
}

}  // namespace engine
