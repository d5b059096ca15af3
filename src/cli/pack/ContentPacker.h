#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/pack/BundleTree.h"
#include "cli/pack/PackOptions.h"
#include "cli/pack/PackSummary.h"

namespace vesk::pack {

// Builds every file the client reads from a content folder (see
// docs/CONTENT.md):
//   OUTPUT/app/     the application folder: the files of content/app, the
//                   built-in resources "resources.zpk", the bundles with
//                   their manifest ("Android", or one per language folder),
//                   the script bundle "lua.zpk", "newVersion.txt" and
//                   "wwwResource.txt"; on request the start-up archives
//                   key + ".zip" and key + "res.zip"
//   OUTPUT/app.apk  on request, the application folder as a package below
//                   "assets/"
//   OUTPUT/server/  the resource server: "Android/…", its
//                   "Android/wwwResource.txt", and "xml/<resid>.xml"
// Everything is written to a staging folder first and moved into place at
// the end, so bad content leaves the output as it was. The start-up
// archives' key and the list-signing key are read from content/app's build
// settings file the way the client reads it, without touching the settings
// the running process has loaded.
class ContentPacker {
 public:
  // Throws PackError for bad content, std::runtime_error for output that
  // cannot be written.
  static PackSummary Pack(const PackOptions& options);

 private:
  struct Run;
};

}  // namespace vesk::pack
