/*
 * Makes engine types usable from Lua. List names the registration functions, and each of them
 * chains calls on state.Engine() that give a type's script name, its members and the names of
 * their parameters. Plain data such as vectors and colours goes in as a ValueClass with operators
 * and constants, scene types as a Class that names its base, and services such as Time as a
 * StaticClass. The quoted names are what scripts write, so changing one breaks the scripts that
 * use it, while the C++ member behind it can be renamed freely.
 */
#include "luabind/BindEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Object.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StoredSettings.h"
#include "luabind/LuaState.h"

namespace luabind {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Channel by channel, alpha included, and without clamping: opaque red plus opaque green gives (1,
// 1, 0, 2). Together with the difference and the scaling below, this is also what lets the Lerp
// template work on colours.
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
// Alpha is scaled as well: opaque white times 0.5 is half transparent grey, (0.5, 0.5, 0.5, 0.5).
Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The two overloads let Normalized pick the right length for its vector type.
float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Scales by the reciprocal of the length: (3, 4) has length 5 and becomes (0.6, 0.8). A vector of
// length 1e-5 or less yields a default-constructed one instead, which keeps a zero length out of
// the division.
template <typename V>
V Normalized(V v) {
  float length = Length(v);
  return length > 1e-5f ? v * (1 / length) : V{};
}

// Works for each type that has sum, difference and scaling by a float; here that is both vectors
// and Color. t is held to the range 0 to 1, so the result never runs past either end: from (0, 0)
// to (10, 0), t = 0.25 gives (2.5, 0) and t = 3 gives (10, 0).
template <typename V>
V Lerp(V a, V b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

// Components as scripts name them: by the type name they were registered
// under with the engine's component registry.
engine::Component* ComponentNamed(const engine::SceneObject& object, const std::string& typeName) {
  // Shared by GetComponent on Component and on SceneObject, so both look names up in the same way.
  return engine::ComponentRegistry::GetComponent(object, typeName);
}

}  // namespace

// A base class stands ahead of the classes that name it: Object before Component and SceneObject,
// Component before Behaviour and Transform, Behaviour before Camera, Transform before
// RectTransform. Keep to this when adding an entry; a registration function that is not listed
// here is not handed out.
RegistrationList BindEngine::List() {
  return RegistrationList({
      &BindEngine::RegisterVector2,
      &BindEngine::RegisterVector3,
      &BindEngine::RegisterQuaternion,
      &BindEngine::RegisterColor,
      &BindEngine::RegisterRect,
      &BindEngine::RegisterObject,
      &BindEngine::RegisterComponent,
      &BindEngine::RegisterBehaviour,
      &BindEngine::RegisterTransform,
      &BindEngine::RegisterRectTransform,
      &BindEngine::RegisterCamera,
      &BindEngine::RegisterSceneObject,
      &BindEngine::RegisterTime,
      &BindEngine::RegisterRandom,
      &BindEngine::RegisterStoredSettings,
      &BindEngine::RegisterScreen,
      &BindEngine::RegisterApplication,
      &BindEngine::RegisterConsole,
  });
}

// Multiplication is registered twice so that scripts can write both v * 2 and 2 * v. Division goes
// through the reciprocal: (4, 6) / 2 is computed as (4, 6) * 0.5 and gives (2, 3). magnitude and
// normalized have a getter only and are worked out anew from x and y.
void BindEngine::RegisterVector2(LuaState& state) {
  using V = engine::Vector2;
  state.Engine()
      .ValueClass<V>("Vector2")
      .Constructor<>()
      .Constructor<float, float>({"x", "y"})
      .Field("x", &V::x)
      .Field("y", &V::y)
      .Property("magnitude", [](const V& v) { return Length(v); })
      .Property("normalized", [](const V& v) { return Normalized(v); })
      .Constant("zero", V{0, 0})
      .Constant("one", V{1, 1})
      .Constant("up", V{0, 1})
      .Constant("right", V{1, 0})
      .StaticMethod("Distance", [](V a, V b) { return Length(a - b); }, {"a", "b"})
      .StaticMethod("Dot", [](V a, V b) { return a.x * b.x + a.y * b.y; }, {"a", "b"})
      .StaticMethod("Lerp", [](V a, V b, float t) { return Lerp(a, b, t); }, {"a", "b", "t"})
      .StaticMethod("Scale", [](V a, V b) { return engine::Scale(a, b); }, {"a", "b"})
      .Operator(Op::Add, [](const V& a, const V& b) { return a + b; })
      .Operator(Op::Sub, [](const V& a, const V& b) { return a - b; })
      .Operator(Op::Mul, [](const V& v, float s) { return v * s; })
      .Operator(Op::Mul, [](float s, const V& v) { return v * s; })
      .Operator(Op::Div, [](const V& v, float s) { return v * (1 / s); })
      .Operator(Op::Unm,
                [](const V& v) {
                  // Negated field by field, so (1, -2) becomes (-1, 2).
                  return V{-v.x, -v.y};
                })
      .ToString([](const V& v) { return engine::Formatter::Format("({0:F2}, {1:F2})", v.x, v.y); });
}

// sqrMagnitude is the dot product of the vector with itself and so avoids the square root: (1, 2,
// 2) gives 9, where magnitude gives 3. It is enough for comparing distances, as long as the limit
// is squared too. The direction constants make x point right, y up and z forward.
void BindEngine::RegisterVector3(LuaState& state) {
  using V = engine::Vector3;
  state.Engine()
      .ValueClass<V>("Vector3")
      .Constructor<>()
      .Constructor<float, float>({"x", "y"})
      .Constructor<float, float, float>({"x", "y", "z"})
      .Field("x", &V::x)
      .Field("y", &V::y)
      .Field("z", &V::z)
      .Property("magnitude", [](const V& v) { return Length(v); })
      .Property("sqrMagnitude", [](const V& v) { return Dot(v, v); })
      .Property("normalized", [](const V& v) { return Normalized(v); })
      .Constant("zero", V{0, 0, 0})
      .Constant("one", V{1, 1, 1})
      .Constant("up", V{0, 1, 0})
      .Constant("down", V{0, -1, 0})
      .Constant("left", V{-1, 0, 0})
      .Constant("right", V{1, 0, 0})
      .Constant("forward", V{0, 0, 1})
      .Constant("back", V{0, 0, -1})
      .StaticMethod("Distance", [](V a, V b) { return Length(a - b); }, {"a", "b"})
      .StaticMethod("Dot", [](V a, V b) { return Dot(a, b); }, {"a", "b"})
      .StaticMethod("Cross",
                    [](V a, V b) {
                      // The order of the arguments matters: right cross up gives (0, 0, 1), which
                      // is forward, while up cross right gives back.
                      return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
                    },
                    {"a", "b"})
      .StaticMethod("Lerp", [](V a, V b, float t) { return Lerp(a, b, t); }, {"a", "b", "t"})
      .StaticMethod("Scale", [](V a, V b) { return engine::Scale(a, b); }, {"a", "b"})
      .Operator(Op::Add, [](const V& a, const V& b) { return a + b; })
      .Operator(Op::Sub, [](const V& a, const V& b) { return a - b; })
      .Operator(Op::Mul, [](const V& v, float s) { return v * s; })
      .Operator(Op::Mul, [](float s, const V& v) { return v * s; })
      .Operator(Op::Div, [](const V& v, float s) { return v * (1 / s); })
      .Operator(Op::Unm, [](const V& v) { return -v; })
      .ToString([](const V& v) {
        return engine::Formatter::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
      });
}

// Euler takes three numbers or one vector, and both forms end in the same engine function. The two
// products differ in their right operand: another quaternion combines the rotations, a Vector3 is
// rotated. The quaternion has to stand on the left, as no form with the vector first is
// registered.
void BindEngine::RegisterQuaternion(LuaState& state) {
  using Q = engine::Quaternion;
  state.Engine()
      .ValueClass<Q>("Quaternion")
      .Constructor<>()
      .Constructor<float, float, float, float>({"x", "y", "z", "w"})
      .Field("x", &Q::x)
      .Field("y", &Q::y)
      .Field("z", &Q::z)
      .Field("w", &Q::w)
      .Property("eulerAngles", &Q::EulerAngles)
      .Method("Inverse", &Q::Inverse)
      .Constant("identity", Q::Identity())
      .StaticMethod("Euler", &Q::Euler, {"x", "y", "z"})
      .StaticMethod("Euler", [](engine::Vector3 e) { return Q::Euler(e.x, e.y, e.z); }, {"euler"})
      .StaticMethod("AngleAxis", &Q::AngleAxis, {"angle", "axis"})
      .Operator(Op::Mul, [](const Q& a, const Q& b) { return a * b; })
      .Operator(Op::Mul, [](const Q& q, const engine::Vector3& v) { return q * v; })
      .ToString([](const Q& q) {
        return engine::Formatter::Format("({0:F5}, {1:F5}, {2:F5}, {3:F5})", q.x, q.y, q.z, q.w);
      });
}

// Products come in three forms: colour by colour, which tints channel by channel, and colour by
// number with the number on either side. clear has zero in all four channels, not just in alpha,
// so Lerp from white to clear at 0.5 gives (0.5, 0.5, 0.5, 0.5) and darkens the colour while it
// fades.
void BindEngine::RegisterColor(LuaState& state) {
  using C = engine::Color;
  state.Engine()
      .ValueClass<C>("Color")
      .Constructor<>()
      .Constructor<float, float, float>({"r", "g", "b"})
      .Constructor<float, float, float, float>({"r", "g", "b", "a"})
      .Field("r", &C::r)
      .Field("g", &C::g)
      .Field("b", &C::b)
      .Field("a", &C::a)
      .Constant("white", C{1, 1, 1, 1})
      .Constant("black", C{0, 0, 0, 1})
      .Constant("gray", C{0.5f, 0.5f, 0.5f, 1})
      .Constant("red", C{1, 0, 0, 1})
      .Constant("green", C{0, 1, 0, 1})
      .Constant("blue", C{0, 0, 1, 1})
      .Constant("yellow", C{1, 0.92156863f, 0.015686275f, 1})
      .Constant("clear", C{0, 0, 0, 0})
      .StaticMethod("Lerp", [](C a, C b, float t) { return Lerp(a, b, t); }, {"a", "b", "t"})
      .Operator(Op::Add, [](const C& a, const C& b) { return a + b; })
      .Operator(Op::Sub, [](const C& a, const C& b) { return a - b; })
      .Operator(Op::Mul, [](const C& a, const C& b) { return a * b; })
      .Operator(Op::Mul, [](const C& c, float s) { return c * s; })
      .Operator(Op::Mul, [](float s, const C& c) { return c * s; })
      .ToString([](const C& c) {
        return engine::Formatter::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", c.r, c.g, c.b,
                                         c.a);
      });
}

// Only the corner and the size are stored; the other properties are derived from them and have no
// setter, so scripts move or resize a Rect through its four fields. Rect(10, 20, 100, 50) has xMax
// 110, yMax 70 and center (60, 45). Setting x moves the right edge along, because width stays as
// it is.
void BindEngine::RegisterRect(LuaState& state) {
  using R = engine::Rect;
  state.Engine()
      .ValueClass<R>("Rect")
      .Constructor<>()
      .Constructor<float, float, float, float>({"x", "y", "width", "height"})
      .Field("x", &R::x)
      .Field("y", &R::y)
      .Field("width", &R::width)
      .Field("height", &R::height)
      .Property("xMin", [](const R& r) { return r.x; })
      .Property("yMin", [](const R& r) { return r.y; })
      .Property("xMax", [](const R& r) { return r.x + r.width; })
      .Property("yMax", [](const R& r) { return r.y + r.height; })
      .Property("center",
                [](const R& r) {
                  return Vector2{r.x + r.width / 2, r.y + r.height / 2};
                })
      .Property("size",
                [](const R& r) {
                  return Vector2{r.width, r.height};
                })
      .Method("Contains",
              [](const R& r, Vector2 point) {
                // The lower edges belong to the rectangle and the upper ones do not, so a point on
                // the border between two adjoining rectangles is in just one of them. With x 10
                // and width 100, x = 10 is inside and x = 110 is outside. A zero or negative width
                // or height contains no point.
                return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y &&
                       point.y < r.y + r.height;
              },
              {"point"})
      .ToString([](const R& r) {
        return engine::Formatter::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", r.x,
                                         r.y, r.width, r.height);
      });
}

