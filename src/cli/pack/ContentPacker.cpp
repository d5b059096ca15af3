/*
 * Turns a content folder into a release: the application's files, the server folder and, on
 * request, start-up archives and an application package. Pack runs the steps of Run in a set
 * order, and they pass their results on through its fields. Everything is built in a staging
 * folder, mostly below its "app" folder, and committed at the end. The central piece of shared
 * state is resourceFiles: the packing steps add to it, and the archives, the resource list and the
 * server folder are made from it.
 */
#include "cli/pack/ContentPacker.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include "cli/pack/FixedTimeStamp.h"
#include "cli/pack/PackError.h"
#include "cli/pack/ReleaseSigner.h"
#include "cli/pack/ReleaseTexts.h"
#include "cli/pack/ResourceList.h"
#include "cli/pack/ScriptBundle.h"
#include "cli/pack/StagingFolder.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/DataFields.h"
#include "engine/assets/Resources.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/core/TextTools.h"
#include "engine/platform/BuildSettings.h"
#include "vesk/assets/Xxtea.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/ZipWriter.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/ContentVersion.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"
#include "vesk/startup/flow/VersionFile.h"

namespace vesk::pack {
namespace {

namespace fs = std::filesystem;

// Serves both as the list of permitted names in CheckLayout and as the list of folders whose files
// are counted for the progress.
constexpr std::array<std::string_view, 5> kContentFolders = {"app", "bundles", "languages", "lua",
                                                             "resources"};
constexpr const char* kBuildSettingsFile = "build_settings.properties";
constexpr const char* kDeveloperConfigFile = "developer_config.properties";
// Looked for anywhere in a path, so it also matches inside a language folder, as in
// "en/bootstrap/ui.zpk".
constexpr const char* kStartupFolder = "bootstrap/";
// Clients read a missing installed version as "0.0.0.0" and compare only
// versions of as many parts, so a content version of another length would
// never be offered as an update.
constexpr std::size_t kVersionParts = 4;

// Missing parent folders are created and an existing file is replaced. The test after writing
// covers a failed opening too, since the stream then stays in its failed state.
void WriteFile(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("Cannot write " + file.string());
}

// Views the bytes as text without copying them; the view is needed only during the call.
void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Sorted because a directory walk has no set order, and the files of the application package are
// zipped in the order returned here.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A zip of files below `folder`, named by their relative paths.
void WriteZip(const fs::path& archive, const fs::path& folder,
              const std::vector<std::string>& files, const std::string& prefix = {}) {
  ZipWriter writer(archive);
  for (const std::string& file : files) {
    writer.AddFile(prefix + file, folder / file, FixedTimeStamp::kValue);
  }
  writer.Finish();
}

}  // namespace

// The state of one Pack call. `options` is a reference, so the caller's options must outlive it.
// Fields are initialised in the order of their declaration: `app` is built from `staging` and has
// to stay below it.
struct ContentPacker::Run {
  const PackOptions& options;
  fs::path content;
  StagingFolder staging;
  fs::path app;
  std::size_t done = 0;
  // Summed up by CheckLayout, which therefore has to run before the first file is reported.
  std::size_t total = 0;
  std::vector<std::string> resourceFiles;  // relative to the application folder
  // Named like the entries of resourceFiles, which hold the manifests too; kept apart because the
  // start-up archive needs them whatever their path.
  std::vector<std::string> manifests;
  // Kept beyond PackResources because PackScripts takes the cipher's key from it. Empty if the
  // content has no "resources" folder.
  std::optional<BundleTree> resources;
  std::optional<ReleaseSigner> signer;
  std::string assetVersion;
  PackSummary summary;

  explicit Run(const PackOptions& given)
      : options(given),
        content(fs::absolute(given.content).lexically_normal()),
        staging(given.output),
        app(staging.Path() / "app") {}

  void FileDone() {
    ++done;
    if (options.progress) options.progress(done, total);
  }
  // The function returned holds a pointer to this Run and must not be kept longer than it.
  std::function<void()> Counter() {
    return [this] { FileDone(); };
  }

