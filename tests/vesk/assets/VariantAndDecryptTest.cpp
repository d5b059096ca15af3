/*
 * Checks two separate jobs of AssetBundleManager: choosing between variants of a bundle, and
 * deciphering packed archives. In the first, a requested name is mapped to the bundle to open from
 * the active variants, and loads, dependencies, asset references and instances all have to end up
 * at that same bundle. In the second, an archive is read from disk or from inside the application
 * package and deciphered with the key held in the build settings. Both fixtures pack their content
 * in the constructor, so tests start from finished files.
 */
#include "ManagerTestSupport.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/FileIo.h"
#include "engine/platform/BuildSettings.h"
#include "engine/scene/SceneObject.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/ZipReader.h"

namespace vesk::assettest {
namespace {

using engine::AssetTypes;

// Compared with the logged text letter for letter, so the spelling has to stay the same as in the
// manager.
constexpr const char* kWarning =
    "Ambigious asset bundle variant chosen because there was no matching active variant: ";

class VariantTest : public ManagerTest {
 protected:
  // Both variants hold assets of the same names with different content, so a result tells which
  // one was opened: "high" and layer 5 for hd, "low" and layer 6 for sd. The hud refers to
  // skin.zpk, a name that no packed bundle has.
  VariantTest() {
    content.Write("bundles/skin.hd/colour.txt", "high");
    content.Write("bundles/skin.hd/widget.template.json", R"({"layer": 5})");
    content.Write("bundles/skin.sd/colour.txt", "low");
    content.Write("bundles/skin.sd/widget.template.json", R"({"layer": 6})");
    content.Write("bundles/hud.zpk/hud.data.json",
                  R"({"colour": {"$asset": "colour", "bundle": "skin.zpk", "type": "TextAsset"}})");
    Pack();
    InitializeManifest();
  }

  // Gives an empty string when the load yields no text asset, so a failed load shows as a mismatch
  // rather than a crash.
  std::string Colour() {
    auto text = AssetBundleManager::LoadAsset("skin.zpk", "colour", AssetTypes::kTextAsset)
                    .As<engine::TextAsset>();
    return text ? std::string(text->Text()) : "";
  }
};

TEST_F(VariantTest, WithoutAMatchingActiveVariantTheFirstListedIsChosenWithAWarning) {
  EXPECT_EQ(AssetBundleManager::RemapVariantName("skin.zpk"), "skin.hd");
  // The part after the dot does not have to be a known variant: "skin" alone finds the candidates.
  // Each of the two calls logs its own warning.
  EXPECT_EQ(AssetBundleManager::RemapVariantName("skin.anything"), "skin.hd");
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            (std::vector<std::string>{std::string(kWarning) + "skin.hd",
                                      std::string(kWarning) + "skin.hd"}));
  console.Clear();
  // "xx" matches neither variant, so the choice falls back to the first listed one, with a
  // warning, just as with no active variants.
  AssetBundleManager::SetActiveVariants({"xx"});
  EXPECT_EQ(Colour(), "high");
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning).size(), 1u);
}

TEST_F(VariantTest, TheActiveVariantsChooseInTheirOrderAndOtherNamesStayAsTheyAre) {
  // The position in this list decides, not the order of the bundles: sd wins here although hd is
  // listed first among the variants.
  AssetBundleManager::SetActiveVariants({"sd", "hd"});
  EXPECT_EQ(Colour(), "low");
  // "xx" is passed over and hd matches, which counts as a real choice and logs no warning.
  AssetBundleManager::SetActiveVariants({"xx", "hd"});
  EXPECT_EQ(AssetBundleManager::RemapVariantName("skin.zpk"), "skin.hd");
  EXPECT_EQ(AssetBundleManager::RemapVariantName("ui.zpk"), "ui.zpk");
  // An empty name gives no value at all, not an empty name.
  EXPECT_EQ(AssetBundleManager::RemapVariantName(""), std::nullopt);
  EXPECT_TRUE(console.Texts(engine::LogSeverity::Warning).empty());
}

TEST_F(VariantTest, ADependencyOnAVariantOpensTheActiveOneAndReferencesReachIt) {
  // Set before the load, because the dependency is opened as part of loading the hud.
  AssetBundleManager::SetActiveVariants({"sd"});
  auto hud = AssetBundleManager::LoadAsset("hud.zpk", "hud", AssetTypes::kDataAsset);
  ASSERT_TRUE(hud);
  EXPECT_TRUE(IsOpen("skin.sd"));
  EXPECT_FALSE(IsOpen("skin.hd"));
  auto colour = hud.As<engine::DataAsset>()->Fields().GetAsset("colour").As<engine::TextAsset>();
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->Text(), "low");
}

// The instance's reference names the bundle that was opened, so destroying
// it releases that bundle.
TEST_F(VariantTest, AnInstanceOfAVariantReleasesTheVariantItCameFrom) {
  AssetBundleManager::SetActiveVariants({"sd"});
  engine::SceneObject* widget = AssetBundleManager::InstantiateSceneObject("skin.zpk", "widget");
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->Layer(), 6);
  EXPECT_EQ(Count("skin.sd"), 1);
  // The instance held the only count, so destroying it closes the bundle.
  engine::Object::DestroyImmediate(widget);
  EXPECT_FALSE(IsOpen("skin.sd"));
}

class DecryptTest : public ManagerTest {
 protected:
  // The manifest is not opened here: deciphering needs just the files and the key.
  DecryptTest() {
    Pack();
    engine::BuildSettings::Set(GameUtil::kAssetBundleKeySetting,
                               vesktest::ContentFolder::kAssetBundleKey);
  }
};

TEST_F(DecryptTest, TheStartupArchiveDeciphersToAZipOfTheStartupBundle) {
  auto zip = AssetBundleManager::DecryptAssetBundle((App() / "tk3x9q.zip").string());
  ASSERT_TRUE(zip);
  ZipReader reader = ZipReader::OpenMemory(*zip);
  // NextEntry() has to be called before each name is read, and the entries come in a fixed order
  // with the manifest's bundle first.
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryName(), "Android");
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryName(), "bootstrap/bootstrap.zpk");
  // Packaged inside the application package, it is read from there.
  const std::string packaged =
      "jar:file://" + (Dir().Path() / "out/app.apk").string() + "!/assets/tk3x9qres.zip";
  // The part of the path before "!/" is the package on disk, the part after it the entry inside.
  auto resources = AssetBundleManager::DecryptAssetBundle(packaged);
  ASSERT_TRUE(resources);
  EXPECT_EQ(ZipReader::OpenMemory(*resources).EntryCount(), 8u);
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(DecryptTest, AMissingFileGivesNothingQuietlyAndAWrongKeyIsLogged) {
  EXPECT_FALSE(AssetBundleManager::DecryptAssetBundle((App() / "absent.zip").string()));
  EXPECT_TRUE(console.Lines().empty());
  engine::BuildSettings::Set(GameUtil::kAssetBundleKeySetting, "wrong1");
  EXPECT_FALSE(AssetBundleManager::DecryptAssetBundle((App() / "tk3x9q.zip").string()));
  // Xxtea::Decrypt throws this same message; here it arrives as a log line and the caller just
  // gets no value.
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"The data does not decipher with this key."});
  // An empty file deciphers to nothing at all.
  std::ofstream(App() / "empty.zip").close();
  auto empty = AssetBundleManager::DecryptAssetBundle((App() / "empty.zip").string());
  // An empty result is still a value, unlike the missing file above, which gives none.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace vesk::assettest