// The functions that take a Ref receive the handle and not the object behind it. IsDestroyed needs
// this, since it has to answer for an object that is already gone, where other members raise an
// error as the description says. Write new members that must accept destroyed objects in the same
// way.
void BindEngine::RegisterObject(LuaState& state) {
  using O = engine::Object;
  state.Engine()
      .Class<O>("Object")
      .Description(
          "An engine object. Once destroyed it is seen as such: IsNull(obj) and "
          "obj:IsDestroyed() give true, and any other use raises an error.")
      .Property("name", &O::Name, &O::SetName)
      .Method("GetInstanceID", &O::InstanceId)
      .Method("IsDestroyed", [](const engine::Ref<O>& object) { return !object; })
      .StaticMethod("Destroy", [](const engine::Ref<O>& object) { O::Destroy(object.Get()); },
                    {"obj"})
      .StaticMethod("Destroy",
                    [](const engine::Ref<O>& object, double delaySeconds) {
                      // The form with two arguments, where t is the delay in seconds; the one
                      // above leaves the delay out.
                      O::Destroy(object.Get(), delaySeconds);
                    },
                    {"obj", "t"})
      .StaticMethod("DestroyImmediate",
                    [](const engine::Ref<O>& object) { O::DestroyImmediate(object.Get()); },
                    {"obj"});
}