  void CheckLayout() {
    if (!fs::is_directory(content)) {
      throw PackError(options.content, "is not a content folder");
    }
    // Hidden entries are passed over; anything else must be a folder with one of the permitted
    // names, so a stray file or a misspelt folder stops the pack instead of being left out
    // silently.
    for (const auto& item : fs::directory_iterator(content)) {
      const std::string name = item.path().filename().string();
      if (name.starts_with(".")) continue;
      if (std::find(kContentFolders.begin(), kContentFolders.end(), name) ==
              kContentFolders.end() ||
          !item.is_directory()) {
        throw PackError(name,
                        "is not part of a content folder (app, bundles, languages, lua, "
                        "resources)");
      }
    }
    if (fs::exists(content / "bundles") && fs::exists(content / "languages")) {
      throw PackError("languages", "a content folder has bundles or languages, not both");
    }
    for (std::string_view folder : kContentFolders) {
      if (fs::exists(content / folder)) total += BundleTree::CountFiles(content / folder);
    }
  }

  // The content version of this release: given, or the previous pack's
  // bumped. Checked before anything is packed.
  void ResolveAssetVersion() {
    assetVersion = options.assetVersion;
    if (options.bumpVersion) {
      const fs::path previous = options.output / "app" / ReleaseTexts::kVersionFileName;
      // Reads the version from the output folder of the pack before, so it has to happen before
      // Commit.
      auto text = engine::FileIo::ReadText(previous);
      if (!text) {
        throw std::invalid_argument("--bump-version needs the previous pack: " + previous.string() +
                                    " cannot be read");
      }
      const std::string before = VersionFile::ReadAssetVersion(*text);
      auto bumped = ContentVersion::Bump(before);
      if (!bumped) {
        throw std::invalid_argument("--bump-version: " + previous.string() +
                                    " holds no valid content version (" + before + ")");
      }
      assetVersion = *bumped;
    }
    if (!ContentVersion::IsValid(assetVersion) ||
        std::count(assetVersion.begin(), assetVersion.end(), '.') != kVersionParts - 1) {
      throw std::invalid_argument("the content version '" + assetVersion +
                                  "' is not four decimal numbers joined by '.' (as 1.0.0.5)");
    }
  }

  // A build whose settings carry the public key accepts only lists signed
  // by its private half: packing its server folder unsigned, or with another
  // key, would stop every client's update.
  void LoadSigner() {
    const std::string expected = BuildSetting(ListSignatureVerifier::kPublicKeySetting);
    if (!options.signKey.empty()) signer.emplace(options.signKey);
    const std::string settings = "app/" + std::string(kBuildSettingsFile);
    if (!expected.empty() && !signer) {
      throw PackError(settings, "sets list_signing_key: give its private key with --sign-key");
    }
    // The signer can be used without a test here, as the check above has thrown if a key is
    // expected and none was given. With no key expected, a signer is accepted as it is.
    if (!expected.empty() && signer->PublicKeyText() != engine::TextTools::Trim(expected)) {
      throw PackError(settings, "sets a list_signing_key that is not the public half of " +
                                    options.signKey.string());
    }
  }

  void CopyApplicationFiles() {
    // Created even if the content has no "app" folder, because later steps write into it.
    fs::create_directories(app);
    if (!fs::exists(content / "app")) return;
    for (const fs::path& file : FilesBelow(content / "app")) {
      const fs::path relative = file.lexically_relative(content / "app");
      // The whole relative path is compared, so only files directly in "app" are refused; the same
      // names in a subfolder are copied.
      if (relative == ReleaseTexts::kVersionFileName || relative == ResourceList::kFileName ||
          relative == engine::Resources::kFileName) {
        throw PackError(file.lexically_relative(content), "is a file vesk pack writes itself");
      }
      fs::create_directories((app / relative).parent_path());
      fs::copy_file(file, app / relative);
      FileDone();
    }
  }

  // A setting that is not found comes back as an empty string, which the callers take as "not
  // set".
  std::string BuildSetting(std::string_view key) {
    return engine::BuildSettings::ReadFrom(content / "app" / kBuildSettingsFile, key, "");
  }

  // Without a developer configuration, this is the value a fresh GameConfig starts with.
  std::string ResourceId() {
    GameConfig config;
    if (auto text = engine::FileIo::ReadText(content / "app" / kDeveloperConfigFile)) {
      engine::ConsoleCapture quiet;  // the configuration reports what it read
      config.ApplyDeveloperConfig(*text);
    }
    return config.resid();
  }

