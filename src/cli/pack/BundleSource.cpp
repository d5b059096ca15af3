/*
 * Reads a bundle's folder into a list of typed assets ready for packing. Read walks the folder,
 * sorts the files and classifies them; ReadFile checks one file by its kind and gathers what it
 * refers to, while an image goes on to ReadImage, which adds a texture and its sprites. Assets
 * enter the list through Add, which enforces the naming rules, so the order of reading is the
 * order of the list. Problems found in a file's content are reported as a PackError with the path
 * relative to the content root.
 */
#include "cli/pack/BundleSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/pack/PackError.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/DataFields.h"
#include "engine/assets/PngCodec.h"
#include "engine/assets/TemplateParser.h"
#include "engine/core/FileIo.h"
#include "engine/core/TextTools.h"

namespace vesk::pack {
namespace {

using engine::AssetTypes;
using engine::DataFields;
using Kind = ContentFile::Kind;

std::string TextOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Walks the tree depth first, a node before its children, and appends to copies. A template nested
// twice is listed twice.
void CollectCopies(const engine::TemplateNode& node, std::vector<engine::AssetReference>& copies) {
  if (node.isNested) copies.push_back(node.nestedReference);
  for (const engine::TemplateNode& child : node.children) CollectCopies(child, copies);
}

// Checks a hand-written sprite file. The results of the As… calls are dropped, as only their
// checks matter here; rect is read by ReadFile, which needs its value.
void CheckSprite(const DataFields& fields) {
  if (!fields.IsObject()) fields.Fail("a sprite is an object {\"texture\": {\"$asset\": …}}");
  for (const std::string& key : fields.Keys()) {
    if (key != "texture" && key != "rect" && key != "pivot" && key != "pixelsPerUnit") {
      fields.Get(key).Fail("is not a sprite property");
    }
  }
  fields.Get("texture").AsReference();
  if (fields.Has("pivot")) fields.Get("pivot").AsVector2();
  // Written as a negated comparison so that NaN is refused as well.
  if (fields.Has("pixelsPerUnit") && !(fields.Get("pixelsPerUnit").AsNumber() > 0)) {
    fields.Get("pixelsPerUnit").Fail("must be above 0");
  }
}

// Builds the text of a sprite that has no file of its own, with the properties CheckSprite allows.
// Without an entry the sprite has no rect and covers the whole texture. With one, its own
// pixelsPerUnit wins over the value passed in: 32 in the entry beats 100 from the atlas.
std::string SpriteJson(const std::string& texture, const DataFields* entry, double pixelsPerUnit) {
  // The ordered type keeps the keys in the order they are added, so the same input gives the same
  // bytes.
  nlohmann::ordered_json sprite{{"texture", {{"$asset", texture}, {"type", "Texture2D"}}}};
  if (entry != nullptr) {
    engine::Rect rect = entry->Get("rect").AsRect();
    sprite["rect"] = {rect.x, rect.y, rect.width, rect.height};
    if (entry->Has("pivot")) {
      engine::Vector2 pivot = entry->Get("pivot").AsVector2();
      sprite["pivot"] = {pivot.x, pivot.y};
    }
    pixelsPerUnit = entry->GetNumber("pixelsPerUnit", pixelsPerUnit);
    if (!(pixelsPerUnit > 0)) entry->Get("pixelsPerUnit").Fail("must be above 0");
  }
  sprite["pixelsPerUnit"] = pixelsPerUnit;
  return sprite.dump();
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

BundleSource BundleSource::Read(const std::filesystem::path& contentRoot,
                                const std::filesystem::path& folder, std::string bundleName,
                                const std::function<void()>& fileDone) {
  BundleSource source;
  source.root_ = contentRoot;
  source.folder_ = folder.lexically_relative(contentRoot);
  // Must come before the next line, which moves bundleName away.
  source.variant_ = VariantOf(bundleName);
  source.name_ = std::move(bundleName);
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (ContentFile::IsHidden(it->path())) {
      // Skipping the entry alone would still descend into a hidden folder; this leaves out all it
      // holds.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // A dot in a folder's name marks a bundle folder. The starting folder may have one, as the
    // iterator does not return it.
    if (it->is_directory() && it->path().filename().string().find('.') != std::string::npos) {
      throw PackError(it->path().lexically_relative(contentRoot),
                      "a bundle folder cannot hold another bundle folder");
    }
    if (it->is_regular_file()) files.push_back(it->path());
  }
  // Directory iteration has no fixed order; sorting makes the asset list, and which of two
  // clashing files is reported, the same on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto kind = ContentFile::Classify(file);
    if (!kind) {
      throw PackError(file.lexically_relative(contentRoot), "not a kind of asset file vesk packs");
    }
    // An atlas file is not read on its own, as ReadImage picks it up with its image. Here it is
    // only checked that this image exists, since otherwise the atlas would be dropped silently.
    if (kind->kind != Kind::Atlas) {
      source.ReadFile(file, *kind);
    } else if (!std::filesystem::exists(file.parent_path() / (kind->assetName + ".png"))) {
      throw PackError(file.lexically_relative(contentRoot),
                      "an atlas file needs its image " + kind->assetName + ".png beside it");
    }
    if (fileDone) fileDone();
  }
  return source;
}

// The variant is what follows the first dot in the last part of the name, except that "zpk" counts
// as none: "ui/icons.hd" gives "hd", while "ui/icons.zpk" and "ui/icons" give an empty text.
std::string BundleSource::VariantOf(std::string_view bundleName) {
  auto slash = bundleName.rfind('/');
  std::string_view last = bundleName.substr(slash == std::string_view::npos ? 0 : slash + 1);
  auto dot = last.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view extension = last.substr(dot + 1);
  return extension == "zpk" ? std::string() : std::string(extension);
}

// "ui/icons.hd" becomes "ui/icons"; a name without a dot is returned whole.
std::string BundleSource::BaseName() const { return name_.substr(0, name_.find('.')); }

// The pointers lead into this source's own list, so they must not outlive it. No match gives an
// empty result.
std::vector<const PackedAsset*> BundleSource::Find(std::string_view name,
                                                   std::string_view type) const {
  std::vector<const PackedAsset*> found;
  for (const PackedAsset& asset : assets_) {
    if (asset.name == name && AssetTypes::Matches(type, asset.type)) found.push_back(&asset);
  }
  return found;
}

void BundleSource::ReadFile(const std::filesystem::path& file, const ContentFile& kind) {
  const std::filesystem::path relative = file.lexically_relative(root_);
  auto bytes = engine::FileIo::ReadBytes(file);
  if (!bytes) throw PackError(relative, "cannot be read");
  // The type stays empty until the switch sets it. The file's bytes are kept unchanged; parsing
  // below only checks them and collects references.
  PackedAsset asset{"", kind.assetName, std::move(*bytes), relative, {}, {}, 0, 0, {}};
  try {
    switch (kind.kind) {
      case Kind::Template: {
        asset.type = AssetTypes::kSceneObject;
        DataFields fields = DataFields::Parse(TextOf(asset.bytes));
        CollectCopies(engine::TemplateParser::ParseObject(fields), asset.copies);
        asset.references = fields.References();
        break;
      }
      case Kind::Scene: {
        asset.type = AssetTypes::kScene;
        DataFields fields = DataFields::Parse(TextOf(asset.bytes));
        for (const auto& root : engine::TemplateParser::ParseScene(fields)) {
          CollectCopies(root, asset.copies);
        }
        asset.references = fields.References();
        break;
      }
      case Kind::Data: {
        asset.type = AssetTypes::kDataAsset;
        DataFields fields = DataFields::Parse(TextOf(asset.bytes));
        if (!fields.IsObject()) fields.Fail("a data asset is a JSON object of fields");
        asset.references = fields.References();
        break;
      }
      case Kind::Sprite: {
        asset.type = AssetTypes::kSprite;
        DataFields fields = DataFields::Parse(TextOf(asset.bytes));
        CheckSprite(fields);
        if (fields.Has("rect")) asset.rect = fields.Get("rect").AsRect();
        asset.references = fields.References();
        break;
      }
      case Kind::Image:
        // Returns instead of breaking, because ReadImage reads the file itself and adds its own
        // assets; the one prepared here is dropped.
        ReadImage(file, kind);
        return;
      case Kind::Shader:
        asset.type = AssetTypes::kShader;
        if (engine::TextTools::Trim(TextOf(asset.bytes)).empty()) {
          throw std::runtime_error("names no shader");
        }
        break;
      case Kind::Audio: {
        asset.type = AssetTypes::kAudioClip;
        // Only the four-byte signature is looked at, so a file with a damaged remainder still
        // passes. A shorter file fails the comparison.
        std::string head = TextOf(asset.bytes).substr(0, 4);
        if (head != "RIFF" && head != "OggS") throw std::runtime_error("not a WAV or Ogg file");
        break;
      }
      case Kind::Text:
      case Kind::Atlas:  // read with its image
        asset.type = AssetTypes::kTextAsset;
        break;
    }
  } catch (const PackError&) {
    // Passed on as it is, so an error that already names its file is not wrapped in a second one.
    // The handler below adds the path to plain parsing errors.
    throw;
  } catch (const std::runtime_error& e) {
    throw PackError(relative, e.what());
  }
  Add(std::move(asset));
}

// A texture, and its sprites: those its atlas file lists, or one of the
// whole texture.
void BundleSource::ReadImage(const std::filesystem::path& file, const ContentFile& kind) {
  const std::filesystem::path relative = file.lexically_relative(root_);
  auto bytes = engine::FileIo::ReadBytes(file);
  // A file that cannot be read and one that cannot be decoded both end up without an image and
  // share one message.
  auto image = bytes ? engine::PngCodec::Decode(*bytes) : std::nullopt;
  if (!image) throw PackError(relative, "not a PNG image");
  Add({std::string(AssetTypes::kTexture2D),
       kind.assetName,
       std::move(*bytes),
       relative,
       {},
       {},
       image->width,
       image->height,
       {}});

  // For "hero.png" this is "hero.atlas.json" in the same folder.
  const auto atlasFile = file.parent_path() / (kind.assetName + ".atlas.json");
  const engine::AssetReference texture{"", kind.assetName, std::string(AssetTypes::kTexture2D)};
  if (!std::filesystem::exists(atlasFile)) {
    // The sprite takes the texture's name; they are told apart by type. 100 pixels per unit is
    // also the default for an atlas that gives no value.
    Add({std::string(AssetTypes::kSprite),
         kind.assetName,
         Bytes(SpriteJson(kind.assetName, nullptr, 100)),
         relative,
         {texture},
         {},
         0,
         0,
         {}});
    return;
  }
  const std::filesystem::path atlasRelative = atlasFile.lexically_relative(root_);
  try {
    DataFields atlas = DataFields::Parse(TextOf(*engine::FileIo::ReadBytes(atlasFile)));
    DataFields sprites = atlas.Get("sprites");
    if (!sprites.IsArray()) sprites.Fail("must be a list of sprites {\"name\", \"rect\"}");
    const double pixelsPerUnit = atlas.GetNumber("pixelsPerUnit", 100);
    // Each sprite carries the atlas file's path, so a bad or repeated name is reported there and
    // not at the image. An empty list leaves the texture without sprites.
    for (std::size_t i = 0; i < sprites.Count(); ++i) {
      DataFields entry = sprites.At(i);
      Add({std::string(AssetTypes::kSprite),
           entry.Get("name").AsText(),
           Bytes(SpriteJson(kind.assetName, &entry, pixelsPerUnit)),
           atlasRelative,
           {texture},
           {},
           0,
           0,
           entry.Get("rect").AsRect()});
    }
  } catch (const PackError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw PackError(atlasRelative, e.what());
  }
}

// Both checks come before the append, so a refused asset leaves the list as it was. Names need to
// be unique only per type within this bundle, and the search covers just the assets added so far,
// so the later of two is the one reported.
void BundleSource::Add(PackedAsset asset) {
  if (asset.name.empty() || asset.name.find_first_of("\t\r\n") != std::string::npos) {
    throw PackError(asset.file, "an asset name cannot be empty or hold tabs or line breaks");
  }
  if (!Find(asset.name, asset.type).empty()) {
    throw PackError(asset.file, "a second asset named '" + asset.name + "' (" + asset.type +
                                    ") in the bundle " + name_);
  }
  assets_.push_back(std::move(asset));
}

}  // namespace vesk::pack
