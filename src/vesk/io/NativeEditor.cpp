/*
 * Answers the device questions without any host.
 */
#include "vesk/io/NativeEditor.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/SystemInfo.h"

namespace vesk {

std::string NativeEditor::GetUniqueIdentifier() {
  return engine::SystemInfo::DeviceUniqueIdentifier();
}

bool NativeEditor::isFileExists(std::string_view filePath) {
  // An error, such as an unreadable folder, counts as no file instead of being thrown.
  std::error_code ignored;
  return std::filesystem::is_regular_file(std::filesystem::path(filePath), ignored);
}

}  // namespace vesk
