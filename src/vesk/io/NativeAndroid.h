#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/JavaObject.h"
#include "vesk/io/NativeAbstract.h"

namespace vesk {

// The device layer on Android: the host activity and the host's native
// utility, both reached through the Java bridge. A part the host does not
// offer is reported once when the layer is made; the file test then fails
// with an error naming the missing utility.
class NativeAndroid : public NativeAbstract {
 public:
  static constexpr std::string_view kNativeUtilClass = "xin.brellin.tovak.util.NativeUtil";

  NativeAndroid();

  bool isWifi() override { return false; }
  std::string GetUniqueIdentifier() override;
  // Throws std::runtime_error without the native utility, or when its answer
  // is not a boolean; the host's own failure comes through as it is.
  bool isFileExists(std::string_view filePath) override;

  const std::shared_ptr<engine::JavaObject>& NativeObject() const { return nativeObj_; }
  const std::shared_ptr<engine::JavaObject>& PathObject() const { return pathObj_; }

 private:
  std::shared_ptr<engine::JavaObject> nativeObj_;
  std::shared_ptr<engine::JavaObject> pathObj_;
  std::string pathObjFailure_;
};

}  // namespace vesk
