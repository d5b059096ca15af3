#pragma once

#include <string>
#include <string_view>

#include "vesk/io/NativeAbstract.h"

namespace vesk {

// The device layer without a host: the package is a plain folder, so the
// ordinary file test serves, and the network counts as Wi-Fi.
class NativeEditor : public NativeAbstract {
 public:
  bool isWifi() override { return true; }
  std::string GetUniqueIdentifier() override;
  bool isFileExists(std::string_view filePath) override;
};

}  // namespace vesk