  // The result goes into the application folder but not into resourceFiles, so it is neither
  // listed nor copied to the server folder.
  void PackResources() {
    if (!fs::exists(content / "resources")) return;
    resources = BundleTree::ReadSingle(content, content / "resources",
                                       std::string(engine::Resources::kBundleName),
                                       std::string(engine::Resources::kFileName), Counter());
    resources->Write(app);
    summary.assets += resources->AssetCount();
  }

  // `under` is empty or ends in "/", as it is put straight before the names. For the language "en"
  // the manifest is "en" and `under` is "en/", so the manifest file is listed as "en/en".
  void PackTree(const fs::path& folder, const std::string& manifestName, const std::string& under) {
    BundleTree tree = BundleTree::Read(content, folder, manifestName, Counter());
    for (const std::string& file : tree.Write(app / under)) resourceFiles.push_back(under + file);
    manifests.push_back(under + manifestName);
    summary.bundles += tree.Bundles().size();
    summary.assets += tree.AssetCount();
  }

  // Returns the prefix of each tree packed: one empty string for "bundles", or one such as "en/"
  // for each language. CheckLayout has made sure that the two do not occur together.
  std::vector<std::string> PackTrees() {
    std::vector<std::string> roots;
    if (fs::exists(content / "bundles")) {
      PackTree(content / "bundles", "Android", "");
      roots.push_back("");
    }
    if (fs::exists(content / "languages")) {
      std::vector<fs::path> languages;
      for (const auto& item : fs::directory_iterator(content / "languages")) {
        if (!item.path().filename().string().starts_with(".")) languages.push_back(item.path());
      }
      // Settles the order in which the languages are read and their files enter resourceFiles.
      std::sort(languages.begin(), languages.end());
      for (const fs::path& language : languages) {
        if (!fs::is_directory(language)) {
          throw PackError(language.lexically_relative(content), "a language is a folder");
        }
        const std::string name = language.filename().string();
        PackTree(language, name, name + "/");
        roots.push_back(name + "/");
      }
    }
    return roots;
  }

  // Enciphers the scripts once and writes the same bytes below each root. Needs PackResources for
  // the key and PackTrees for the roots, so it comes after both.
  void PackScripts(const std::vector<std::string>& roots) {
    if (!fs::exists(content / "lua")) return;
    BundleWriter scripts = ScriptBundle::Read(content, content / "lua", Counter());
    summary.scripts = scripts.Index().assets.size();
    const PackedAsset* des = nullptr;
    if (resources) {
      // The bundle lookup cannot give null: ReadSingle stored its one bundle under this very name.
      auto found = resources->Find(engine::Resources::kBundleName)
                       ->Find("des", engine::AssetTypes::kDataAsset);
      if (!found.empty()) des = found.front();
    }
    if (des == nullptr) {
      throw PackError("resources/des.data.json", "is needed to encipher the scripts of lua/");
    }
    std::vector<std::uint8_t> enciphered;
    try {
      engine::DataFields fields = engine::DataFields::Parse(
          std::string_view(reinterpret_cast<const char*>(des->bytes.data()), des->bytes.size()));
      // The cipher works on the finished archive, so the plain one is written first. It lies
      // outside "app" and is removed again, which keeps it out of the application package.
      const fs::path plain = staging.Path() / "lua.plain.zpk";
      scripts.Write(plain);
      enciphered = ScriptBundle::Encipher(*engine::FileIo::ReadBytes(plain),
                                          fields.Get("KEY").AsBytes(), fields.Get("IV").AsBytes());
      fs::remove(plain);
    } catch (const std::runtime_error& e) {
      // Failures in this block are reported against the file that holds the key, including those
      // of writing the plain archive.
      throw PackError(des->file, e.what());
    }
    for (const std::string& root : roots) {
      WriteFile(app / root / ScriptBundle::kFileName, enciphered);
      resourceFiles.push_back(root + std::string(ScriptBundle::kFileName));
    }
  }

