/*
 * Describes the drawing classes to a Lua state in five registration steps, which List() hands out
 * in the order they are to run. Each step chains calls on state.Engine(), pairing a script name
 * with an engine enumerator, member function or lambda. The texture and sprite steps also fetch
 * the state's ScriptObjects, because their creators hand every new object to it and return what
 * Keep gives back. The renderer steps create nothing and only expose properties.
 */
#include "luabind/BindRender.h"

#include <memory>
#include <string>

#include "engine/assets/FilterMode.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/TextureFormat.h"
#include "engine/assets/TextureWrapMode.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "luabind/LuaState.h"
#include "luabind/ScriptObjects.h"

namespace luabind {
namespace {

using engine::Rect;
using engine::Ref;
using engine::Sprite;
using engine::Texture2D;
using engine::Vector2;

}  // namespace

RegistrationList BindRender::List() {
  // Each entry stands after those whose types it names: Texture2D uses the mode enums, Sprite
  // takes a Texture2D, and SpriteRenderer names Renderer as its base. Keep that order when adding
  // entries.
  return RegistrationList({
      &BindRender::RegisterTextureModes,
      &BindRender::RegisterTexture2D,
      &BindRender::RegisterSprite,
      &BindRender::RegisterRenderer,
      &BindRender::RegisterSpriteRenderer,
  });
}

void BindRender::RegisterTextureModes(LuaState& state) {
  using F = engine::FilterMode;
  using W = engine::TextureWrapMode;
  using T = engine::TextureFormat;
  // The strings are the names scripts use, paired by hand with the enumerators here and in the two
  // enums below. A new engine enumerator has no script name until it is listed.
  state.Engine().Enum<F>(
      "FilterMode", {{"Point", F::Point}, {"Bilinear", F::Bilinear}, {"Trilinear", F::Trilinear}});
  state.Engine().Enum<W>("TextureWrapMode", {{"Repeat", W::Repeat},
                                             {"Clamp", W::Clamp},
                                             {"Mirror", W::Mirror},
                                             {"MirrorOnce", W::MirrorOnce}});
  state.Engine().Enum<T>("TextureFormat", {{"Alpha8", T::Alpha8},
                                           {"ARGB4444", T::ARGB4444},
                                           {"RGB24", T::RGB24},
                                           {"RGBA32", T::RGBA32},
                                           {"ARGB32", T::ARGB32},
                                           {"RGB565", T::RGB565},
                                           {"RGBA4444", T::RGBA4444},
                                           {"BGRA32", T::BGRA32},
                                           {"R8", T::R8}});
}

void BindRender::RegisterTexture2D(LuaState& state) {
  using T = Texture2D;
  // Looked up once here and captured as a raw pointer by both constructors, so it must stay valid
  // for as long as scripts can call them.
  ScriptObjects* kept = &ScriptObjects::Of(state.Raw());
  state.Engine()
      .Class<T, engine::Object>("Texture2D")
      .Description(
          "An image of 8 bits a channel, pixel (0, 0) at the lower left. Drawing sees the "
          "pixels as of the last Apply().")
      .Constructor(
          [kept](int width, int height) {
            // The two overloads differ in argument count: Texture2D(64, 32) lands here and gets
            // RGBA32, while a third argument selects the format below. The format property has no
            // setter, so the choice is final for scripts.
            return kept->Keep(
                std::make_unique<T>("Texture2D", width, height, engine::TextureFormat::RGBA32));
          },
          {"width", "height"})
      .Constructor(
          [kept](int width, int height, engine::TextureFormat format) {
            return kept->Keep(std::make_unique<T>("Texture2D", width, height, format));
          },
          {"width", "height", "format"})
      .Property("width", &T::Width)
      .Property("height", &T::Height)
      .Property("format", &T::Format)
      .Property("filterMode", &T::GetFilterMode, &T::SetFilterMode)
      .Property("wrapMode", &T::GetWrapMode, &T::SetWrapMode)
      .Method("GetPixel", &T::GetPixel, {"x", "y"})
      .Method("SetPixel", &T::SetPixel, {"x", "y", "color"})
      .Method("Apply", &T::Apply);
}

void BindRender::RegisterSprite(LuaState& state) {
  using S = Sprite;
  ScriptObjects* kept = &ScriptObjects::Of(state.Raw());
  // All three Create overloads end here, the shorter ones after filling in defaults. It captures
  // only the pointer, so the copies held by the bound functions stay usable after this method
  // returns.
  auto create = [kept](const Ref<Texture2D>& texture, Rect rect, Vector2 pivot,
                       float pixelsPerUnit) {
    return kept->Keep(S::Create("Sprite", texture, rect, pivot, pixelsPerUnit));
  };
  state.Engine()
      .Class<S, engine::Object>("Sprite")
      .Description(
          "A rectangle of a texture in texels from the lower left, its pivot a fraction of the "
          "rectangle.")
      .StaticMethod("Create",
                    [create](const Ref<Texture2D>& texture, Rect rect) {
                      // The default pivot is the centre: for a rect 32 wide and 16 high, {0.5,
                      // 0.5} is the point (16, 8) within it.
                      return create(texture, rect, {0.5f, 0.5f}, S::kDefaultPixelsPerUnit);
                    },
                    {"texture", "rect"})
      .StaticMethod("Create",
                    [create](const Ref<Texture2D>& texture, Rect rect, Vector2 pivot) {
                      return create(texture, rect, pivot, S::kDefaultPixelsPerUnit);
                    },
                    {"texture", "rect", "pivot"})
      .StaticMethod("Create", create, {"texture", "rect", "pivot", "pixelsPerUnit"})
      .Property("texture", &S::Texture)
      .Property("rect", &S::TextureRect)
      .Property("pivot", &S::Pivot)
      .Property("pixelsPerUnit", &S::PixelsPerUnit);
}

void BindRender::RegisterRenderer(LuaState& state) {
  using R = engine::Renderer;
  // No constructor is registered, so this entry alone gives scripts no way to make a Renderer.
  state.Engine()
      .Class<R, engine::Behaviour>("Renderer")
      .Property("sortingOrder", &R::SortingOrder, &R::SetSortingOrder)
      .Property("sortingLayerName", &R::SortingLayerName,
                [](R& renderer, const std::string& name) { renderer.SetSortingLayerName(name); });
}

void BindRender::RegisterSpriteRenderer(LuaState& state) {
  using S = engine::SpriteRenderer;
  // Naming Renderer as the base lets a SpriteRenderer pass the IsA check in BoundClass, so the
  // sorting properties work on it without being repeated here.
  state.Engine()
      .Class<S, engine::Renderer>("SpriteRenderer")
      .Property("sprite", &S::GetSprite, &S::SetSprite)
      .Property("color", &S::GetColor, &S::SetColor)
      .Property("flipX", &S::FlipX, &S::SetFlipX)
      .Property("flipY", &S::FlipY, &S::SetFlipY);
}

}  // namespace luabind
