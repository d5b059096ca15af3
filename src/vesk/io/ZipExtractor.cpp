/*
 * Unpacks entries from a ZipReader to paths that SafeRelativePath has resolved below the target.
 * ExtractAll opens the archive, checks its total size once and then sends each entry through
 * ExtractEntry. Callers that drive the reader themselves must call CheckSize first, because the
 * extraction methods don't repeat that check.
 */
#include "vesk/io/ZipExtractor.h"

#include <array>
#include <stdexcept>

#include "vesk/io/PartFile.h"

namespace vesk {

namespace {

constexpr std::size_t kCopyBufferSize = 64 * 1024;
constexpr std::string_view kPartSuffix = ".unzip-part";

}  // namespace

ZipExtractor::ZipExtractor(std::filesystem::path target, std::uint64_t sizeLimit)
    : target_(std::move(target)), below_(target_), sizeLimit_(sizeLimit) {}

// A total exactly equal to a limit passes. When the free space can't be determined, only the
// configured limit applies.
void ZipExtractor::CheckSize(const ZipReader& reader) const {
  auto total = reader.TotalLength();
  if (total > sizeLimit_) {
    throw TooLarge("Zip archive holds " + std::to_string(total) + " bytes, more than the " +
                   std::to_string(sizeLimit_) + " bytes allowed");
  }
  auto free = FreeSpace();
  if (free && total > *free) {
    throw TooLarge("Zip archive holds " + std::to_string(total) + " bytes, more than the " +
                   std::to_string(*free) + " bytes free for " + target_.string());
  }
}

std::optional<std::uint64_t> ZipExtractor::FreeSpace() const {
  std::error_code error;
  auto existing = std::filesystem::absolute(target_, error);
  // The target may not exist yet, so this climbs to the nearest existing ancestor: for "/data/a/b"
  // with only "/data" present, the space of "/data" is asked for. The climb stops at the root,
  // which has no relative part.
  while (!error && !std::filesystem::exists(existing, error) && existing.has_relative_path()) {
    existing = existing.parent_path();
  }
  if (error) {
    return std::nullopt;
  }
  auto space = std::filesystem::space(existing, error);
  if (error) {
    return std::nullopt;
  }
  return space.available;
}

void ZipExtractor::ExtractEntry(ZipReader& reader) const {
  ExtractEntryAs(reader, reader.EntryName());
}

// The last "/" decides what is made: "a/b.txt" writes a file, "a/b/" creates only the folder
// "a/b", and "/" alone does nothing.
void ZipExtractor::ExtractEntryAs(ZipReader& reader, std::string_view name) const {
  auto separator = name.rfind('/');
  bool hasFolder = separator != std::string_view::npos && separator > 0;
  bool hasFile = separator == std::string_view::npos || separator + 1 < name.size();
  if (hasFile) {
    auto destination = Destination(name);
    // An archive need not list a folder before the files in it, or at all.
    std::filesystem::create_directories(destination.parent_path());
    WriteFile(reader, destination);
  } else if (hasFolder) {
    std::filesystem::create_directories(Destination(name.substr(0, separator)));
  }
}

ZipExtractor::Report ZipExtractor::ExtractAll(const std::filesystem::path& archive) const {
  auto reader = ZipReader::OpenFile(archive);
  CheckSize(reader);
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
  PartFile part(destination, PartFile::Start::Fresh, kPartSuffix);
  std::array<std::uint8_t, kCopyBufferSize> buffer;
  std::uint64_t written = 0;
  // The reader never yields more than the declared length, so the sizes
  // checked before writing bound what is written.
  while (auto count = reader.Read(buffer)) {
    written += count;
    part.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), count));
  }
  // Read also returns 0 when the data runs out early. With 100 bytes declared and 80 delivered
  // this throws before Commit, so the incomplete file never replaces the destination.
  if (written != reader.EntryLength()) {
    throw TruncatedEntry("Zip entry " + reader.EntryName() +
                         " is shorter than its declared length");
  }
  part.Commit();
}

}  // namespace vesk
