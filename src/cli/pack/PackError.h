#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vesk::pack {

// Content that cannot be packed: the message names the file (relative to
// the content folder) and the reason, "bundles/ui.zpk/a.template.json: …".
class PackError : public std::runtime_error {
 public:
  PackError(const std::filesystem::path& file, std::string_view reason)
      : std::runtime_error(file.generic_string() + ": " + std::string(reason)) {}
};

}  // namespace vesk::pack
