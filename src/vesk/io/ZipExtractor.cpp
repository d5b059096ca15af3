#include "vesk/io/ZipExtractor.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace vesk {

namespace {

constexpr std::size_t kCopyBufferSize = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ZipExtractor::ZipExtractor(std::filesystem::path target)
    : target_(std::move(target)), below_(target_) {}

void ZipExtractor::ExtractEntry(ZipReader& reader) const {
  ExtractEntryAs(reader, reader.EntryName());
}

void ZipExtractor::ExtractEntryAs(ZipReader& reader, std::string_view name) const {
  auto separator = name.rfind('/');
  bool hasFolder = separator != std::string_view::npos && separator > 0;
  bool hasFile = separator == std::string_view::npos || separator + 1 < name.size();
  if (hasFile) {
    auto destination = Destination(name);
    std::filesystem::create_directories(destination.parent_path());
    WriteFile(reader, destination);
  } else if (hasFolder) {
    std::filesystem::create_directories(Destination(name.substr(0, separator)));
  }
}

ZipExtractor::Report ZipExtractor::ExtractAll(const std::filesystem::path& archive) const {
  auto reader = ZipReader::OpenFile(archive);
  Report report;
  while (reader.NextEntry()) {
    ++report.entries;
    try {
      ExtractEntry(reader);
    } catch (const std::exception& e) {
      report.failures.emplace_back(e.what());
    }
  }
  return report;
}

std::filesystem::path ZipExtractor::Destination(std::string_view name) const {
  auto destination = below_.Resolve(name);
  if (!destination) {
    throw RefusedEntry("Refused zip entry outside the target folder: " + std::string(name));
  }
  return *destination;
}

void ZipExtractor::WriteFile(ZipReader& reader, const std::filesystem::path& destination) const {
  auto partial = destination;
  partial += ".unzip-part";
  try {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(partial.c_str(), "wb"));
    if (!out) {
      throw std::system_error(errno, std::generic_category(), "Cannot create " + partial.string());
    }
    std::array<std::uint8_t, kCopyBufferSize> buffer;
    std::uint64_t written = 0;
    while (auto count = reader.Read(buffer)) {
      if (std::fwrite(buffer.data(), 1, count, out.get()) != count) {
        throw std::system_error(errno, std::generic_category(), "Cannot write " + partial.string());
      }
      written += count;
    }
    if (written != reader.EntryLength()) {
      throw TruncatedEntry("Zip entry " + reader.EntryName() +
                           " is shorter than its declared length");
    }
    if (std::fclose(out.release()) != 0) {
      throw std::system_error(errno, std::generic_category(), "Cannot write " + partial.string());
    }
    std::filesystem::rename(partial, destination);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw;
  }
}

}  // namespace vesk