  // Has to follow PackScripts, or the script bundles would be missing from the second archive.
  void WriteStartupArchives() {
    if (!options.startupArchives) return;
    const std::string key = BuildSetting(GameUtil::kAssetBundleKeySetting);
    if (key.empty()) {
      throw PackError("app/" + std::string(kBuildSettingsFile),
                      "sets no asset_bundle_key, which enciphers the start-up archives");
    }
    // The first archive holds the manifests and the files with "bootstrap/" in their path, the
    // second all resource files. Neither is added to resourceFiles, so they stay out of the
    // resource list and the server folder but do reach the application package.
    std::vector<std::string> startup = manifests;
    for (const std::string& file : resourceFiles) {
      if (file.find(kStartupFolder) != std::string::npos) startup.push_back(file);
    }
    WriteArchive(key + ".zip", key, startup);
    WriteArchive(key + "res.zip", key, resourceFiles);
  }

  // Takes `files` by value, so sorting them leaves the caller's list as it was. The plain zip is
  // built outside "app", enciphered into it and then removed.
  void WriteArchive(const std::string& name, const std::string& key,
                    std::vector<std::string> files) {
    std::sort(files.begin(), files.end());
    const fs::path plain = staging.Path() / (name + ".plain");
    WriteZip(plain, app, files);
    WriteFile(app / name, Xxtea::Encrypt(*engine::FileIo::ReadBytes(plain), key));
    fs::remove(plain);
  }

  // Everything in resourceFiles must already lie in the application folder, since the entries and
  // the server's copies are both taken from there.
  void WriteListsAndServer() {
    const auto entries = ResourceList::Of(app, resourceFiles);
    const std::string list = ResourceList::Format(entries);
    summary.resourceFiles = entries.size();
    // Values are given by position, so their order must match the fields of Release. The hash is
    // that of the list text, and the same text is written to the application and the server
    // folder; changing it after this point would break the match.
    ReleaseTexts::Release release{
        options.apkVersion,
        assetVersion,
        MobileUtil::GenMD5(std::vector<std::uint8_t>(list.begin(), list.end())),
        options.assetRoot,
        options.minServerId,
        options.maxServerId};
    WriteFile(app / ResourceList::kFileName, list);
    WriteFile(app / ReleaseTexts::kVersionFileName, ReleaseTexts::VersionFile(release));

    const fs::path server = staging.Path() / "server";
    for (const std::string& file : resourceFiles) {
      fs::create_directories((server / "Android" / file).parent_path());
      fs::copy_file(app / file, server / "Android" / file);
    }
    WriteFile(server / "Android" / ResourceList::kFileName, list);
    WriteFile(server / "xml" / (ResourceId() + ".xml"), ReleaseTexts::SiteDescription(release));
    // Signing comes after both files are written, as it works on the files. Only the server's
    // copies are signed.
    if (signer) {
      signer->SignFile(server / "Android" / ResourceList::kFileName);
      signer->SignFile(server / "xml" / (ResourceId() + ".xml"));
    }
  }

  // Packs whatever the earlier steps left in "app", so it must be the last to run before Commit. A
  // file "version/a.txt" there becomes the entry "assets/version/a.txt".
  void WriteApplicationPackage() {
    if (!options.applicationPackage) return;
    std::vector<std::string> files;
    for (const fs::path& file : FilesBelow(app)) {
      files.push_back(file.lexically_relative(app).generic_string());
    }
    // The package is written beside "app", not into it, so it is no part of the folder it packs.
    WriteZip(staging.Path() / "app.apk", app, files, "assets/");
  }
};

PackSummary ContentPacker::Pack(const PackOptions& options) {
  Run run(options);
  // Version, layout and signing key are checked before the first file is packed, so a wrong option
  // is reported without waiting for the packing.
  run.ResolveAssetVersion();
  run.CheckLayout();
  run.LoadSigner();
  run.CopyApplicationFiles();
  run.PackResources();
  const std::vector<std::string> roots = run.PackTrees();
  run.PackScripts(roots);
  run.WriteStartupArchives();
  run.WriteListsAndServer();
  run.WriteApplicationPackage();
  // Commit is reached only if no step before it has thrown.
  run.staging.Commit();
  run.summary.output = fs::absolute(options.output).lexically_normal();
  // Closes the progress at its full count, also for content without files, where FileDone was
  // never called.
  if (options.progress) options.progress(run.total, run.total);
  return run.summary;
}

}  // namespace vesk::pack