// Naming Object as the base is what ties components to the members registered there, such as name
// and IsDestroyed. sceneObject and transform have no setter, so a script cannot move a component
// to another object through them.
void BindEngine::RegisterComponent(LuaState& state) {
  using C = engine::Component;
  state.Engine()
      .Class<C, engine::Object>("Component")
      .Property("sceneObject", &C::GetSceneObject)
      .Property("transform", &C::GetTransform)
      .Method("GetComponent",
              [](const C& component, const std::string& typeName) {
                // Asks the owning object, so the answer is the same as that of GetComponent on
                // sceneObject. The pointer is dereferenced without a test: the component must
                // belong to a scene object.
                return ComponentNamed(*component.GetSceneObject(), typeName);
              },
              {"typeName"});
}

// Scripts can switch enabled, while isActiveAndEnabled can only be read.
void BindEngine::RegisterBehaviour(LuaState& state) {
  using B = engine::Behaviour;
  state.Engine()
      .Class<B, engine::Component>("Behaviour")
      .Property("enabled", &B::Enabled, &B::SetEnabled)
      .Property("isActiveAndEnabled", &B::IsActiveAndEnabled);
}

// Assigning parent and calling SetParent with one argument both pass true for worldPositionStays.
// A script that wants false has to use the form with two arguments. lossyScale, root and
// childCount have no setter; scale is changed through localScale, and the number of children
// through the children's own parent.
void BindEngine::RegisterTransform(LuaState& state) {
  using T = engine::Transform;
  state.Engine()
      .Class<T, engine::Component>("Transform")
      .Property("localPosition", &T::LocalPosition, &T::SetLocalPosition)
      .Property("localRotation", &T::LocalRotation, &T::SetLocalRotation)
      .Property("localEulerAngles", &T::LocalEulerAngles, &T::SetLocalEulerAngles)
      .Property("localScale", &T::LocalScale, &T::SetLocalScale)
      .Property("position", &T::Position, &T::SetPosition)
      .Property("rotation", &T::Rotation, &T::SetRotation)
      .Property("lossyScale", &T::LossyScale)
      .Property("parent", &T::Parent,
                [](T& transform, T* parent) { transform.SetParent(parent, true); })
      .Property("root", &T::Root)
      .Property("childCount", &T::ChildCount)
      .Method("SetParent", [](T& transform, T* parent) { transform.SetParent(parent, true); },
              {"parent"})
      .Method("SetParent", &T::SetParent, {"parent", "worldPositionStays"})
      .Method("GetChild", &T::GetChild, {"index"})
      .Method("Find", &T::Find, {"path"})
      .Method("IsChildOf", &T::IsChildOf, {"ancestor"})
      .Method("GetSiblingIndex", &T::SiblingIndex)
      .Method("SetSiblingIndex", &T::SetSiblingIndex, {"index"})
      .Method("SetAsFirstSibling", &T::SetAsFirstSibling)
      .Method("SetAsLastSibling", &T::SetAsLastSibling)
      .Method("TransformPoint", &T::TransformPoint, {"position"})
      .Method("InverseTransformPoint", &T::InverseTransformPoint, {"position"});
}

