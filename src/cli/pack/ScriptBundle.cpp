/*
 * Collects a tree of Lua files into a bundle writer and enciphers a bundle's bytes. Read first
 * gathers and sorts the paths, then checks each file, derives its module key and adds it to the
 * writer. It returns the writer, not bytes, so serialising comes before Encipher.
 */
#include "cli/pack/ScriptBundle.h"

#include <algorithm>
#include <map>

#include "cli/pack/ContentFile.h"
#include "cli/pack/PackError.h"
#include "engine/assets/AssetTypes.h"
#include "engine/core/FileIo.h"
#include "vesk/scripting/ModuleKey.h"
#include "vesk/support/CryptographHelper.h"

namespace vesk::pack {

BundleWriter ScriptBundle::Read(const std::filesystem::path& contentRoot,
                                const std::filesystem::path& folder,
                                const std::function<void()>& fileDone) {
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    // A hidden folder is not descended into, and a hidden file is skipped before the extension
    // check, so neither makes the pack fail.
    if (ContentFile::IsHidden(it->path())) {
      if (it->is_directory()) it.disable_recursion_pending();
    } else if (!it->is_directory()) {
      files.push_back(it->path());
    }
  }
  // Directory iteration has no specified order; sorting fixes the order of the assets and which of
  // two clashing scripts gets reported.
  std::sort(files.begin(), files.end());
  BundleWriter writer{std::string(kFileName)};
  std::map<std::string, std::filesystem::path> keys;
  for (const auto& file : files) {
    const auto relative = file.lexically_relative(contentRoot);
    if (file.extension() != ".lua") throw PackError(relative, "only .lua scripts belong here");
    // The path is taken relative to the scripts folder and loses its extension:
    // "game/LuaGameManager.lua" becomes "game/LuaGameManager" before the key is formed.
    std::string module = file.lexically_relative(folder).replace_extension().generic_string();
    std::string key = ModuleKey::Of(module);
    // When the key is taken, emplace keeps the earlier entry and returns it, so the message can
    // name both scripts.
    auto [at, added] = keys.emplace(key, relative);
    if (!added) {
      throw PackError(relative, "has the module key " + key + " of " + at->second.generic_string());
    }
    auto bytes = engine::FileIo::ReadBytes(file);
    if (!bytes) throw PackError(relative, "cannot be read");
    // The writer's own rejection names no content path here, so it is turned into a PackError that
    // does.
    try {
      writer.AddAsset(std::string(engine::AssetTypes::kTextAsset), key, std::move(*bytes));
    } catch (const std::invalid_argument& e) {
      throw PackError(relative, e.what());
    }
    // The callback is optional; calling an empty std::function would throw.
    if (fileDone) fileDone();
  }
  return writer;
}

std::vector<std::uint8_t> ScriptBundle::Encipher(std::span<const std::uint8_t> bundle,
                                                 std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> iv) {
  return CryptographHelper::Encrypt(bundle, key, iv);
}

}  // namespace vesk::pack
