#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::pbproc {

// The codec library, opened with the dynamic loader, with its seven functions.
// Never closed: a function may be running on another thread.
class PbprocLibrary {
 public:
  using Encode = unsigned char* (*)(const unsigned char*, std::uint32_t, std::int32_t*,
                                    std::uint16_t, std::uint16_t);
  using Decode = unsigned char* (*)(const unsigned char*, std::uint32_t, std::int32_t*,
                                    std::uint16_t*, std::uint16_t*);
  using SetInt = void (*)(std::int32_t);
  using SetUnsigned = void (*)(std::uint32_t);
  using DeleteArray = void (*)(unsigned char*);

  static constexpr const char* FileName = "libpbproc.so";

  // Where the library is looked for: `explicitPath` alone when it is set (a
  // configured place that fails is an error, not a reason to load another
  // copy); otherwise FileName next to the running program, then FileName on
  // the loader's search path (which also finds a copy already loaded).
  static std::vector<std::string> SearchOrder(const std::string& explicitPath);

  // Opens the first place of the search order that loads. Throws
  // std::runtime_error naming every place tried when none loads, or the
  // functions the library lacks.
  static PbprocLibrary Open(const std::string& explicitPath);

  const std::string& Path() const { return path_; }

  Encode pbproc_encode = nullptr;
  Decode pbproc_decode = nullptr;
  SetInt pbproc_set_little_endian = nullptr;
  SetUnsigned pbproc_set_expected_flag = nullptr;
  SetInt pbproc_set_encode_compress = nullptr;
  SetUnsigned pbproc_set_magic_code = nullptr;
  DeleteArray pbproc_delete_array = nullptr;

 private:
  // The names of the functions not found, comma-separated.
  std::string Resolve(void* handle);

  std::string path_;
};

}  // namespace vesk::pbproc