// rect can only be read; scripts change the rectangle through the anchors, offsets, pivot and
// size. The position and hierarchy members are not repeated here, as they are registered on
// Transform, the base.
void BindEngine::RegisterRectTransform(LuaState& state) {
  using R = engine::RectTransform;
  state.Engine()
      .Class<R, engine::Transform>("RectTransform")
      .Property("anchorMin", &R::AnchorMin, &R::SetAnchorMin)
      .Property("anchorMax", &R::AnchorMax, &R::SetAnchorMax)
      .Property("pivot", &R::Pivot, &R::SetPivot)
      .Property("anchoredPosition", &R::AnchoredPosition, &R::SetAnchoredPosition)
      .Property("sizeDelta", &R::SizeDelta, &R::SetSizeDelta)
      .Property("offsetMin", &R::OffsetMin, &R::SetOffsetMin)
      .Property("offsetMax", &R::OffsetMax, &R::SetOffsetMax)
      .Property("rect", &R::GetRect)
      .Method("SetSizeWithCurrentAnchors", &R::SetSizeWithCurrentAnchors, {"axis", "size"})
      .Method("GetWorldCorners", [](const R& rect) {
        // The engine's fixed array is copied into a vector of the same four corners in the same
        // order, so the script gets a snapshot that does not follow later moves.
        std::array<Vector3, 4> corners = rect.GetWorldCorners();
        return std::vector<Vector3>(corners.begin(), corners.end());
      });
  // A separate registration under a dotted name, since the enum is nested in the C++ class; it
  // gives scripts the values for the axis argument above.
  state.Engine().Enum<R::Axis>(
      "RectTransform.Axis", {{"Horizontal", R::Axis::Horizontal}, {"Vertical", R::Axis::Vertical}});
}

