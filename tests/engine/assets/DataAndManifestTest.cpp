/*
 * Checks the text formats that bundles carry: the tab-separated index, JSON data fields and the
 * dependency manifest. The index and the fields are first parsed directly, where a fault is an
 * exception whose message gives the line or the JSON path. Data assets and manifests are then
 * loaded through a written bundle, where a fault becomes an empty Ref and a logged error that
 * names the asset and the bundle.
 */
#include "AssetTestSupport.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleIndex.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DataFields.h"
#include "support/ExpectError.h"

namespace assettest {
namespace {

using engine::AssetBundleManifest;
using engine::BundleIndex;
using engine::DataFields;
using engine::Ref;
using vesktest::ExpectError;

TEST(BundleIndexTest, FormatsAndParsesBackTheSameIndex) {
  BundleIndex index;
  index.name = "bootstrap/bootstrap.zpk";
  index.variant = "hd";
  index.dependencies = {"shader.zpk", "atlas.zpk"};
  // The space in "read me" must survive, which works because fields are split at tabs. The
  // dependencies above are deliberately not in alphabetical order, as their order must survive
  // too.
  index.assets = {{"SceneObject", "bootstrap"}, {"TextAsset", "read me"}};
  BundleIndex parsed = BundleIndex::Parse(index.Format());
  EXPECT_EQ(parsed.name, index.name);
  EXPECT_EQ(parsed.variant, index.variant);
  EXPECT_EQ(parsed.dependencies, index.dependencies);
  EXPECT_EQ(parsed.assets, index.assets);
  // The type is part of the entry name, so assets of different types can share a name within one
  // bundle.
  EXPECT_EQ(BundleIndex::EntryName("Sprite", "icon"), "Sprite/icon");
}

TEST(BundleIndexTest, RefusesWhatIsNotAnIndex) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : std::vector<Case>{
           {"", "bundle index line 1: not a bundle index"},
           {"vesk-zpk 2\nbundle\ta\n", "bundle index line 1: not a bundle index"},
           {"vesk-zpk 1\n", "bundle index: no bundle name"},
           {"vesk-zpk 1\nbundle\ta\nasset\tText\n",
            "bundle index line 3: unexpected 'asset\tText'"},
           {"vesk-zpk 1\nbundle\ta\nbundle\tb\n", "bundle index line 3: unexpected 'bundle\tb'"},
       }) {
    ExpectError<std::runtime_error>([&] { BundleIndex::Parse(c.text); }, c.error);
  }
  // A tab inside a name would split it into two fields when read back, so Format refuses to write
  // it. The fault lies with the caller's value, hence invalid_argument and not the runtime_error
  // of Parse.
  BundleIndex tab;
  tab.name = "a\tb";
  ExpectError<std::invalid_argument>([&] { tab.Format(); },
                                     "The bundle name 'a\tb' cannot be stored in a bundle index");
}

TEST(DataFieldsTest, ReadsValuesAndNamesWhereAWrongOneSits) {
  DataFields fields = DataFields::Parse(
      R"({"KEY": [1, 2, 255], "IV": "abc", "version": "7", "size": [3, 4],
          "list": [{"n": 1}, {"n": "x"}], "ok": true})");
  // Keys keep the order of the document and are not sorted.
  EXPECT_EQ(fields.Keys(),
            (std::vector<std::string>{"KEY", "IV", "version", "size", "list", "ok"}));
  // Bytes can be given as an array of numbers or as a text, whose characters are then taken one by
  // one.
  EXPECT_EQ(fields.Get("KEY").AsBytes(), (std::vector<std::uint8_t>{1, 2, 255}));
  EXPECT_EQ(fields.Get("IV").AsBytes(), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(fields.GetText("version"), "7");
  // The fallback stands in for a missing key only; a value of the wrong type throws, as "ok" does
  // below.
  EXPECT_EQ(fields.GetText("missing", "fallback"), "fallback");
  EXPECT_EQ(fields.GetVector2("size"), (engine::Vector2{3, 4}));
  EXPECT_TRUE(fields.GetBool("ok"));
  EXPECT_EQ(fields.Get("list").Count(), 2u);
  EXPECT_EQ(fields.Get("list").At(0).GetInt("n"), 1);
  // Parse accepted the text "x" here; the type is checked when the value is read. The path counts
  // from 0, so /list/1/n is the second element.
  ExpectError<std::runtime_error>([&] { fields.Get("list").At(1).GetInt("n"); },
                                  "at /list/1/n: must be a whole number");
  ExpectError<std::runtime_error>([&] { fields.GetText("ok"); }, "at /ok: must be a text");
  ExpectError<std::runtime_error>([&] { DataFields::Parse(R"({"b": [256]})").Get("b").AsBytes(); },
                                  "at /b/0: must be a byte value from 0 to 255");
  // Asset references are checked while parsing, unlike plain values: no getter is called here or
  // in the next case, and both throw.
  ExpectError<std::runtime_error>([&] { DataFields::Parse(R"({"r": {"$asset": 3}})"); },
                                  "at /r/$asset: must be a text");
  ExpectError<std::runtime_error>([&] { DataFields::Parse(R"({"r": {"$asset": "a", "x": ""}})"); },
                                  "at /r/x: an asset reference holds only \"$asset\", \"bundle\" "
                                  "and \"type\"");
  ExpectError<std::runtime_error>([&] { DataFields::Parse("{nope"); },
                                  testing::StartsWith("not valid JSON ("));
}

