#pragma once

#include <string>

#include "vesk/startup/flow/VersionFile.h"

namespace vesk::pack {

// The texts that tell the client which content it has and where the
// resource server is: the version file "newVersion.txt" and the site
// description XML.
class ReleaseTexts {
 public:
  static constexpr const char* kVersionFileName = ::vesk::VersionFile::kFileName;

  struct Release {
    std::string apkVersion;
    std::string assetVersion;
    std::string assetChecksum;  // MD5 of the resource list
    std::string assetRoot;      // the resource server's base address
    std::string minServerId;
    std::string maxServerId;
  };

  // "apkVersion:…\nassetVersion:…\nassetChecksum:…", no final line end.
  static std::string VersionFile(const Release& release);
  // <site><resource><AssetRoot>…</AssetRoot><assetVersion>…</assetVersion>
  // <assetChecksum>…</assetChecksum><apkVersion>…</apkVersion>
  // <min_serverid>…</min_serverid><max_serverid>…</max_serverid></resource></site>
  static std::string SiteDescription(const Release& release);
};

}  // namespace vesk::pack