// main and allCameras belong to the class, so scripts write Camera.main without an instance.
// Neither has a setter. The other properties are per camera and writable, and enabled comes from
// the Behaviour registration.
void BindEngine::RegisterCamera(LuaState& state) {
  using C = engine::Camera;
  state.Engine()
      .Class<C, engine::Behaviour>("Camera")
      .Property("orthographic", &C::Orthographic, &C::SetOrthographic)
      .Property("orthographicSize", &C::OrthographicSize, &C::SetOrthographicSize)
      .Property("cullingMask", &C::CullingMask, &C::SetCullingMask)
      .Property("depth", &C::Depth, &C::SetDepth)
      .Property("backgroundColor", &C::BackgroundColor, &C::SetBackgroundColor)
      .StaticProperty("main", &C::Main)
      .StaticProperty("allCameras", &C::AllCameras);
}

// Several entries are lambdas only to leave arguments out: a pointer to a C++ function does not
// carry its default arguments, so each shorter form needs a call of its own. Instantiate therefore
// appears three times, with one, two and three arguments, and only the last can be bound directly.
void BindEngine::RegisterSceneObject(LuaState& state) {
  using S = engine::SceneObject;
  // Goes in ahead of the class whose Create function takes it as its second argument.
  state.Engine().Enum<engine::TransformKind>(
      "TransformKind",
      {{"Plain", engine::TransformKind::Plain}, {"Rect", engine::TransformKind::Rect}});
  // Both constructors go through S::Create, so creating an object from a script takes the same
  // path as the engine's own factory. activeSelf and activeInHierarchy are readings; a script
  // changes the state with SetActive.
  state.Engine()
      .Class<S, engine::Object>("SceneObject")
      .Constructor([] { return S::Create(); })
      .Constructor([](std::string name) { return S::Create(std::move(name)); }, {"name"})
      .Property("activeSelf", &S::ActiveSelf)
      .Property("activeInHierarchy", &S::ActiveInHierarchy)
      .Property("layer", &S::Layer, &S::SetLayer)
      .Property("tag", &S::Tag, &S::SetTag)
      .Property("transform", &S::GetTransform)
      .Method("SetActive", &S::SetActive, {"value"})
      .Method("CompareTag", &S::CompareTag, {"tag"})
      .Method("GetComponent",
              [](const S& object, const std::string& typeName) {
                return ComponentNamed(object, typeName);
              },
              {"typeName"})
      .Method("AddComponent",
              [](S& object, const std::string& typeName) {
                // The type is chosen at run time from its registered name, so a component class
                // becomes available to scripts through the registry, without a change here.
                return engine::ComponentRegistry::AddComponent(object, typeName);
              },
              {"typeName"})
      .Method("GetComponents", [](const S& object) { return object.GetComponents(); })
      .StaticMethod(
          "Create",
          [](std::string name, engine::TransformKind kind) { return S::Create(name, kind); },
          {"name", "kind"})
      .StaticMethod("Find", &S::Find, {"path"})
      .StaticMethod("Instantiate", [](const S& original) { return S::Instantiate(original); },
                    {"original"})
      .StaticMethod("Instantiate",
                    [](const S& original, engine::Transform* parent) {
                      // The place in the world is left to the engine's default; the form with
                      // three arguments sets it explicitly.
                      return S::Instantiate(original, parent);
                    },
                    {"original", "parent"})
      .StaticMethod("Instantiate", &S::Instantiate,
                    {"original", "parent", "instantiateInWorldSpace"})
      .StaticMethod("DontDestroyOnLoad", &S::DontDestroyOnLoad, {"target"});
}

