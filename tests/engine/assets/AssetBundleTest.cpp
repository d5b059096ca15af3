/*
 * Writes real bundle files into the fixture's temporary folder and opens them from a path, from
 * bytes in memory and from file and jar addresses. An open bundle is registered under the name in
 * its index until it is unloaded, so a test that opens the sample twice has to unload the first
 * one or expect a refusal. The captured console is the other half of many checks: input that is no
 * bundle, or an asset that is not there, gives an empty Ref and no log line, while a name clash or
 * a damaged entry gives an empty Ref and one logged error.
 */
#include <fstream>

#include "AssetTestSupport.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/FileIo.h"
#include "vesk/io/ZipWriter.h"

namespace assettest {
namespace {

using engine::AssetBundle;
using engine::Ref;
using engine::TextAsset;

class AssetBundleTest : public AssetTest {
 protected:
  // "readme" is stored under two types, so a name alone does not identify an asset here: there are
  // three assets but two distinct names. The texts are added as "readme" then "notes", which lets
  // the listing test tell sorted order from the order of writing.
  BundleWriter Sample() const {
    BundleWriter writer("ui.zpk", "hd");
    writer.AddDependency("atlasitem.zpk");
    writer.AddAsset(std::string(AssetTypes::kTextAsset), "readme", "hello");
    writer.AddAsset(std::string(AssetTypes::kTextAsset), "notes", "second");
    writer.AddAsset(std::string(AssetTypes::kShader), "readme", "UI/Default");
    return writer;
  }
};

TEST_F(AssetBundleTest, LoadsAnAssetByNameAndTypeAndGivesTheSameObjectAgain) {
  Ref<AssetBundle> bundle = Open(Sample());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Name(), "ui.zpk");
  EXPECT_EQ(bundle->Variant(), "hd");
  // No atlasitem.zpk exists in the folder, so this also shows that a bundle opens without its
  // dependencies, which are only reported by name.
  EXPECT_EQ(bundle->GetDirectDependencies(), std::vector<std::string>{"atlasitem.zpk"});

  Ref<TextAsset> text = bundle->LoadAsset<TextAsset>("readme", AssetTypes::kTextAsset);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "hello");
  EXPECT_EQ(text->Name(), "readme");
  EXPECT_TRUE(bundle->LoadAsset("readme", AssetTypes::kTextAsset) == text);
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(AssetBundleTest, AnAssetAskedForWithAnotherTypeOrANameNotThereGivesNothingQuietly) {
  Ref<AssetBundle> bundle = Open(Sample());
  ASSERT_TRUE(bundle);
  // The name exists, but only as a TextAsset, so it is the type that fails the lookup.
  EXPECT_FALSE(bundle->LoadAsset("notes", AssetTypes::kSprite));
  EXPECT_FALSE(bundle->LoadAsset("missing", AssetTypes::kTextAsset));
  EXPECT_FALSE(bundle->LoadAsset("missing"));
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(AssetBundleTest, ListsAndLoadsAllAssetsOfAType) {
  Ref<AssetBundle> bundle = Open(Sample());
  ASSERT_TRUE(bundle);
  // "readme" is listed once although two assets carry it, and "notes" comes first although it was
  // added second.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"notes", "readme"}));
  EXPECT_TRUE(bundle->Contains("notes"));
  EXPECT_FALSE(bundle->Contains("Notes"));
  auto texts = bundle->LoadAllAssets(AssetTypes::kTextAsset);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Name(), "notes");
  EXPECT_EQ(texts[1]->Name(), "readme");
  // Without a type the assets are counted rather than the names: two texts and one shader make 3,
  // against the two names above.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysWhatWasLoadedAndWithoutKeepsIt) {
  Ref<AssetBundle> first = Open(Sample());
  ASSERT_TRUE(first);
  Ref<engine::Object> destroyed = first->LoadAsset("readme", AssetTypes::kTextAsset);
  first->Unload(true);
  // Both Refs are still held here; they turn false because the objects behind them were destroyed,
  // so holding a Ref does not keep its object alive.
  EXPECT_FALSE(first);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(AssetBundle::FindLoaded("ui.zpk"));

  // The name "ui.zpk" is free again after the unload, otherwise this open would be refused.
  Ref<AssetBundle> second = Open(Sample());
  ASSERT_TRUE(second);
  Ref<TextAsset> kept = second->LoadAsset<TextAsset>("readme", AssetTypes::kTextAsset);
  second->Unload(false);
  EXPECT_FALSE(second);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Text(), "hello");
}

