#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// A report the crash reporter wrote when the process died on a fatal signal.
// Fields a damaged file lacks keep their start values; `text` is the file.
struct CrashReport {
  std::filesystem::path file;
  std::string appId;
  int signal = 0;
  std::string signalName;
  std::int64_t processId = 0;
  std::int64_t time = 0;  // whole seconds since 1970-01-01 UTC
  std::string text;
};

}  // namespace engine
