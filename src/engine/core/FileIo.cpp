/*
 * Reads a whole file into a byte vector or a string through one shared template. A path that is
 * not a regular file gives nullopt, and a failed open or read throws a system_error.
 */
#include "engine/core/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace engine {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Takes the reason from errno, so call it right after the operation that failed.
[[noreturn]] void Fail(const char* what, const std::filesystem::path& file) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + file.string());
}

template <typename Buffer>
std::optional<Buffer> Read(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) {
    Fail("Cannot open for reading", file);
  }
  Buffer bytes;
  // The size only spares reallocations; the loop decides how much is read, so a file that changes
  // length meanwhile still works.
  auto size = std::filesystem::file_size(file, error);
  if (!error) {
    bytes.reserve(size);
  }
  char chunk[64 * 1024];
  while (auto count = std::fread(chunk, 1, sizeof chunk, in.get())) {
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  // fread returns 0 both at the end and on failure; ferror tells them apart.
  if (std::ferror(in.get())) {
    Fail("Cannot read", file);
  }
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FileIo::ReadBytes(const std::filesystem::path& file) {
  return Read<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> FileIo::ReadText(const std::filesystem::path& file) {
  return Read<std::string>(file);
}

}  // namespace engine