TEST_F(AssetBundleTest, ABundleOfANameAlreadyOpenIsRefusedWithALoggedReason) {
  // Written once and opened twice by path, because Open would write the file anew while the first
  // bundle has it open.
  auto file = Write(Sample());
  Ref<AssetBundle> first = AssetBundle::LoadFromFile(file.string());
  ASSERT_TRUE(first);
  EXPECT_FALSE(AssetBundle::LoadFromFile(file.string()));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"The asset bundle 'ui.zpk' cannot be opened: a bundle of "
                                     "that name is already open."});
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(AssetBundleTest, OpensFromMemoryAndFromFileAddresses) {
  auto file = Write(Sample());
  auto bytes = engine::FileIo::ReadBytes(file);
  ASSERT_TRUE(bytes);
  Ref<AssetBundle> fromMemory = AssetBundle::LoadFromMemory(*bytes);
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(fromMemory->LoadAsset<TextAsset>("notes", AssetTypes::kTextAsset)->Text(), "second");
  // All three sources hold the same index and so the same bundle name; without this unload the
  // next open would be refused as already open.
  fromMemory->Unload(true);

  Ref<AssetBundle> fromAddress = AssetBundle::LoadFromFile("file://" + file.string());
  ASSERT_TRUE(fromAddress);
  fromAddress->Unload(true);

  // A bundle inside the application package.
  auto package = dir.Path() / "app.apk";
  // The bundle is itself an archive stored as one entry of another. In the address below, the part
  // before "!" finds the outer file and the part after it the entry.
  vesk::ZipWriter apk(package);
  apk.AddBytes("assets/ui.zpk", *bytes);
  apk.Finish();
  Ref<AssetBundle> packaged =
      AssetBundle::LoadFromFile("jar:file://" + package.string() + "!/assets/ui.zpk");
  ASSERT_TRUE(packaged);
  EXPECT_EQ(packaged->LoadAsset<TextAsset>("readme", AssetTypes::kTextAsset)->Text(), "hello");
}

// Writes a zip archive of the given entries with libzip's writer.
void WriteZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  vesk::ZipWriter writer(file);
  for (const auto& [name, content] : entries) {
    writer.AddBytes(name, std::vector<std::uint8_t>(content.begin(), content.end()));
  }
  writer.Finish();
}

TEST_F(AssetBundleTest, WhatIsNotABundleOpensAsNothingQuietly) {
  auto text = dir.Write("text.zpk", "just some text, not an archive");
  auto noIndex = dir.Path() / "plain.zpk";
  // A sound archive, but without the "index" entry that makes it a bundle.
  WriteZip(noIndex, {{"readme.txt", "hello"}});
  auto badIndex = dir.Path() / "badindex.zpk";
  WriteZip(badIndex, {{"index", "something else\n"}});
  auto missingEntry = dir.Path() / "missing.zpk";
  // The index is well formed but lists a TextAsset "gone" for which the archive has no entry, so a
  // bundle is checked against its index on opening.
  WriteZip(missingEntry, {{"index", "vesk-zpk 1\nbundle\tx.zpk\nasset\tTextAsset\tgone\n"}});
  auto truncated = dir.Path() / "truncated.zpk";
  {
    // Half of a real bundle: a zip keeps its directory at the end, so the cut removes it. The
    // inner scope closes the stream, which puts the bytes on disk before the file is opened below.
    auto whole = engine::FileIo::ReadBytes(Write(Sample()));
    std::ofstream out(truncated, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole->data()),
              static_cast<std::streamsize>(whole->size() / 2));
  }
  auto empty = dir.Write("empty.zpk", "");

  for (const auto& file : {dir.Path() / "absent.zpk", text, noIndex, badIndex, missingEntry,
                           truncated, empty, dir.Path()}) {
    SCOPED_TRACE(file.string());
    EXPECT_FALSE(AssetBundle::LoadFromFile(file.string()));
  }
  EXPECT_FALSE(AssetBundle::LoadFromMemory({}));
  // These four bytes are the signature that starts a zip entry, with nothing after it.
  EXPECT_FALSE(AssetBundle::LoadFromMemory({'P', 'K', 3, 4}));
  EXPECT_TRUE(console.Lines().empty());
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Flips one byte of a stored entry's data, which the entry's checksum covers.
void DamageStoredBytes(const std::filesystem::path& file, const std::string& stored) {
  auto bytes = *engine::FileIo::ReadBytes(file);
  std::string content(bytes.begin(), bytes.end());
  auto at = content.find(stored);
  // Fails if the text was compressed in the file. A fatal assertion needs a function returning
  // void and leaves only this helper, not the test that called it.
  ASSERT_NE(at, std::string::npos);
  // For "payload-to-damage" this turns the "l" at offset 3 into "L" (0x6C to 0x4C). The length
  // stays the same, so the archive's offsets still hold and only the checksum disagrees.
  bytes[at + 3] ^= 0x20;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST_F(AssetBundleTest, ADamagedEntryFailsItsLoadWithALoggedReasonAndLeavesTheRest) {
  BundleWriter writer("damaged.zpk");
  // Audio is stored as it is, so its bytes can be found in the file.
  writer.AddAsset(std::string(AssetTypes::kAudioClip), "hit", "payload-to-damage");
  writer.AddAsset(std::string(AssetTypes::kTextAsset), "fine", "ok");
  auto file = Write(writer);
  DamageStoredBytes(file, "payload-to-damage");
  Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(file.string());
  // The damage does not stop the bundle from opening; it shows when the entry is read.
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->LoadAsset("hit", AssetTypes::kAudioClip));
  auto errors = console.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], testing::StartsWith("Cannot load the asset 'hit' (AudioClip) of "
                                             "'damaged.zpk': damaged entry: "));
  EXPECT_TRUE(bundle->LoadAsset("fine", AssetTypes::kTextAsset));
}

TEST_F(AssetBundleTest, ABundleCannotBeDestroyedLikeASceneObject) {
  Ref<AssetBundle> bundle = Open(Sample());
  // Unload is how these tests end a bundle; the refused call leaves it open and usable.
  EXPECT_THROW(engine::Object::DestroyImmediate(bundle.Get()), std::logic_error);
  EXPECT_TRUE(bundle);
}

}  // namespace
}  // namespace assettest
