/*
 * Loads the codec library at run time and fills the table of function pointers its callers use.
 * Open walks the places from SearchOrder and settles on the first that loads; Resolve must then
 * find each function there, or Open throws without trying the next place.
 */
#include "vesk/net/game/PbprocLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vesk::pbproc {
namespace {

// Gives an empty string when the link cannot be read; SearchOrder then leaves this place out.
std::string ProgramFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

template <typename Function>
void Find(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) {
    // The list grows across calls: two failed lookups leave "pbproc_encode, pbproc_decode".
    missing += missing.empty() ? name : std::string(", ") + name;
  }
}

}  // namespace

std::vector<std::string> PbprocLibrary::SearchOrder(const std::string& explicitPath) {
  if (!explicitPath.empty()) {
    return {explicitPath};
  }
  std::vector<std::string> places;
  const std::string folder = ProgramFolder();
  if (!folder.empty()) {
    places.push_back((std::filesystem::path(folder) / FileName).string());
  }
  places.push_back(FileName);
  return places;
}

PbprocLibrary PbprocLibrary::Open(const std::string& explicitPath) {
  std::string tried;
  for (const std::string& place : SearchOrder(explicitPath)) {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      tried += (tried.empty() ? "" : "; ") + std::string(reason != nullptr ? reason : place);
      continue;
    }
    PbprocLibrary library;
    library.path_ = place;
    const std::string missing = library.Resolve(handle);
    if (!missing.empty()) {
      // Closing is possible here because the pointers die with the local object; on success the
      // handle stays open, since the returned pointers lead into the library.
      dlclose(handle);
      throw std::runtime_error(place + " lacks " + missing);
    }
    return library;
  }
  throw std::runtime_error("libpbproc not found: " + tried);
}

std::string PbprocLibrary::Resolve(void* handle) {
  std::string missing;
  Find(handle, "pbproc_encode", pbproc_encode, missing);
  Find(handle, "pbproc_decode", pbproc_decode, missing);
  Find(handle, "pbproc_set_little_endian", pbproc_set_little_endian, missing);
  Find(handle, "pbproc_set_expected_flag", pbproc_set_expected_flag, missing);
  Find(handle, "pbproc_set_encode_compress", pbproc_set_encode_compress, missing);
  Find(handle, "pbproc_set_magic_code", pbproc_set_magic_code, missing);
  Find(handle, "pbproc_delete_array", pbproc_delete_array, missing);
  return missing;
}

}  // namespace vesk::pbproc
