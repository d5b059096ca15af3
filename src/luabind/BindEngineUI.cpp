/*
 * Binds the UI layer into the `engine` table: canvases, graphics, controls, layout, masks,
 * scrolling, raycasts and pointer events. List gives the functions in the order they are to run,
 * and each describes its class and that class's enums to state.Engine(). Most members point
 * straight at engine methods; the helpers at the top serve those that need more, such as raycasts
 * that lay out first or graphics that may be gone. Control events reach scripts as small
 * UiEventHandle values made on each read, while the listeners stay with the control.
 */
#include "luabind/BindEngineUI.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RenderMode.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteState.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "luabind/LuaDelegate.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaState.h"
#include "luabind/UiEventHandle.h"

namespace luabind {
namespace {

using engine::Button;
using engine::EventSystem;
using engine::Graphic;
using engine::PointerEventData;
using engine::RaycastResult;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

// Fill origins as scripts name them; Image keeps the origin as an integer
// whose meaning depends on the fill method.
enum class OriginHorizontal { Left, Right };
// The numbers come from the order alone, Bottom 0 and Top 1. The enumerators here and in the enums
// around it must stay in the order Image expects, since reordering them would silently change what
// the scripts' names select.
enum class OriginVertical { Bottom, Top };
// Runs clockwise round the corners from the lower left: BottomLeft 0, TopLeft 1, TopRight 2,
// BottomRight 3.
enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
// Runs clockwise round the edges from the bottom: Bottom 0, Left 1, Top 2, Right 3.
enum class Origin180 { Bottom, Left, Top, Right };
// Has the same names and numbers as Origin180, but is a type of its own so that it can be
// registered under its own script name.
enum class Origin360 { Bottom, Left, Top, Right };

// The graphic a raycast result names, while it is still on the result's
// object; a result kept by a script may outlive its graphic.
Graphic* LiveGraphic(const RaycastResult& result) {
  // The object is held through a reference that can be asked whether it still exists, while the
  // graphic is a bare pointer that cannot. The check therefore starts from the object.
  const engine::SceneObject* object = result.gameObject.Get();
  // Ruling out a null graphic here matters for the loop below: the cast gives null for each
  // component that is not a graphic, and null would otherwise compare equal to a null graphic.
  if (object == nullptr || result.graphic == nullptr) return nullptr;
  for (engine::Component* component : object->GetComponents()) {
    // The stored pointer is only compared, never followed, because it may point at a destroyed
    // graphic. It is returned once a component still on the object proves to be the same one. The
    // cast comes first so that both sides are Graphic pointers.
    if (dynamic_cast<Graphic*>(component) == result.graphic) return result.graphic;
  }
  // The object lives on but the graphic has been taken off it, so the result reads as having none.
  return nullptr;
}

// Raycasts look at the rects as they will be drawn, laid out first.
std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) {
  // Must come before the raycast. A script that has just moved or resized a rect would otherwise
  // have its point tested against the old layout.
  engine::Canvas::ForceUpdateCanvases();
  // Each call fills a list of its own, so a result a script has kept is not changed by a later
  // raycast.
  std::vector<RaycastResult> results;
  engine::GraphicRaycaster::RaycastAll(screenPoint, results);
  return results;
}

// Like the engine's own: the rect takes the sprite's size in texels, its
// anchors drawn together so the size is the rect's own. Without a sprite
// nothing changes.
void SetNativeSize(engine::Image& image) {
  // Bound below as the SetNativeSize method of Image, with the image the script calls it on as the
  // argument.
  RectTransform* rect = image.GetRectTransform();
  if (!image.GetSprite() || rect == nullptr) return;
  // Has to go with the size below, because a size delta is added to the distance between the
  // anchors. In a parent 800 wide with anchors at 0 and 1, a delta of 64 would give a width of
  // 864; with both anchors at 0 the distance is 0 and the width is 64. The maximum moves to the
  // minimum, so the lower left anchor is the one that stays.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta({image.PreferredWidth(), image.PreferredHeight()});
}

// A control's event: listeners are Lua functions, called in order; an error
// in one is reported on the console and the others still run.
template <typename Owner, typename... Args>
void RegisterEvent(LuaState& state, const std::string& name,
                   std::vector<std::string> invokeNames = {}) {
  using H = UiEventHandle<Owner, Args...>;
  // Each pairing of owner and arguments is a separate handle type and needs one call of this
  // function under its own script name. The handle only leads to the event: the methods below call
  // Get each time and act on the owner's listeners. The names in invokeNames label the arguments
  // of Invoke, so there should be one for each type in Args, and none for an event without
  // arguments.
  state.Engine()
      .ValueClass<H>(name)
      .Description("Listeners called in the order they were added; errors are reported.")
      .Method("AddListener",
              [](const H& event, const LuaFunction& call) {
                // Refusing nil here raises the error in the script that made the mistake, at the
                // line that adds the listener, instead of later when the control fires.
                if (call.IsNil()) throw std::invalid_argument("AddListener needs a function");
                // The delegate wraps the Lua function as a C++ callable with the event's own
                // signature. LuaErrors::Report is handed over as its error handler, which is what
                // keeps one failing listener from stopping those after it.
                event.Get().AddListener(LuaDelegate<void(Args...)>(call, LuaErrors::Report));
              },
              {"call"})
      .Method("RemoveAllListeners", [](const H& event) { event.Get().RemoveAllListeners(); })
      .Method(
          "Invoke", [](const H& event, Args... args) { event.Get().Invoke(args...); },
          std::move(invokeNames));
}

// A field scripts read but do not set.
template <typename T, typename M>
auto ReadOnly(M T::*field) {
  // The member pointer is captured by value, so the getter stays valid after this function
  // returns. It gives back a reference into the object, not a copy, so that object has to outlive
  // the use of the result. Passed to Property without a setter, it leaves scripts no way to assign
  // the field.
  return [field](const T& object) -> const M& { return object.*field; };
}

}  // namespace