TEST(DataFieldsTest, ListsTheReferencesItHolds) {
  DataFields fields = DataFields::Parse(
      R"({"a": {"$asset": "icon", "bundle": "atlas.zpk", "type": "Sprite"},
          "b": [{"c": {"$asset": "button"}}]})");
  // References are found at any depth shown here, also inside an array, and come in document
  // order. A reference without a bundle gets an empty one, and one without a type counts as
  // "Object".
  EXPECT_EQ(fields.References(), (std::vector<engine::AssetReference>{
                                     {"atlas.zpk", "icon", "Sprite"}, {"", "button", "Object"}}));
  EXPECT_FALSE(fields.Get("a").AsAsset());  // nothing resolved it
}

class DataAndManifestTest : public AssetTest {};

TEST_F(DataAndManifestTest, ADataAssetHoldsItsJsonFields) {
  BundleWriter writer("resources");
  writer.AddAsset(std::string(AssetTypes::kDataAsset), "des",
                  R"({"KEY": [1, 2, 3, 4], "IV": [9, 8], "version": "3"})");
  writer.AddAsset(std::string(AssetTypes::kDataAsset), "list", "[1, 2]");
  Ref<engine::AssetBundle> bundle = Open(writer);
  auto des = bundle->LoadAsset<engine::DataAsset>("des", AssetTypes::kDataAsset);
  ASSERT_TRUE(des);
  EXPECT_EQ(des->Fields().Get("KEY").AsBytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(des->Fields().GetText("version"), "3");
  // The array was packed and the bundle opened without complaint; the demand for an object at the
  // root is made when the asset is loaded. The path "/" in the message is that root.
  EXPECT_FALSE(bundle->LoadAsset("list", AssetTypes::kDataAsset));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"Cannot load the asset 'list' (DataAsset) of 'resources': "
                                     "at /: a data asset is a JSON object of fields"});
}

TEST_F(DataAndManifestTest, TheManifestListsDirectAndIndirectDependenciesAndVariants) {
  // Each entry gives the name, the variant, the hash and the direct dependencies, in that order.
  AssetBundleManifest manifest("Android", {{"ui.zpk", "", "h1", {"uibase.zpk", "shader.zpk"}},
                                           {"uibase.zpk", "", "h2", {"atlas.hd", "shader.zpk"}},
                                           {"shader.zpk", "", "h3", {}},
                                           {"atlas.hd", "hd", "h4", {"shader.zpk"}},
                                           {"atlas.sd", "sd", "h5", {}}});
  BundleWriter writer("Android");
  writer.AddAsset(std::string(AssetTypes::kAssetBundleManifest), "AssetBundleManifest",
                  manifest.ToJson());
  // The Ref returned by Open is gone after this statement, but the bundle stays open until the
  // fixture closes it, so the manifest remains alive.
  auto loaded = Open(writer)->LoadAsset<AssetBundleManifest>("AssetBundleManifest",
                                                             AssetTypes::kAssetBundleManifest);
  ASSERT_TRUE(loaded);
  // The walk goes from ui.zpk to uibase.zpk, atlas.hd and shader.zpk. The shader bundle is reached
  // three ways, from ui.zpk, uibase.zpk and atlas.hd, but listed once, and ui.zpk itself is left
  // out. A bundle stands before those it depends on, so opening dependencies first means going
  // through the list backwards.
  EXPECT_EQ(loaded->GetAllDependencies("ui.zpk"),
            (std::vector<std::string>{"uibase.zpk", "atlas.hd", "shader.zpk"}));
  EXPECT_EQ(loaded->GetDirectDependencies("uibase.zpk"),
            (std::vector<std::string>{"atlas.hd", "shader.zpk"}));
  EXPECT_TRUE(loaded->GetAllDependencies("shader.zpk").empty());
  // An unknown name gives the same empty list as a bundle without dependencies, so the result does
  // not tell whether the name is listed.
  EXPECT_TRUE(loaded->GetAllDependencies("unknown.zpk").empty());
  EXPECT_EQ(loaded->GetAllAssetBundlesWithVariant(),
            (std::vector<std::string>{"atlas.hd", "atlas.sd"}));
  EXPECT_EQ(loaded->GetAllAssetBundles().size(), 5u);
  EXPECT_EQ(loaded->GetAssetBundleHash("atlas.sd"), "h5");
}

TEST_F(DataAndManifestTest, AManifestWithADependencyCycleOrAnUnlistedBundleIsRefused) {
  BundleWriter writer("Android");
  // a.zpk leads into the cycle without being part of it, so the expected message starts at b.zpk,
  // the first bundle met twice: b.zpk -> c.zpk -> b.zpk.
  writer.AddAsset(std::string(AssetTypes::kAssetBundleManifest), "cycle", R"({"bundles": [
      {"name": "a.zpk", "dependencies": ["b.zpk"]},
      {"name": "b.zpk", "dependencies": ["c.zpk"]},
      {"name": "c.zpk", "dependencies": ["b.zpk"]}]})");
  writer.AddAsset(std::string(AssetTypes::kAssetBundleManifest), "unlisted",
                  R"({"bundles": [{"name": "a.zpk", "dependencies": ["z.zpk"]}]})");
  Ref<engine::AssetBundle> bundle = Open(writer);
  // Each manifest is checked when it is loaded, so the first refusal does not keep the second from
  // being tried, and the errors come in the order of these calls.
  EXPECT_FALSE(bundle->LoadAsset("cycle"));
  EXPECT_FALSE(bundle->LoadAsset("unlisted"));
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{
                "Cannot load the asset 'cycle' (AssetBundleManifest) of 'Android': the bundles "
                "depend on each other in a cycle: b.zpk -> c.zpk -> b.zpk",
                "Cannot load the asset 'unlisted' (AssetBundleManifest) of 'Android': the bundle "
                "'a.zpk' depends on 'z.zpk', which is not listed"}));
}

}  // namespace
}  // namespace assettest
