#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "vesk/startup/CurrentBundleVersion.h"

namespace vesk::pack {

// What `vesk pack` is asked to build.
struct PackOptions {
  std::filesystem::path content;
  std::filesystem::path output;
  bool applicationPackage = false;  // also OUTPUT/app.apk
  bool startupArchives = false;     // also the enciphered start-up archives
  std::string apkVersion{CurrentBundleVersion::version};
  std::string assetVersion = "1.0.0.0";
  std::string assetRoot = "http://127.0.0.1:8000";
  std::string minServerId = "0";
  std::string maxServerId = "0";
  // Called after each content file with the files done and the total.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

// What a pack built.
struct PackSummary {
  std::size_t bundles = 0;
  std::size_t assets = 0;
  std::size_t scripts = 0;
  std::size_t resourceFiles = 0;  // entries of the resource list
  std::filesystem::path output;
};

}  // namespace vesk::pack