// The order matters where one entry names another's class as its base: Graphic precedes Image,
// RawImage and Text, Selectable precedes Button, and LayoutGroup precedes the row, column and grid
// groups. The plain value types that controls hand out come first, and RaycastResult stands before
// PointerEventData, which has fields of that type. Put a new class after its base.
RegistrationList BindEngineUI::List() {
  return RegistrationList({
      &BindEngineUI::RegisterRectOffset,
      &BindEngineUI::RegisterColorBlock,
      &BindEngineUI::RegisterSpriteState,
      &BindEngineUI::RegisterCanvas,
      &BindEngineUI::RegisterCanvasScaler,
      &BindEngineUI::RegisterCanvasGroup,
      &BindEngineUI::RegisterGraphic,
      &BindEngineUI::RegisterImage,
      &BindEngineUI::RegisterRawImage,
      &BindEngineUI::RegisterFont,
      &BindEngineUI::RegisterText,
      &BindEngineUI::RegisterSelectable,
      &BindEngineUI::RegisterButton,
      &BindEngineUI::RegisterLayoutGroup,
      &BindEngineUI::RegisterHorizontalOrVerticalLayoutGroup,
      &BindEngineUI::RegisterHorizontalLayoutGroup,
      &BindEngineUI::RegisterVerticalLayoutGroup,
      &BindEngineUI::RegisterGridLayoutGroup,
      &BindEngineUI::RegisterLayoutElement,
      &BindEngineUI::RegisterContentSizeFitter,
      &BindEngineUI::RegisterLayoutRebuilder,
      &BindEngineUI::RegisterLayoutUtility,
      &BindEngineUI::RegisterScrollRect,
      &BindEngineUI::RegisterRectMask2D,
      &BindEngineUI::RegisterMask,
      &BindEngineUI::RegisterRaycastResult,
      &BindEngineUI::RegisterPointerEventData,
      &BindEngineUI::RegisterGraphicRaycaster,
      &BindEngineUI::RegisterEventSystem,
  });
}

// The four sides can be written one by one, while horizontal and vertical are worked out by the
// engine type and have no setter.
void BindEngineUI::RegisterRectOffset(LuaState& state) {
  using R = engine::RectOffset;
  state.Engine()
      .ValueClass<R>("RectOffset")
      .Constructor<>()
      .Constructor(
          [](int left, int right, int top, int bottom) {
            // Filled by position, so the engine type has to take its values in the same left,
            // right, top, bottom order as the argument names given to scripts below.
            return R{left, right, top, bottom};
          },
          {"left", "right", "top", "bottom"})
      .Field("left", &R::left)
      .Field("right", &R::right)
      .Field("top", &R::top)
      .Field("bottom", &R::bottom)
      .Property("horizontal", &R::Horizontal)
      .Property("vertical", &R::Vertical);
}

// The constant defaultColorBlock and the constructor without arguments both start from an empty
// initialiser, so they agree, and both follow whatever defaults the engine type gives its fields.
void BindEngineUI::RegisterColorBlock(LuaState& state) {
  using C = engine::ColorBlock;
  state.Engine()
      .ValueClass<C>("ColorBlock")
      .Description("A control's tints by state, times the multiplier, faded in over seconds.")
      .Constructor<>()
      .Field("normalColor", &C::normalColor)
      .Field("highlightedColor", &C::highlightedColor)
      .Field("pressedColor", &C::pressedColor)
      .Field("disabledColor", &C::disabledColor)
      .Field("colorMultiplier", &C::colorMultiplier)
      .Field("fadeDuration", &C::fadeDuration)
      .Constant("defaultColorBlock", C{});
}

// There are three sprites for the four selection states registered with Selectable. Normal has no
// field, since the image's own sprite serves for it.
void BindEngineUI::RegisterSpriteState(LuaState& state) {
  using S = engine::SpriteState;
  state.Engine()
      .ValueClass<S>("SpriteState")
      .Description("The sprites a control swaps to by state; nil keeps the image's own.")
      .Constructor<>()
      .Field("highlightedSprite", &S::highlightedSprite)
      .Field("pressedSprite", &S::pressedSprite)
      .Field("disabledSprite", &S::disabledSprite);
}

