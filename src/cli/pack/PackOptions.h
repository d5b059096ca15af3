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
  // The content version becomes the previous pack's (OUTPUT/app/newVersion.txt)
  // with its last part one higher; assetVersion is then not used.
  bool bumpVersion = false;
  // An Ed25519 private key (PEM) that signs the server's site description and
  // resource list; none when empty.
  std::filesystem::path signKey;
  std::string assetRoot = "http://127.0.0.1:8000";
  std::string minServerId = "0";
  std::string maxServerId = "0";
  // Called after each content file with the files done and the total.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

}  // namespace vesk::pack