// Each entry is bound to a getter and not to a value, so a script sees the time as it stands when
// it reads it. Only fixedDeltaTime, maximumDeltaTime and timeScale also have a setter. Note that
// time is served by GameTime, as the names differ.
void BindEngine::RegisterTime(LuaState& state) {
  using T = engine::Time;
  state.Engine()
      .StaticClass("Time")
      .StaticProperty("deltaTime", &T::DeltaTime)
      .StaticProperty("unscaledDeltaTime", &T::UnscaledDeltaTime)
      .StaticProperty("time", &T::GameTime)
      .StaticProperty("unscaledTime", &T::UnscaledTime)
      .StaticProperty("realtimeSinceStartup", &T::RealtimeSinceStartup)
      .StaticProperty("fixedTime", &T::FixedTime)
      .StaticProperty("fixedDeltaTime", &T::FixedDeltaTime, &T::SetFixedDeltaTime)
      .StaticProperty("maximumDeltaTime", &T::MaximumDeltaTime, &T::SetMaximumDeltaTime)
      .StaticProperty("timeScale", &T::TimeScale, &T::SetTimeScale)
      .StaticProperty("frameCount", &T::FrameCount)
      .StaticProperty("inFixedTimeStep", &T::InFixedTimeStep);
}

// Range is overloaded in C++, so the casts are needed to say which function each entry means;
// without them the address would be ambiguous. The parameter names tell scripts that the two treat
// the upper bound differently: the integer form excludes it, so Range(0, 10) ends at 9, and the
// float form includes it.
void BindEngine::RegisterRandom(LuaState& state) {
  using R = engine::Random;
  state.Engine()
      .StaticClass("Random")
      .StaticMethod("InitState", &R::InitState, {"seed"})
      .StaticMethod("Range", static_cast<int (*)(int, int)>(&R::Range),
                    {"minInclusive", "maxExclusive"})
      .StaticMethod("Range", static_cast<float (*)(float, float)>(&R::Range),
                    {"minInclusive", "maxInclusive"})
      .StaticProperty("value", &R::Value);
}