// Besides the canvas itself, this entry makes the UI component classes known by name, in one call
// for them all. The audio entries, by contrast, each register their own class. Dropping or moving
// this entry therefore affects more than canvases.
void BindEngineUI::RegisterCanvas(LuaState& state) {
  using C = engine::Canvas;
  using M = engine::RenderMode;
  // Scripts add UI components by class name.
  engine::UiComponents::Register();
  state.Engine().Enum<M>("RenderMode", {{"ScreenSpaceOverlay", M::ScreenSpaceOverlay},
                                        {"ScreenSpaceCamera", M::ScreenSpaceCamera},
                                        {"WorldSpace", M::WorldSpace}});
  // The canvas's scaleFactor, isRootCanvas and rootCanvas are for reading only. A script that
  // wants another scale sets it on the CanvasScaler.
  state.Engine()
      .Class<C, engine::Behaviour>("Canvas")
      .Description("The root of a tree of UI graphics, drawn over the cameras by sorting order.")
      .Property("renderMode", &C::GetRenderMode, &C::SetRenderMode)
      .Property("worldCamera", &C::WorldCamera, &C::SetWorldCamera)
      .Property("planeDistance", &C::PlaneDistance, &C::SetPlaneDistance)
      .Property("sortingOrder", &C::SortingOrder, &C::SetSortingOrder)
      .Property("scaleFactor", &C::ScaleFactor)
      .Property("isRootCanvas", &C::IsRootCanvas)
      .Property("rootCanvas", &C::RootCanvas)
      .StaticMethod("ForceUpdateCanvases", &C::ForceUpdateCanvases);
}

// The property scaleFactor here is the scaler's constant factor, which scripts may set. It is not
// the canvas property of the same name, which has only a getter.
void BindEngineUI::RegisterCanvasScaler(LuaState& state) {
  using S = engine::CanvasScaler;
  using Scale = S::ScaleMode;
  using Match = S::ScreenMatchMode;
  state.Engine()
      .Class<S, engine::Behaviour>("CanvasScaler")
      .Property("uiScaleMode", &S::UiScaleMode, &S::SetUiScaleMode)
      .Property("referenceResolution", &S::ReferenceResolution, &S::SetReferenceResolution)
      .Property("screenMatchMode", &S::GetScreenMatchMode, &S::SetScreenMatchMode)
      .Property("matchWidthOrHeight", &S::MatchWidthOrHeight, &S::SetMatchWidthOrHeight)
      .Property("scaleFactor", &S::ConstantScaleFactor, &S::SetConstantScaleFactor);
  // The dotted name ties the enum to the class registered just above. Throughout this code a
  // dotted name is registered after the class that stands before its dot, and new ones should keep
  // to that.
  state.Engine().Enum<Scale>("CanvasScaler.ScaleMode",
                             {{"ConstantPixelSize", Scale::ConstantPixelSize},
                              {"ScaleWithScreenSize", Scale::ScaleWithScreenSize}});
  state.Engine().Enum<Match>("CanvasScaler.ScreenMatchMode",
                             {{"MatchWidthOrHeight", Match::MatchWidthOrHeight},
                              {"Expand", Match::Expand},
                              {"Shrink", Match::Shrink}});
}

// The base is Component itself, where the other components registered here name Behaviour or a
// class built on it. Scripts therefore find none of Behaviour's members on a canvas group.
void BindEngineUI::RegisterCanvasGroup(LuaState& state) {
  using G = engine::CanvasGroup;
  state.Engine()
      .Class<G, engine::Component>("CanvasGroup")
      .Property("alpha", &G::Alpha, &G::SetAlpha)
      .Property("interactable", &G::Interactable, &G::SetInteractable)
      .Property("blocksRaycasts", &G::BlocksRaycasts, &G::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &G::IgnoreParentGroups, &G::SetIgnoreParentGroups);
}

// What is registered here is shared by Image, RawImage and Text, which name Graphic as their base
// and do not repeat these members. The texture, rect transform, canvas and depth can be read but
// not assigned.
void BindEngineUI::RegisterGraphic(LuaState& state) {
  using G = Graphic;
  state.Engine()
      .Class<G, engine::Behaviour>("Graphic")
      .Property("color", &G::GetColor, &G::SetColor)
      .Property("raycastTarget", &G::RaycastTarget, &G::SetRaycastTarget)
      .Property("mainTexture", &G::MainTexture)
      .Property("rectTransform", &G::GetRectTransform)
      .Property("canvas", &G::GetCanvas)
      .Property("depth", &G::Depth)
      .Method("SetVerticesDirty", &G::SetVerticesDirty)
      .Method("Raycast", &G::Raycast, {"screenPoint"});
}

