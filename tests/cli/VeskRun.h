#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Console.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk::cli {

// What one `vesk` command printed and logged, and its exit code.
struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
  std::vector<std::string> console;
};

// Runs the command as `vesk ARGS` would, then resets the framework's state.
inline RunResult RunVesk(const std::vector<std::string>& args) {
  engine::ConsoleCapture capture;
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = CommandLine::Main(args, out, err);
  vesktest::ResetFrameworkState();
  // The bundles a run opened would close with its process.
  vesk::AssetBundleManager::ResetForTests();
  engine::AssetBundle::UnloadAllAssetBundles(true);
  return {exitCode, out.str(), err.str(), capture.Texts()};
}

}  // namespace vesk::cli
