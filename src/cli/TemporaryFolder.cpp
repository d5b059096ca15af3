/*
 * Ties a uniquely named folder to the lifetime of an object.
 */
#include "cli/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace vesk::cli {

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the X's in place, so the text must be writable and afterwards holds the real
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vesk-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a temporary folder",
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vesk::cli