void BindEngineUI::RegisterImage(LuaState& state) {
  using I = engine::Image;
  using T = I::Type;
  using F = I::FillMethod;
  // Most properties are a getter and setter pair on the engine class. The two preferred sizes are
  // results and have only a getter. SetNativeSize is the helper defined above, not an engine
  // method, and it does nothing for an image without a sprite.
  state.Engine()
      .Class<I, Graphic>("Image")
      .Description("A sprite in a rect: simple, sliced, tiled or filled; its colour without one.")
      .Property("sprite", &I::GetSprite, &I::SetSprite)
      .Property("type", &I::GetType, &I::SetType)
      .Property("fillMethod", &I::GetFillMethod, &I::SetFillMethod)
      .Property("fillOrigin", &I::FillOrigin, &I::SetFillOrigin)
      .Property("fillAmount", &I::FillAmount, &I::SetFillAmount)
      .Property("fillClockwise", &I::FillClockwise, &I::SetFillClockwise)
      .Property("fillCenter", &I::FillCenter, &I::SetFillCenter)
      .Property("preserveAspect", &I::PreserveAspect, &I::SetPreserveAspect)
      .Property("preferredWidth", &I::PreferredWidth)
      .Property("preferredHeight", &I::PreferredHeight)
      .Method("SetNativeSize", &SetNativeSize);
  state.Engine().Enum<T>(
      "Image.Type",
      {{"Simple", T::Simple}, {"Sliced", T::Sliced}, {"Tiled", T::Tiled}, {"Filled", T::Filled}});
  // Each fill method has a matching origin enum below: Horizontal and Vertical go with
  // OriginHorizontal and OriginVertical, and the three radial ones with the enum that bears the
  // same angle.
  state.Engine().Enum<F>("Image.FillMethod", {{"Horizontal", F::Horizontal},
                                              {"Vertical", F::Vertical},
                                              {"Radial90", F::Radial90},
                                              {"Radial180", F::Radial180},
                                              {"Radial360", F::Radial360}});
  // An origin only makes sense together with the fill method in force. The number 1 stands for
  // Right here, Top in OriginVertical, TopLeft in Origin90 and Left in both Origin180 and
  // Origin360, so a script that changes fillMethod should set fillOrigin again.
  state.Engine().Enum<OriginHorizontal>(
      "Image.OriginHorizontal",
      {{"Left", OriginHorizontal::Left}, {"Right", OriginHorizontal::Right}});
  state.Engine().Enum<OriginVertical>(
      "Image.OriginVertical", {{"Bottom", OriginVertical::Bottom}, {"Top", OriginVertical::Top}});
  state.Engine().Enum<Origin90>("Image.Origin90", {{"BottomLeft", Origin90::BottomLeft},
                                                   {"TopLeft", Origin90::TopLeft},
                                                   {"TopRight", Origin90::TopRight},
                                                   {"BottomRight", Origin90::BottomRight}});
  state.Engine().Enum<Origin180>("Image.Origin180", {{"Bottom", Origin180::Bottom},
                                                     {"Left", Origin180::Left},
                                                     {"Top", Origin180::Top},
                                                     {"Right", Origin180::Right}});
  state.Engine().Enum<Origin360>("Image.Origin360", {{"Bottom", Origin360::Bottom},
                                                     {"Left", Origin360::Left},
                                                     {"Top", Origin360::Top},
                                                     {"Right", Origin360::Right}});
}

// Takes a texture directly where Image takes a sprite, and so has none of Image's type, fill or
// native size members. Colour and raycast settings come from Graphic.
void BindEngineUI::RegisterRawImage(LuaState& state) {
  using R = engine::RawImage;
  state.Engine()
      .Class<R, Graphic>("RawImage")
      .Property("texture", &R::GetTexture, &R::SetTexture)
      .Property("uvRect", &R::UvRect, &R::SetUvRect);
}

// A font is an Object, not a component, so it is not added to scene objects. No constructor is
// given to scripts; Default is the static way to get one. The line height is a method because it
// depends on the pixel size asked for.
void BindEngineUI::RegisterFont(LuaState& state) {
  using F = engine::Font;
  state.Engine()
      .Class<F, engine::Object>("Font")
      .Description("A chain of font faces, each glyph from the first that has it.")
      .Property("hasFaces", &F::HasFaces)
      .Method("GetLineHeight", &F::LineHeight, {"pixelSize"})
      .StaticMethod("Default", &F::Default);
}

