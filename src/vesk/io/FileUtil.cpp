/*
 * Resolves script paths and then reads, writes, zips or unzips the files behind them. Apart from
 * GetFileSize, the public methods pass their paths through Resolve first. Failures surface in two
 * ways: reading, packing and most write errors throw, while UnpackFiles logs them and returns
 * false.
 */
#include "vesk/io/FileUtil.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"
#include "vesk/io/FolderCompressor.h"
#include "vesk/io/ZipExtractor.h"
#include "vesk/support/Log.h"

namespace vesk {
namespace {

[[noreturn]] void ThrowFileError(std::string_view what, const std::filesystem::path& file) {
  // The code is taken from errno, so this must be called right after the failing operation, before
  // another call can overwrite it.
  throw std::filesystem::filesystem_error(std::string(what), file,
                                          std::error_code(errno, std::generic_category()));
}

}  // namespace

std::filesystem::path FileUtil::Resolve(std::string_view filePath) {
  const std::filesystem::path path(filePath);
  if (path.is_absolute()) {
    return path;
  }
  // With a data folder of "/data", "save/a.bin" becomes "/data/save/a.bin".
  return std::filesystem::path(engine::Application::PersistentDataPath() + "/") / path;
}

bool FileUtil::WriteBytesFile(std::string_view filePath, std::span<const std::uint8_t> bytes) {
  const auto file = Resolve(filePath);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    ThrowFileError("Cannot open for writing", file);
  }
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches an error that appears only then,
  // such as a full disk.
  out.close();
  if (!out) {
    ThrowFileError("Cannot write", file);
  }
  return true;
}

std::vector<std::uint8_t> FileUtil::ReadBytesFile(std::string_view filePath) {
  const auto file = Resolve(filePath);
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = engine::FileIo::ReadBytes(file);
  } catch (const std::system_error& error) {
    // The stage that failed is told from the start of the message, so this depends on the wording
    // engine::FileIo uses; any other text is reported as a failure to open.
    const bool readFailed = std::string_view(error.what()).starts_with("Cannot read");
    throw std::filesystem::filesystem_error(readFailed ? "Cannot read" : "Cannot open for reading",
                                            file, error.code());
  }
  if (!bytes) {
    throw std::filesystem::filesystem_error(
        "No such file", file, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  return std::move(*bytes);
}

bool FileUtil::CheckFileExist(std::string_view filePath) {
  std::error_code ignored;
  // The error_code overload does not throw on file system errors, so an unreadable path counts as
  // missing, and so does a folder.
  return std::filesystem::is_regular_file(Resolve(filePath), ignored);
}

std::int32_t FileUtil::GetFileSize(std::string_view filePath) {
  return static_cast<std::int32_t>(std::filesystem::file_size(std::filesystem::path(filePath)));
}

void FileUtil::PackFiles(std::string_view fileName, std::string_view directory) {
  FolderCompressor::Compress(Resolve(fileName), Resolve(directory));
}

bool FileUtil::UnpackFiles(std::string_view file, std::string_view dir) {
  try {
    auto report = ZipExtractor(Resolve(dir)).ExtractAll(Resolve(file));
    for (const auto& failure : report.failures) {
      Log::Write(Log::ERROR, failure);
    }
    return report.failures.empty();
  } catch (const std::exception& e) {
    Log::Write(Log::ERROR, e.what());
    return false;
  }
}

}  // namespace vesk
