/*
 * Turns the stored bytes of one entry into an asset object, with one loader per built-in type. All
 * builds the table from which the loader registry is first filled. Text and audio are kept as raw
 * bytes, textures are read from PNG, a shader entry is plain text, and the others are JSON parsed
 * through DataFields. Sprites, templates, scenes and data assets also pass on the source's
 * resolver, so that references in their JSON can become objects.
 */
#include "engine/assets/BuiltInAssetLoaders.h"

#include <stdexcept>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateParser.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/TextTools.h"

namespace engine {
namespace {

std::string Name(const AssetSource& source) { return std::string(source.name); }

// Copies, since the source only views the entry's bytes while the asset owns its own.
std::vector<std::uint8_t> Bytes(const AssetSource& source) {
  return {source.bytes.begin(), source.bytes.end()};
}

}  // namespace

std::vector<std::pair<std::string, AssetLoaders::Loader>> BuiltInAssetLoaders::All() {
  return {
      {std::string(AssetTypes::kTextAsset),
       [](const AssetSource& source) -> std::unique_ptr<Object> {
         return std::make_unique<TextAsset>(Name(source), Bytes(source));
       }},
      {std::string(AssetTypes::kTexture2D), LoadTexture},
      {std::string(AssetTypes::kSprite), LoadSprite},
      {std::string(AssetTypes::kSceneObject), LoadTemplate},
      {std::string(AssetTypes::kScene), LoadScene},
      {std::string(AssetTypes::kAssetBundleManifest), LoadManifest},
      {std::string(AssetTypes::kDataAsset), LoadData},
      {std::string(AssetTypes::kAudioClip),
       [](const AssetSource& source) -> std::unique_ptr<Object> {
         return std::make_unique<AudioClip>(Name(source), Bytes(source));
       }},
      {std::string(AssetTypes::kShader), LoadShader},
  };
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadTexture(const AssetSource& source) {
  auto texture = Texture2D::FromPng(Name(source), source.bytes);
  if (!texture) throw std::runtime_error("not a PNG image");
  return texture;
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadSprite(const AssetSource& source) {
  DataFields fields = DataFields::Parse(source.Text(), &source.resolver);
  Ref<Texture2D> texture = fields.Get("texture").AsAsset().As<Texture2D>();
  if (!texture) fields.Get("texture").Fail("names no loaded texture");
  // Without a "rect" the sprite covers the full texture: one of 64 by 32 pixels gives 0, 0, 64,
  // 32. The pivot defaults to the middle, 0.5, 0.5.
  Rect whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  Rect rect = fields.Has("rect") ? fields.Get("rect").AsRect() : whole;
  try {
    return Sprite::Create(
        Name(source), texture, rect, fields.GetVector2("pivot", {0.5f, 0.5f}),
        static_cast<float>(fields.GetNumber("pixelsPerUnit", Sprite::kDefaultPixelsPerUnit)));
  } catch (const std::invalid_argument& e) {
    // invalid_argument does not derive from runtime_error, which is what a loader has to throw for
    // input it cannot use, so the message is carried over into one.
    throw std::runtime_error(e.what());
  }
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadTemplate(const AssetSource& source) {
  DataFields fields = DataFields::Parse(source.Text(), &source.resolver);
  TemplateNode root = TemplateParser::ParseObject(fields);
  TemplateParser::Bind(root);
  // A name given in the JSON wins, and a nested root without one is left unnamed; any other root
  // takes the asset's name.
  if (!root.name && !root.isNested) root.name = Name(source);
  return std::make_unique<ObjectTemplate>(Name(source), std::move(root));
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadScene(const AssetSource& source) {
  DataFields fields = DataFields::Parse(source.Text(), &source.resolver);
  std::vector<TemplateNode> roots = TemplateParser::ParseScene(fields);
  // Taken by reference so that Bind gets the very roots that move into the scene, not copies.
  // Unlike in LoadTemplate, a root without a name is not given the asset's.
  for (TemplateNode& root : roots) TemplateParser::Bind(root);
  return std::make_unique<SceneAsset>(Name(source), std::move(roots));
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadManifest(const AssetSource& source) {
  // Parsed without a resolver: the manifest names bundles as plain text and holds no asset
  // references.
  return AssetBundleManifest::FromFields(Name(source), DataFields::Parse(source.Text()));
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadData(const AssetSource& source) {
  DataFields fields = DataFields::Parse(source.Text(), &source.resolver);
  if (!fields.IsObject()) fields.Fail("a data asset is a JSON object of fields");
  return std::make_unique<DataAsset>(Name(source), std::move(fields));
}

std::unique_ptr<Object> BuiltInAssetLoaders::LoadShader(const AssetSource& source) {
  std::string shaderName(TextTools::Trim(source.Text()));
  // The whole trimmed text is the shader's name, kept beside the asset's own name; an entry with
  // nothing left after trimming fails to load.
  if (shaderName.empty()) throw std::runtime_error("names no shader");
  return std::make_unique<Shader>(Name(source), std::move(shaderName));
}

}  // namespace engine