void BindEngineUI::RegisterText(LuaState& state) {
  using T = engine::Text;
  using A = engine::TextAnchor;
  using H = T::HorizontalWrap;
  using V = T::VerticalWrap;
  // The properties at the end, from cachedFontSize on, are outcomes of the engine's text layout
  // and have no setter. The settings before them can all be both read and written.
  state.Engine()
      .Class<T, Graphic>("Text")
      .Description("A text in a rect from its font (the default one unless set); rich-text tags.")
      .Property("text", &T::GetText, &T::SetText)
      .Property("font", &T::GetFont, &T::SetFont)
      .Property("fontSize", &T::FontSize, &T::SetFontSize)
      .Property("lineSpacing", &T::LineSpacing, &T::SetLineSpacing)
      .Property("alignment", &T::Alignment, &T::SetAlignment)
      .Property("horizontalOverflow", &T::HorizontalOverflow, &T::SetHorizontalOverflow)
      .Property("verticalOverflow", &T::VerticalOverflow, &T::SetVerticalOverflow)
      .Property("supportRichText", &T::SupportRichText, &T::SetSupportRichText)
      .Property("resizeTextForBestFit", &T::ResizeTextForBestFit, &T::SetResizeTextForBestFit)
      .Property("resizeTextMinSize", &T::ResizeTextMinSize, &T::SetResizeTextMinSize)
      .Property("resizeTextMaxSize", &T::ResizeTextMaxSize, &T::SetResizeTextMaxSize)
      .Property("cachedFontSize", &T::CachedFontSize)
      .Property("lineCount", &T::LineCount)
      .Property("preferredWidth", &T::PreferredWidth)
      .Property("preferredHeight", &T::PreferredHeight);
  state.Engine().Enum<A>("TextAnchor", {{"UpperLeft", A::UpperLeft},
                                        {"UpperCenter", A::UpperCenter},
                                        {"UpperRight", A::UpperRight},
                                        {"MiddleLeft", A::MiddleLeft},
                                        {"MiddleCenter", A::MiddleCenter},
                                        {"MiddleRight", A::MiddleRight},
                                        {"LowerLeft", A::LowerLeft},
                                        {"LowerCenter", A::LowerCenter},
                                        {"LowerRight", A::LowerRight}});
  // In C++ the two wrap enums are nested in Text, but scripts see them at the top level under the
  // names given here. Both have an Overflow, and these are values of different types: one is meant
  // for horizontalOverflow, the other for verticalOverflow.
  state.Engine().Enum<H>("HorizontalWrapMode", {{"Wrap", H::Wrap}, {"Overflow", H::Overflow}});
  state.Engine().Enum<V>("VerticalWrapMode",
                         {{"Truncate", V::Truncate}, {"Overflow", V::Overflow}});
}

void BindEngineUI::RegisterSelectable(LuaState& state) {
  using S = engine::Selectable;
  using T = S::Transition;
  using Shown = S::SelectionState;
  // The property interactable and the method IsInteractable go to different engine functions, so
  // neither should be replaced by the other. The selection state can be read but not set.
  state.Engine()
      .Class<S, engine::Behaviour>("Selectable")
      .Description("A control that shows its state on its target graphic, by tint or sprite.")
      .Property("interactable", &S::Interactable, &S::SetInteractable)
      .Property("transition", &S::GetTransition, &S::SetTransition)
      .Property("colors", &S::Colors, &S::SetColors)
      .Property("spriteState", &S::GetSpriteState, &S::SetSpriteState)
      .Property("targetGraphic", &S::TargetGraphic, &S::SetTargetGraphic)
      .Property("currentSelectionState", &S::CurrentSelectionState)
      .Method("IsInteractable", &S::IsInteractable);
  // ColorTint goes with the colors property and SpriteSwap with spriteState. With None, neither
  // way of showing the state is chosen.
  state.Engine().Enum<T>(
      "Selectable.Transition",
      {{"None", T::None}, {"ColorTint", T::ColorTint}, {"SpriteSwap", T::SpriteSwap}});
  state.Engine().Enum<Shown>("Selectable.SelectionState", {{"Normal", Shown::Normal},
                                                           {"Highlighted", Shown::Highlighted},
                                                           {"Pressed", Shown::Pressed},
                                                           {"Disabled", Shown::Disabled}});
}

// Each read of onClick makes a new handle from the button's address and the function that reaches
// its event. The listeners belong to the button, so those added through one handle are there when
// onClick is read again.
void BindEngineUI::RegisterButton(LuaState& state) {
  using Click = UiEventHandle<Button>;
  state.Engine()
      .Class<Button, engine::Selectable>("Button")
      .Description("Calls its onClick listeners when clicked or submitted while interactable.")
      .Property("onClick", [](Button& button) { return Click(&button, &Button::OnClick); });
  // Registers the handle type that the onClick getter returns; the two must name the same owner
  // and arguments, or scripts would receive a value whose class they do not know. There are no
  // arguments, so listeners are called with none.
  RegisterEvent<Button>(state, "Button.ButtonClickedEvent");
}

// The common base of the row, column and grid groups. Scripts set the padding and the alignment,
// while the six sizes are what the group reports to the layout around it and have only getters. To
// fix such sizes by hand, scripts use a LayoutElement.
void BindEngineUI::RegisterLayoutGroup(LuaState& state) {
  using L = engine::LayoutGroup;
  state.Engine()
      .Class<L, engine::Behaviour>("LayoutGroup")
      .Property("padding", &L::Padding, &L::SetPadding)
      .Property("childAlignment", &L::ChildAlignment, &L::SetChildAlignment)
      .Property("minWidth", &L::MinWidth)
      .Property("preferredWidth", &L::PreferredWidth)
      .Property("flexibleWidth", &L::FlexibleWidth)
      .Property("minHeight", &L::MinHeight)
      .Property("preferredHeight", &L::PreferredHeight)
      .Property("flexibleHeight", &L::FlexibleHeight);
}

