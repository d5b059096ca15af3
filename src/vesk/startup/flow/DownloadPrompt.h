#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/Application.h"

namespace vesk {

// Whether an update may start without asking, and the size its question
// names.
class DownloadPrompt {
 public:
  static constexpr std::int64_t kAskAboveBytes = 209715200;  // 200 MB
  static constexpr std::int64_t kMB = 1048576;

  // Up to 200 MB starts at once; more only on a local-area network (Wi-Fi).
  static bool StartsWithoutAsking(std::int64_t totalBytes,
                                  engine::NetworkReachability reachability);
  // Whole megabytes, remainder dropped, as "{0:N1}M": "250.0M", "1,024.0M".
  static std::string SizeText(std::int64_t totalBytes);
};

}  // namespace vesk
