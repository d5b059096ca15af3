/*
 * Answers device questions through the engine and a Java helper object. The constructor fetches
 * the host activity and that helper once; a standard exception or missing object is logged and
 * leaves a null pointer. isFileExists then needs the helper and throws with the stored reason when
 * it is absent.
 */
#include "vesk/io/NativeAndroid.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <variant>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/SystemInfo.h"
#include "vesk/support/VeskDebug.h"

namespace vesk {
namespace {

// The object the bridge answers, or nullptr with the failure reported and
// kept in `failure`.
std::shared_ptr<engine::JavaObject> Obtain(const std::function<engine::JavaValue()>& get,
                                           std::string& failure) {
  try {
    const engine::JavaValue value = get();
    if (const auto* object = std::get_if<std::shared_ptr<engine::JavaObject>>(&value)) {
      // The value can hold the object type and still carry a null pointer, so both tests are
      // needed.
      if (*object) {
        return *object;
      }
    }
    failure = "the host answered no object";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  const std::string line = engine::Formatter::Format("{0} Exception caught.", failure);
  VeskDebug::Log(line);
  engine::Console::Error(line);
  return nullptr;
}

}  // namespace

NativeAndroid::NativeAndroid() {
  std::string activityFailure;
  nativeObj_ = Obtain(
      [] {
        return engine::AndroidJavaBridge::GetStatic(
            engine::AndroidJavaBridge::kPlayerActivityClass,
            engine::AndroidJavaBridge::kCurrentActivityField);
      },
      activityFailure);
  // This failure text is kept in a member because isFileExists quotes it later; the activity's
  // text is only logged.
  pathObj_ =
      Obtain([] { return engine::AndroidJavaBridge::CallStatic(kNativeUtilClass, "instance"); },
             pathObjFailure_);
}

std::string NativeAndroid::GetUniqueIdentifier() {
  return engine::SystemInfo::DeviceUniqueIdentifier();
}

bool NativeAndroid::isFileExists(std::string_view filePath) {
  if (!pathObj_) {
    throw std::runtime_error("The native utility is not available: " + pathObjFailure_);
  }
  const engine::JavaValue answer = pathObj_->Call("isFileExists", {std::string(filePath)});
  // An answer of another type throws below, so it cannot pass for a missing file.
  if (const bool* exists = std::get_if<bool>(&answer)) {
    return *exists;
  }
  throw std::runtime_error("The native utility's isFileExists answered no boolean");
}

}  // namespace vesk