// Holds what rows and columns share, so that the two classes after it need no members of their
// own. It stands between them and LayoutGroup and has to be registered in that place.
void BindEngineUI::RegisterHorizontalOrVerticalLayoutGroup(LuaState& state) {
  using L = engine::HorizontalOrVerticalLayoutGroup;
  state.Engine()
      .Class<L, engine::LayoutGroup>("HorizontalOrVerticalLayoutGroup")
      .Property("spacing", &L::Spacing, &L::SetSpacing)
      .Property("childControlWidth", &L::ChildControlWidth, &L::SetChildControlWidth)
      .Property("childControlHeight", &L::ChildControlHeight, &L::SetChildControlHeight)
      .Property("childForceExpandWidth", &L::ChildForceExpandWidth, &L::SetChildForceExpandWidth)
      .Property("childForceExpandHeight", &L::ChildForceExpandHeight,
                &L::SetChildForceExpandHeight);
}

void BindEngineUI::RegisterHorizontalLayoutGroup(LuaState& state) {
  // Adds only a name and a description. Spacing and the child flags are inherited from the class
  // above, padding and alignment from LayoutGroup.
  state.Engine()
      .Class<engine::HorizontalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup>(
          "HorizontalLayoutGroup")
      .Description("Lays its children out in a row, left to right.");
}

void BindEngineUI::RegisterVerticalLayoutGroup(LuaState& state) {
  // Has the same members as the row group, all inherited; only the direction differs, and that
  // lies in the engine class.
  state.Engine()
      .Class<engine::VerticalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup>(
          "VerticalLayoutGroup")
      .Description("Lays its children out in a column, top to bottom.");
}

// Built directly on LayoutGroup, so it lacks the flags for controlling and expanding children that
// rows and columns have. Its spacing is a property of its own, bound to the grid's functions and
// not to theirs.
void BindEngineUI::RegisterGridLayoutGroup(LuaState& state) {
  using G = engine::GridLayoutGroup;
  using A = G::Axis;
  using C = G::Constraint;
  state.Engine()
      .Class<G, engine::LayoutGroup>("GridLayoutGroup")
      .Property("cellSize", &G::CellSize, &G::SetCellSize)
      .Property("spacing", &G::Spacing, &G::SetSpacing)
      .Property("startAxis", &G::StartAxis, &G::SetStartAxis)
      .Property("constraint", &G::GetConstraint, &G::SetConstraint)
      .Property("constraintCount", &G::ConstraintCount, &G::SetConstraintCount);
  state.Engine().Enum<A>("GridLayoutGroup.Axis",
                         {{"Horizontal", A::Horizontal}, {"Vertical", A::Vertical}});
  state.Engine().Enum<C>("GridLayoutGroup.Constraint", {{"Flexible", C::Flexible},
                                                        {"FixedColumnCount", C::FixedColumnCount},
                                                        {"FixedRowCount", C::FixedRowCount}});
}

void BindEngineUI::RegisterLayoutElement(LuaState& state) {
  using E = engine::LayoutElement;
  // The same six sizes that are read-only on LayoutGroup can be written here. Zero is not
  // negative, so a minWidth of 0 counts as a size set by hand, while -1 leaves the width to the
  // graphics.
  state.Engine()
      .Class<E, engine::Behaviour>("LayoutElement")
      .Description("Layout sizes set by hand; a negative one leaves it to the graphics.")
      .Property("ignoreLayout", &E::IgnoreLayout, &E::SetIgnoreLayout)
      .Property("minWidth", &E::MinWidth, &E::SetMinWidth)
      .Property("minHeight", &E::MinHeight, &E::SetMinHeight)
      .Property("preferredWidth", &E::PreferredWidth, &E::SetPreferredWidth)
      .Property("preferredHeight", &E::PreferredHeight, &E::SetPreferredHeight)
      .Property("flexibleWidth", &E::FlexibleWidth, &E::SetFlexibleWidth)
      .Property("flexibleHeight", &E::FlexibleHeight, &E::SetFlexibleHeight)
      .Property("layoutPriority", &E::LayoutPriority, &E::SetLayoutPriority);
}

// The two axes are fitted independently, each with its own mode from the enum below, so a text can
// keep its width and still grow in height.
void BindEngineUI::RegisterContentSizeFitter(LuaState& state) {
  using C = engine::ContentSizeFitter;
  using F = C::FitMode;
  state.Engine()
      .Class<C, engine::Behaviour>("ContentSizeFitter")
      .Property("horizontalFit", &C::HorizontalFit, &C::SetHorizontalFit)
      .Property("verticalFit", &C::VerticalFit, &C::SetVerticalFit);
  state.Engine().Enum<F>("ContentSizeFitter.FitMode", {{"Unconstrained", F::Unconstrained},
                                                       {"MinSize", F::MinSize},
                                                       {"PreferredSize", F::PreferredSize}});
}