// Each getter is registered twice, with and without a default value. The short form is a lambda
// because the C++ default argument is lost when the function is bound by its address; calling it
// by name lets the engine supply that default. Changing the default in the engine thus reaches
// scripts as well.
void BindEngine::RegisterStoredSettings(LuaState& state) {
  using S = engine::StoredSettings;
  state.Engine()
      .StaticClass("StoredSettings")
      .StaticMethod("GetInt", [](const std::string& key) { return S::GetInt(key); }, {"key"})
      .StaticMethod("GetInt", &S::GetInt, {"key", "defaultValue"})
      .StaticMethod("GetFloat", [](const std::string& key) { return S::GetFloat(key); }, {"key"})
      .StaticMethod("GetFloat", &S::GetFloat, {"key", "defaultValue"})
      .StaticMethod("GetString", [](const std::string& key) { return S::GetString(key); }, {"key"})
      .StaticMethod("GetString", &S::GetString, {"key", "defaultValue"})
      .StaticMethod("SetInt", &S::SetInt, {"key", "value"})
      .StaticMethod("SetFloat", &S::SetFloat, {"key", "value"})
      .StaticMethod("SetString", &S::SetString, {"key", "value"})
      .StaticMethod("HasKey", &S::HasKey, {"key"})
      .StaticMethod("DeleteKey", &S::DeleteKey, {"key"})
      .StaticMethod("DeleteAll", &S::DeleteAll);
}

// sleepTimeout is the one property here that scripts can set. NeverSleep and SystemSetting are
// plain constants taken from the engine class when the registration runs.
void BindEngine::RegisterScreen(LuaState& state) {
  using S = engine::Screen;
  state.Engine()
      .StaticClass("Screen")
      .StaticProperty("width", &S::Width)
      .StaticProperty("height", &S::Height)
      .StaticProperty("safeArea", &S::SafeArea)
      .StaticProperty("sleepTimeout", &S::SleepTimeout, &S::SetSleepTimeout)
      .Constant("NeverSleep", S::NeverSleep)
      .Constant("SystemSetting", S::SystemSetting);
}

// The two enums go in ahead of the class whose platform and internetReachability properties report
// such values. A platform added to the C++ enum needs a line in this list too before scripts can
// name it. Of the properties, only targetFrameRate can be set.
void BindEngine::RegisterApplication(LuaState& state) {
  using A = engine::Application;
  using P = engine::RuntimePlatform;
  using N = engine::NetworkReachability;
  state.Engine().Enum<P>("RuntimePlatform", {{"Android", P::Android},
                                             {"IPhonePlayer", P::IPhonePlayer},
                                             {"WindowsPlayer", P::WindowsPlayer},
                                             {"WindowsEditor", P::WindowsEditor},
                                             {"OSXPlayer", P::OSXPlayer},
                                             {"OSXEditor", P::OSXEditor},
                                             {"LinuxPlayer", P::LinuxPlayer},
                                             {"LinuxEditor", P::LinuxEditor}});
  state.Engine().Enum<N>("NetworkReachability",
                         {{"NotReachable", N::NotReachable},
                          {"ReachableViaCarrierDataNetwork", N::ReachableViaCarrierDataNetwork},
                          {"ReachableViaLocalAreaNetwork", N::ReachableViaLocalAreaNetwork}});
  state.Engine()
      .StaticClass("Application")
      .StaticProperty("persistentDataPath", &A::PersistentDataPath)
      .StaticProperty("streamingAssetsPath", &A::StreamingAssetsPath)
      .StaticProperty("dataPath", &A::DataPath)
      .StaticProperty("platform", &A::Platform)
      .StaticProperty("isEditor", &A::IsEditor)
      .StaticProperty("isMobilePlatform", &A::IsMobilePlatform)
      .StaticProperty("internetReachability", &A::InternetReachability)
      .StaticProperty("systemLanguage", &A::SystemLanguage)
      .StaticProperty("targetFrameRate", &A::TargetFrameRate, &A::SetTargetFrameRate);
}

// The three functions take a single text, so a script has to build the whole message before the
// call.
void BindEngine::RegisterConsole(LuaState& state) {
  using C = engine::Console;
  state.Engine()
      .StaticClass("Console")
      .StaticMethod("Message", &C::Message, {"text"})
      .StaticMethod("Warning", &C::Warning, {"text"})
      .StaticMethod("Error", &C::Error, {"text"});
}

}  // namespace luabind
