#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

enum EHttpFileType { HFT_UNKNOWN = 0, HFT_ZIP = 1, HFT_APK = 2, HFT_SIMPLE = 3 };

// Form fields of a POST or GET, in the order they are sent.
using HttpArgs = std::vector<std::pair<std::string, std::string>>;

// One file for the HTTP loader: where it comes from, where it goes below the
// writable data folder, and how long it may stall.
class HttpTask {
 public:
  static constexpr float APK_TIMEOUT = 1200.0f;
  static constexpr float SIMPLE_TIMEOUT = 200.0f;

  HttpTask() = default;
  // A time-out of 0 takes the kind's default (none for other kinds).
  HttpTask(std::string szURL, std::string szPath, std::string md5, EHttpFileType fileType,
           float nTimeout);

  std::string url;
  std::string relaPath;  // below GameUtil::DataPath()
  std::string md5;       // carried for the callback; the loader does not check it
  // The MD5 of the bytes received, on the task a completed report carries
  // when its queue takes digests (HttpQueueOptions); empty otherwise.
  std::string receivedMd5;
  float timeout = 0;  // stall limit in seconds; 0: none
  std::int32_t minReadSize = 0;
  EHttpFileType type = HFT_UNKNOWN;
  HttpArgs args;
};

}  // namespace vesk