void BindEngineUI::RegisterLayoutRebuilder(LuaState& state) {
  using L = engine::LayoutRebuilder;
  // A static class has functions only and nothing to construct. Both functions are given the rect
  // to work on as their argument.
  state.Engine()
      .StaticClass("LayoutRebuilder")
      .StaticMethod("MarkLayoutForRebuild", &L::MarkLayoutForRebuild, {"rect"})
      .StaticMethod("ForceRebuildLayoutImmediate", &L::ForceRebuildLayoutImmediate, {"layoutRoot"});
}

// There is one function for each kind of size, and the axis is an argument, where LayoutGroup and
// LayoutElement have separate width and height properties.
void BindEngineUI::RegisterLayoutUtility(LuaState& state) {
  using L = engine::LayoutUtility;
  state.Engine()
      .StaticClass("LayoutUtility")
      .StaticMethod("GetMinSize", &L::GetMinSize, {"rect", "axis"})
      .StaticMethod("GetPreferredSize", &L::GetPreferredSize, {"rect", "axis"})
      .StaticMethod("GetFlexibleSize", &L::GetFlexibleSize, {"rect", "axis"});
}

// Works like Button for its event: onValueChanged makes a handle on each read and the listeners
// stay with the scroll rect. Here the handle type also carries a Vector2, which each listener
// receives as its argument.
void BindEngineUI::RegisterScrollRect(LuaState& state) {
  using S = ScrollRect;
  using M = S::MovementType;
  using Changed = UiEventHandle<S, Vector2>;
  // The scroll position can be set as a whole through normalizedPosition or one axis at a time
  // through the two longer names. The three have separate engine functions.
  state.Engine()
      .Class<S, engine::Behaviour>("ScrollRect")
      .Property("content", &S::Content, &S::SetContent)
      .Property("viewport", &S::Viewport, &S::SetViewport)
      .Property("horizontal", &S::Horizontal, &S::SetHorizontal)
      .Property("vertical", &S::Vertical, &S::SetVertical)
      .Property("movementType", &S::GetMovementType, &S::SetMovementType)
      .Property("elasticity", &S::Elasticity, &S::SetElasticity)
      .Property("inertia", &S::Inertia, &S::SetInertia)
      .Property("decelerationRate", &S::DecelerationRate, &S::SetDecelerationRate)
      .Property("scrollSensitivity", &S::ScrollSensitivity, &S::SetScrollSensitivity)
      .Property("velocity", &S::Velocity, &S::SetVelocity)
      .Property("normalizedPosition", &S::NormalizedPosition, &S::SetNormalizedPosition)
      .Property("horizontalNormalizedPosition", &S::HorizontalNormalizedPosition,
                &S::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &S::VerticalNormalizedPosition,
                &S::SetVerticalNormalizedPosition)
      .Property("onValueChanged", [](S& scroll) { return Changed(&scroll, &S::OnValueChanged); })
      .Method("StopMovement", &S::StopMovement);
  state.Engine().Enum<M>(
      "ScrollRect.MovementType",
      {{"Unrestricted", M::Unrestricted}, {"Elastic", M::Elastic}, {"Clamped", M::Clamped}});
  // The owner and the Vector2 have to match the Changed alias above. The single name in the list
  // labels the one argument of Invoke.
  RegisterEvent<S, Vector2>(state, "ScrollRect.ScrollRectEvent", {"normalizedPosition"});
}

// Has no members to set: adding the component is all a script does to clip what lies below it.
void BindEngineUI::RegisterRectMask2D(LuaState& state) {
  state.Engine()
      .Class<engine::RectMask2D, engine::Behaviour>("RectMask2D")
      .Description("Clips everything below it to its rect, for drawing and for hits.");
}

void BindEngineUI::RegisterMask(LuaState& state) {
  using M = engine::Mask;
  state.Engine().Class<M, engine::Behaviour>("Mask").Property(
      "showMaskGraphic", &M::ShowMaskGraphic, &M::SetShowMaskGraphic);
}

// All members are getters, so scripts cannot alter a result. The graphic alone goes through
// LiveGraphic, being a bare pointer that could outlast what it points at. If the graphic was
// removed but its object remains, gameObject still reads as that object while graphic reads as
// nil.
void BindEngineUI::RegisterRaycastResult(LuaState& state) {
  using R = RaycastResult;
  state.Engine()
      .ValueClass<R>("RaycastResult")
      .Description("One graphic under a screen point; graphic is nil once it is gone.")
      .Property("gameObject", ReadOnly(&R::gameObject))
      .Property("graphic", &LiveGraphic)
      .Property("sortingOrder", ReadOnly(&R::sortingOrder))
      .Property("depth", ReadOnly(&R::depth))
      .Property("overlay", ReadOnly(&R::overlay))
      .Property("screenPosition", ReadOnly(&R::screenPosition))
      .Property("isValid", &R::IsValid);
}

