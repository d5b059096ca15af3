/*
 * Packs small content folders in temporary directories and checks what comes out. The fixture
 * writes a sample content; a test changes it where needed, packs it, and reads the result back
 * through the bundle, zip and cipher readers. The checks cover the file lists and checksums, the
 * dependency manifest, the enciphered scripts, the start-up archives and the application package.
 * The later tests turn to refusals: bad content must give an exact message and leave an earlier
 * output untouched. Loaded bundles and build settings are static state, so the fixture clears them
 * after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "cli/pack/ContentPacker.h"
#include "cli/pack/PackError.h"
#include "cli/pack/StagingFolder.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/BuildSettings.h"
#include "support/ContentFolder.h"
#include "support/ExpectError.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/ZipReader.h"
#include "vesk/support/CryptographHelper.h"

namespace vesk::pack {
namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::Ref;

// A failed read gives empty text, not an exception, so two failed reads compare equal.
std::string ReadText(const fs::path& file) { return engine::FileIo::ReadText(file).value_or(""); }

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  return engine::FileIo::ReadBytes(file).value_or(std::vector<std::uint8_t>());
}

// Every file below a folder: relative path -> bytes.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const fs::path& folder) {
  // The map sorts by path, so two snapshots compare equal whatever order the directory iterator
  // used. Only regular files are recorded; an empty folder leaves no trace.
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) {
      // Paths are relative to the folder and use forward slashes, so snapshots of different roots
      // can be compared.
      files[item.path().lexically_relative(folder).generic_string()] = ReadBytes(item.path());
    }
  }
  return files;
}

// Taken by value because NextEntry moves the reader forward. The names come back in archive order,
// which some tests compare.
std::vector<std::string> EntryNames(ZipReader reader) {
  std::vector<std::string> names;
  while (reader.NextEntry()) names.push_back(reader.EntryName());
  return names;
}

// The shared setup: a temporary folder with the sample content in it, and an output folder beside
// that content.
class ContentPackerTest : public ::testing::Test {
 protected:
  ContentPackerTest() : content(dir) { content.WriteSample(); }
  // The body runs before the members are destroyed, so the bundles are unloaded while the
  // temporary folder is still there. Without the two calls, bundles and settings would carry over
  // into the next test.
  ~ContentPackerTest() override {
    AssetBundle::UnloadAllAssetBundles(true);
    engine::BuildSettings::Clear();
  }

  fs::path Out() const { return dir.Path() / "out"; }

  // Must stay declared before content: members are constructed in declaration order, and content
  // is built on this folder.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
};

TEST_F(ContentPackerTest, BuildsTheApplicationFolderTheServerFolderAndTheirLists) {
  PackSummary summary = content.Pack(Out());
  EXPECT_EQ(summary.bundles, 6u);
  EXPECT_EQ(summary.scripts, 2u);
  const fs::path app = Out() / "app";
  for (const char* file :
       {"Android", "lua.zpk", "resources.zpk", "bootstrap/bootstrap.zpk", "ui.zpk", "uibase.zpk",
        "atlasitem.zpk", "gamelogo/gamelogo1.zpk", "shader.zpk", "build_settings.properties",
        "developer_config.properties"}) {
    EXPECT_TRUE(fs::is_regular_file(app / file)) << file;
  }
  // The list names every downloadable file with its size and MD5.
  const std::string list = ReadText(app / "wwwResource.txt");
  std::vector<std::string> lines;
  // Splits at line feeds and keeps empty pieces: "a\nb" gives two lines, while "a\n" gives "a" and
  // an empty one because start may equal the size. The count of 8 below therefore also rules out a
  // final line feed.
  for (std::size_t start = 0, end; start <= list.size(); start = end + 1) {
    end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    lines.push_back(list.substr(start, end - start));
  }
  // An assertion, since lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_THAT(lines[0], testing::StartsWith("Android$"));
  for (const std::string& line : lines) {
    // A line is path$size$MD5. In "ui.zpk$12$ab" the signs stand at 6 and 9, so the size is the 9
    // - 6 - 1 = 2 characters from 7 and the MD5 starts at 10.
    const auto first = line.find('$');
    const auto second = line.find('$', first + 1);
    const std::string path = line.substr(0, first);
    const auto bytes = ReadBytes(app / path);
    EXPECT_EQ(line.substr(first + 1, second - first - 1), std::to_string(bytes.size())) << path;
    EXPECT_EQ(line.substr(second + 1), MobileUtil::GenMD5(bytes)) << path;
    // The server folder holds the same bytes one level deeper, under the platform's name.
    EXPECT_EQ(ReadBytes(Out() / "server" / "Android" / path), bytes) << path;
  }
  EXPECT_EQ(ReadText(Out() / "server" / "Android" / "wwwResource.txt"), list);

  // The checksum is the MD5 of the whole list. A changed file alters its line, the line alters the
  // checksum, and both the version file and the site description must carry the new value.
  const std::string checksum =
      MobileUtil::GenMD5(std::vector<std::uint8_t>(list.begin(), list.end()));
  EXPECT_EQ(ReadText(app / "newVersion.txt"),
            "apkVersion:1.0.1\nassetVersion:1.0.0.5\nassetChecksum:" + checksum);
  const std::string site = ReadText(Out() / "server" / "xml" / "qov.xml");
  EXPECT_THAT(site, testing::HasSubstr("<assetChecksum>" + checksum + "</assetChecksum>"));
  EXPECT_THAT(site, testing::HasSubstr("<assetVersion>1.0.0.5</assetVersion>"));
  EXPECT_THAT(site, testing::HasSubstr("<AssetRoot>http://127.0.0.1:8000</AssetRoot>"));
  // The package and the start-up archives are written only on request, which this call to Pack did
  // not make.
  EXPECT_FALSE(fs::exists(Out() / "app.apk"));
  EXPECT_FALSE(fs::exists(app / "tk3x9q.zip"));
}

TEST_F(ContentPackerTest, DependenciesComeFromWhatTemplatesAndSpritesReference) {
  content.Pack(Out());
  // The manifest travels as an asset in a bundle of its own, named after the platform.
  Ref<AssetBundle> manifestBundle = AssetBundle::LoadFromFile((Out() / "app" / "Android").string());
  ASSERT_TRUE(manifestBundle);
  auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>(
      "AssetBundleManifest", engine::AssetTypes::kAssetBundleManifest);
  ASSERT_TRUE(manifest);
  // The list includes atlasitem.zpk, which uibase.zpk needs in its turn, as the next check shows.
  EXPECT_EQ(manifest->GetAllDependencies("ui.zpk"),
            (std::vector<std::string>{"uibase.zpk", "atlasitem.zpk"}));
  EXPECT_EQ(manifest->GetDirectDependencies("uibase.zpk"),
            std::vector<std::string>{"atlasitem.zpk"});
  EXPECT_TRUE(manifest->GetAllDependencies("bootstrap/bootstrap.zpk").empty());
  // A bundle's hash is the MD5 of its packed file, computed the same way as in the download list.
  EXPECT_EQ(manifest->GetAssetBundleHash("shader.zpk"),
            MobileUtil::GenMD5(ReadBytes(Out() / "app" / "shader.zpk")));

  // The atlas packs as a texture with its sprites.
  Ref<AssetBundle> atlas = AssetBundle::LoadFromFile((Out() / "app" / "atlasitem.zpk").string());
  auto sword = atlas->LoadAsset<engine::Sprite>("sword", engine::AssetTypes::kSprite);
  auto shield = atlas->LoadAsset<engine::Sprite>("shield", engine::AssetTypes::kSprite);
  ASSERT_TRUE(sword && shield);
  // Both sprites must refer to one texture, not to a copy each.
  EXPECT_TRUE(sword->Texture() == shield->Texture());
  EXPECT_EQ(shield->Pivot(), (engine::Vector2{0.5f, 0}));
  EXPECT_FALSE(atlas->LoadAsset("items", engine::AssetTypes::kSprite));  // the atlas lists them
  Ref<AssetBundle> logo =
      AssetBundle::LoadFromFile((Out() / "app" / "gamelogo/gamelogo1.zpk").string());
  ASSERT_TRUE(logo);
  // The name keeps its folder, so it equals the path below the application folder.
  EXPECT_EQ(logo->Name(), "gamelogo/gamelogo1.zpk");
  // The same name loads as a texture and as a sprite; the type tells the two assets apart.
  EXPECT_TRUE(logo->LoadAsset("gameLogo1", engine::AssetTypes::kTexture2D));
  EXPECT_TRUE(logo->LoadAsset("gameLogo1", engine::AssetTypes::kSprite));
}

TEST_F(ContentPackerTest, TheScriptBundleDeciphersWithTheKeyOfTheDataAssetDes) {
  content.Pack(Out());
  // Key and IV must equal those in the sample's des.data.json. The IV here is the key in reverse
  // order.
  std::vector<std::uint8_t> key{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<std::uint8_t> iv(key.rbegin(), key.rend());
  auto plain = CryptographHelper::Decrypt(ReadBytes(Out() / "app" / "lua.zpk"), key, iv);
  Ref<AssetBundle> scripts = AssetBundle::LoadFromMemory(plain);
  ASSERT_TRUE(scripts);
  EXPECT_EQ(scripts->GetAllAssetNames(), (std::vector<std::string>{"game_LuaGameManager", "main"}));
  EXPECT_EQ(scripts->LoadAsset<engine::TextAsset>("main", engine::AssetTypes::kTextAsset)->Text(),
            "print('main')\n");
}

TEST_F(ContentPackerTest, OnRequestWritesTheStartupArchivesAndTheApplicationPackage) {
  // The second argument asks for the start-up archives and the package.
  content.Pack(Out(), true);
  const fs::path app = Out() / "app";
  // The archive's file name and its cipher key are the same string, the asset_bundle_key of the
  // build settings. The archive has to be deciphered before it opens as a zip.
  auto startup = Xxtea::Decrypt(ReadBytes(app / "tk3x9q.zip"), "tk3x9q");
  EXPECT_EQ(EntryNames(ZipReader::OpenMemory(startup)),
            (std::vector<std::string>{"Android", "bootstrap/bootstrap.zpk"}));
  auto resources = Xxtea::Decrypt(ReadBytes(app / "tk3x9qres.zip"), "tk3x9q");
  // Eight entries, as many as the download list has lines.
  EXPECT_EQ(EntryNames(ZipReader::OpenMemory(resources)).size(), 8u);

  // The package holds the application folder under assets/, the enciphered archives included.
  auto names = EntryNames(ZipReader::OpenFile(Out() / "app.apk"));
  EXPECT_THAT(names, testing::Contains("assets/Android"));
  EXPECT_THAT(names, testing::Contains("assets/resources.zpk"));
  EXPECT_THAT(names, testing::Contains("assets/build_settings.properties"));
  EXPECT_THAT(names, testing::Contains("assets/tk3x9qres.zip"));
  // The engine reads bundles inside the package.
  EXPECT_TRUE(AssetBundle::LoadFromFile("jar:file://" + (Out() / "app.apk").string() +
                                        "!/assets/shader.zpk"));
}

TEST_F(ContentPackerTest, TheSameContentPacksToTheSameBytesTwice) {
  // Packing with the archives and the package puts the zip files under the comparison as well, so
  // a time stamp or a folder order taken from the machine would show up.
  content.Pack(dir.Path() / "first", true);
  content.Pack(dir.Path() / "second", true);
  auto first = Snapshot(dir.Path() / "first");
  auto second = Snapshot(dir.Path() / "second");
  // Compared first because second[file] inserts an empty entry for an absent path, which would
  // hide the difference in file count.
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [file, bytes] : first) EXPECT_TRUE(second[file] == bytes) << file;
  // A change shows in the list: one line differs.
  content.Write("bundles/shader.zpk/default.shader", "UI/Other\n");
  // Packs without the start-up archives, since only the two lists are compared from here on.
  content.Pack(dir.Path() / "third");
  EXPECT_NE(ReadText(dir.Path() / "third/app/wwwResource.txt"),
            ReadText(dir.Path() / "first/app/wwwResource.txt"));
}

// Inside a language folder the manifest bundle takes the language's name, zh/zh, where the plain
// layout has Android. The scripts are written once in the content but packed into each language
// folder.
TEST_F(ContentPackerTest, LanguageFoldersEachGetTheirBundlesManifestAndScripts) {
  content.Remove("bundles");
  content.Write("languages/zh/ui.zpk/hello.txt", "你好");
  content.Write("languages/en/ui.zpk/hello.txt", "hello");
  content.Pack(Out());
  for (const char* file :
       {"zh/zh", "zh/ui.zpk", "zh/lua.zpk", "en/en", "en/ui.zpk", "en/lua.zpk"}) {
    EXPECT_TRUE(fs::is_regular_file(Out() / "app" / file)) << file;
  }
  EXPECT_THAT(ReadText(Out() / "app/wwwResource.txt"), testing::HasSubstr("zh/zh$"));
}

TEST_F(ContentPackerTest, ReportsProgressUpToEveryContentFile) {
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  PackOptions options;
  options.content = content.Root();
  options.output = Out();
  options.progress = [&](std::size_t done, std::size_t total) {
    reports.emplace_back(done, total);
  };
  // Calls the packer directly so that the options can carry a progress callback. The callback
  // writes to a local vector, which outlives the call.
  ContentPacker::Pack(options);
  // An assertion, because back() on an empty vector is undefined.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().first, reports.back().second);
  // Changes whenever WriteSample gains or loses a file.
  EXPECT_EQ(reports.back().second, 15u);  // the content's files
  // Starts at 1 to compare each report with the one before. The count may repeat but must not go
  // back.
  for (std::size_t i = 1; i < reports.size(); ++i)
    EXPECT_GE(reports[i].first, reports[i - 1].first);
}

// One way to spoil the sample: a name for the failure trace, the change that spoils it, and the
// start of the expected message, which opens with the offending path relative to the content
// folder.
struct BadContent {
  const char* what;
  std::function<void(const vesktest::ContentFolder&)> change;
  const char* error;
};

TEST_F(ContentPackerTest, RefusesBadContentNamingTheFileAndLeavesTheOutputAsItWas) {
  // A good output has to exist first, so that each refused pack has something it could damage.
  content.Pack(Out());
  const auto before = Snapshot(Out());
  const std::vector<BadContent> cases = {
      {"unknown file kind", [](auto& c) { c.Write("bundles/ui.zpk/model.fbx", "x"); },
       "bundles/ui.zpk/model.fbx: not a kind of asset file vesk packs"},
      {"bad JSON", [](auto& c) { c.Write("bundles/ui.zpk/bad.template.json", "{"); },
       "bundles/ui.zpk/bad.template.json: not valid JSON"},
      {"bad template",
       [](auto& c) { c.Write("bundles/ui.zpk/bad.template.json", R"({"layer": 99})"); },
       "bundles/ui.zpk/bad.template.json: at /layer: must lie from 0 to 31"},
      {"missing bundle",
       [](auto& c) {
         // The template names its bundle explicitly, and no folder of that name exists in the
         // content.
         c.Write("bundles/ui.zpk/x.template.json",
                 R"({"children": [{"template": {"$asset": "a", "bundle": "none.zpk"}}]})");
       },
       "bundles/ui.zpk/x.template.json: refers to the bundle 'none.zpk', which the content does "
       "not hold"},
      {"missing asset",
       [](auto& c) {
         // The line break inside the raw string is white space between two JSON tokens, so the
         // file still parses and the missing sprite is what gets reported.
         c.Write("bundles/ui.zpk/x.data.json", R"({"icon": {"$asset": "axe", "bundle":
                 "atlasitem.zpk", "type": "Sprite"}})");
       },
       "bundles/ui.zpk/x.data.json: refers to 'axe' (Sprite), which the bundle atlasitem.zpk does "
       "not hold"},
      {"ambiguous",
       [](auto& c) {
         // No "type" is given, so the name alone has to settle which asset is meant.
         c.Write("bundles/ui.zpk/x.data.json",
                 R"({"icon": {"$asset": "sword", "bundle": "atlasitem.zpk"}})");
         // Gives the bundle a text asset with the same name as the atlas's sprite, which makes the
         // reference above fit both.
         c.Write("bundles/atlasitem.zpk/sword.txt", "also a sword");
       },
       "bundles/ui.zpk/x.data.json: the reference to 'sword' in atlasitem.zpk fits several assets: "
       "give its \"type\""},
      {"copy cycle",
       [](auto& c) {
         // A reference without "bundle" looks in its own bundle, so a copies b and b copies a.
         c.Write("bundles/ui.zpk/a.template.json",
                 R"({"children": [{"template": {"$asset": "b"}}]})");
         c.Write("bundles/ui.zpk/b.template.json",
                 R"({"children": [{"template": {"$asset": "a"}}]})");
       },
       "bundles/ui.zpk/a.template.json: reference cycle: ui.zpk/a -> ui.zpk/b -> ui.zpk/a"},
      {"dependency cycle",
       [](auto& c) {
         // One new reference closes the ring: ui.zpk already needs uibase.zpk, and that needs
         // atlasitem.zpk.
         c.Write("bundles/atlasitem.zpk/back.data.json",
                 R"({"ui": {"$asset": "panel", "bundle": "ui.zpk"}})");
       },
       "bundles: the bundles depend on each other in a cycle: atlasitem.zpk -> ui.zpk -> "
       "uibase.zpk -> atlasitem.zpk"},
      {"variants differ",
       [](auto& c) {
         // Folders that differ only in their last suffix are variants of one bundle and must hold
         // the same asset names; here one has a and the other b.
         c.Write("bundles/skin.hd/a.txt", "a");
         c.Write("bundles/skin.sd/b.txt", "b");
       },
       "bundles/skin.sd: the variants skin.hd and skin.sd must hold the same assets"},
      {"loose file", [](auto& c) { c.Write("bundles/readme.txt", "x"); },
       "bundles/readme.txt: files belong in a bundle folder (a folder named like ui.zpk)"},
      {"sprite outside",
       [](auto& c) {
         // Replaces the sample's atlas file. The 65 has to stay beyond the edge of the image
         // items, or the case no longer fails.
         c.Write("bundles/atlasitem.zpk/items.atlas.json",
                 R"({"sprites": [{"name": "big", "rect": [0, 0, 65, 32]}]})");
       },
       "bundles/atlasitem.zpk/items.atlas.json: the sprite 'big' lies outside its texture 'items'"},
      {"atlas alone", [](auto& c) { c.Write("bundles/ui.zpk/lonely.atlas.json", "{}"); },
       "bundles/ui.zpk/lonely.atlas.json: an atlas file needs its image lonely.png beside it"},
      {"not png", [](auto& c) { c.Write("bundles/ui.zpk/fake.png", "GIF89a"); },
       "bundles/ui.zpk/fake.png: not a PNG image"},
      {"scripts without key", [](auto& c) { c.Remove("resources/des.data.json"); },
       "resources/des.data.json: is needed to encipher the scripts of lua/"},
      {"bad key",
       [](auto& c) { c.Write("resources/des.data.json", R"({"KEY": [1, 2], "IV": [3]})"); },
       "resources/des.data.json: Specified key is not a valid size for this algorithm."},
      {"taken name", [](auto& c) { c.Write("bundles/lua.zpk/a.txt", "a"); },
       "bundles/lua.zpk: the name lua.zpk is taken by a file vesk pack writes"},
      {"unknown folder", [](auto& c) { c.Write("art/a.png", "x"); },
       "art: is not part of a content folder (app, bundles, languages, lua, resources)"},
      {"two keys",
       [](auto& c) {
         // The folder separator turns into an underscore in the module key, so this file and
         // game_a.lua both become game_a. Empty scripts are enough, since only the paths clash.
         c.Write("lua/game/a.lua", "");
         c.Write("lua/game_a.lua", "");
       },
       "lua/game_a.lua: has the module key game_a of lua/game/a.lua"},
  };
  for (const BadContent& c : cases) {
    // All cases fail at the same lines below; the trace adds which case it was.
    SCOPED_TRACE(c.what);
    // A fresh content for each case keeps one case's damage out of the next.
    vesktest::TempDir scratch;
    vesktest::ContentFolder bad(scratch);
    bad.WriteSample();
    c.change(bad);
    // Packs over the good output made at the top. Only the start of the message is compared, so
    // details may follow it.
    vesktest::ExpectError<PackError>([&] { bad.Pack(Out()); }, testing::StartsWith(c.error));
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both snapshots.
    EXPECT_TRUE(Snapshot(Out()) == before);
  }
  // Nothing half-done stays beside the output.
  std::vector<std::string> beside;
  // Looks only at direct children, where a leftover working folder would appear. The scratch
  // contents live in temporary folders of their own.
  for (const auto& item : fs::directory_iterator(dir.Path())) {
    beside.push_back(item.path().filename().string());
  }
  // The iterator's order is unspecified, so the names are sorted before the comparison.
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"content", "out"}));
}

TEST_F(ContentPackerTest, StartupArchivesNeedTheAssetBundleKey) {
  // Overwrites the sample's settings with a file that lacks the key. The pack then has to ask for
  // the archives, because they are what the key enciphers.
  content.Write("app/build_settings.properties", "login_server_url=http://x\n");
  vesktest::ExpectError<PackError>(
      [&] { content.Pack(Out(), true); },
      "app/build_settings.properties: sets no asset_bundle_key, which enciphers the start-up "
      "archives");
}

TEST_F(ContentPackerTest, NeverReplacesAFolderItDidNotWrite) {
  vesktest::TempDir other;
  // A file no pack produced marks the folder as someone else's.
  other.Write("precious.txt", "keep me");
  vesktest::ExpectError<std::runtime_error>(
      [&] { content.Pack(other.Path()); },
      testing::HasSubstr("holds files vesk pack did not write"));
  // The refusal has to come before anything in the folder is removed or overwritten.
  EXPECT_EQ(ReadText(other.Path() / "precious.txt"), "keep me");
}

}  // namespace
}  // namespace vesk::pack
