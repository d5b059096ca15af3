#pragma once

#include <string>
#include <string_view>

namespace engine {

// Device facts, settable by the host so tests and the runner can play a phone.
class SystemInfo {
 public:
  static const std::string& DeviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string_view id);
  static const std::string& DeviceModel();
  static void SetDeviceModel(std::string_view model);
  static const std::string& OperatingSystem();
  static void SetOperatingSystem(std::string_view os);
  static const std::string& ProcessorType();
  static void SetProcessorType(std::string_view type);
  static int ProcessorCount();
  static void SetProcessorCount(int count);
  static int SystemMemorySize();  // MB
  static void SetSystemMemorySize(int megabytes);
  static int GraphicsMemorySize();  // MB
  static void SetGraphicsMemorySize(int megabytes);
  static const std::string& GraphicsDeviceName();
  static void SetGraphicsDeviceName(std::string_view name);

  static void Reset();
};

}  // namespace engine