void BindEngineUI::RegisterPointerEventData(LuaState& state) {
  using P = PointerEventData;
  // Both constructors give the same blank data, because the event system passed to the second is
  // accepted but not used. The fields can be set, which lets a script make its own data, fill in a
  // position and pass it to EventSystem's RaycastAll. The list of hovered objects can only be
  // read.
  state.Engine()
      .ValueClass<P>("PointerEventData")
      .Description(
          "What a pointer is doing, as a copy: positions in screen pixels from the lower left; "
          "objects destroyed meanwhile read as destroyed.")
      .Constructor<>()
      .Constructor([](EventSystem*) { return P{}; }, {"eventSystem"})
      .Field("pointerId", &P::pointerId)
      .Field("position", &P::position)
      .Field("delta", &P::delta)
      .Field("pressPosition", &P::pressPosition)
      .Field("scrollDelta", &P::scrollDelta)
      .Field("clickCount", &P::clickCount)
      .Field("clickTime", &P::clickTime)
      .Field("dragging", &P::dragging)
      .Field("eligibleForClick", &P::eligibleForClick)
      .Field("used", &P::used)
      .Field("pointerEnter", &P::pointerEnter)
      .Field("pointerPress", &P::pointerPress)
      .Field("rawPointerPress", &P::rawPointerPress)
      .Field("lastPress", &P::lastPress)
      .Field("pointerDrag", &P::pointerDrag)
      .Field("pointerCurrentRaycast", &P::pointerCurrentRaycast)
      .Field("pointerPressRaycast", &P::pointerPressRaycast)
      .Property("hovered", ReadOnly(&P::hovered))
      .Method("IsPointerMoving", &P::IsPointerMoving);
}

void BindEngineUI::RegisterGraphicRaycaster(LuaState& state) {
  using G = engine::GraphicRaycaster;
  state.Engine()
      .Class<G, engine::Behaviour>("GraphicRaycaster")
      .Description("Finds the graphics of its canvas under a screen point.")
      .Method("Raycast",
              [](const G& raycaster, Vector2 screenPoint) {
                // The same order as in the RaycastAll helper: bring the layout up to date, then
                // test the point. This method calls the raycaster itself and so does not get that
                // step from the helper.
                engine::Canvas::ForceUpdateCanvases();
                std::vector<RaycastResult> results;
                // Asks this one raycaster, whereas RaycastAll on the event system goes through the
                // engine's static search and is not tied to a single raycaster.
                raycaster.Raycast(screenPoint, results);
                return results;
              },
              {"screenPoint"});
}

void BindEngineUI::RegisterEventSystem(LuaState& state) {
  using E = EventSystem;
  // Two methods are registered twice under one name and told apart by their arguments.
  // IsPointerOverGameObject without arguments needs its own lambda because a pointer to a member
  // function does not carry default arguments. RaycastAll takes either pointer data or a bare
  // screen point. The selected object has only a getter as a property and is changed through
  // SetSelectedGameObject.
  state.Engine()
      .Class<E, engine::Behaviour>("EventSystem")
      .Description("Turns pointers into UI events once a frame; the last one enabled is current.")
      .StaticProperty("current", &E::Current)
      .Property("pixelDragThreshold", &E::PixelDragThreshold, &E::SetPixelDragThreshold)
      .Property("currentSelectedGameObject", &E::CurrentSelectedGameObject)
      .Method("SetSelectedGameObject", &E::SetSelectedGameObject, {"selected"})
      .Method("IsPointerOverGameObject",
              [](const E& system) { return system.IsPointerOverGameObject(); })
      .Method("IsPointerOverGameObject", &E::IsPointerOverGameObject, {"pointerId"})
      .Method("PointerData",
              [](const E& system, int pointerId) -> std::optional<PointerEventData> {
                // The engine answers with a pointer to its own data, or null when it has none for
                // this pointer id.
                const PointerEventData* data = system.PointerData(pointerId);
                // The empty optional stands for no data, so a script should check the result
                // before reading fields from it.
                if (data == nullptr) return std::nullopt;
                // Copied so that the script never holds a pointer into the event system. What it
                // gets is a snapshot: it does not follow the pointer in later frames, and setting
                // a field on it does not move the real pointer.
                return *data;
              },
              {"pointerId"})
      .Method("RaycastAll",
              [](const E&, const PointerEventData& eventData) {
                // Only the position is used; the other fields of the data have no effect on what
                // is found. The event system is left unnamed for the same reason: the result does
                // not depend on which one the method is called on.
                return RaycastAll(eventData.position);
              },
              {"eventData"})
      .Method("RaycastAll", [](const E&, Vector2 screenPoint) { return RaycastAll(screenPoint); },
              {"screenPoint"});
}

}  // namespace luabind
