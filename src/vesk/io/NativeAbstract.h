#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The device layer under the native manager: the device's identifier, its
// Wi-Fi test and whether a file exists inside the installed package (which
// ordinary file tests cannot see on Android).
class NativeAbstract {
 public:
  virtual ~NativeAbstract() = default;

  virtual bool isWifi() = 0;
  virtual std::string GetUniqueIdentifier() = 0;
  virtual bool isFileExists(std::string_view filePath) = 0;
};

}  // namespace vesk
