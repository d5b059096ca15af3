/*
 * Walks a zip archive through libzip, keeping one current entry at a time. NextEntry loads only
 * the entry's name and length; its data is opened by the first Read, so skipped entries are never
 * decompressed and password errors surface in Read. Read counts the bytes handed out against the
 * declared length and, on reaching it, has CheckEnd verify the end of the data. A reader owns its
 * libzip handles and, for in-memory archives, the bytes behind them; moving it transfers all of
 * these.
 */
#include "vesk/io/ZipReader.h"

#include <zip.h>

#include <limits>
#include <stdexcept>
#include <utility>

namespace vesk {

namespace {

// zip_open reports just a number, so a temporary error object is built to get its text. The text
// is copied before zip_error_fini releases that object.
std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

ZipReader ZipReader::OpenFile(const std::filesystem::path& archive, std::string_view password) {
  int code = 0;
  zip* handle = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (handle == nullptr) {
    throw std::runtime_error("Cannot open zip archive " + archive.string() + ": " +
                             ErrorText(code));
  }
  return ZipReader(handle, nullptr, password);
}

ZipReader ZipReader::OpenMemory(std::vector<std::uint8_t> bytes, std::string_view password) {
  // libzip keeps a pointer to these bytes instead of copying them. Owning the vector through a
  // unique_ptr ties their lifetime to the reader and keeps their address fixed when the reader is
  // moved.
  auto memory = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(memory->data(), memory->size(), 0, &error);
  zip* handle = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (handle == nullptr) {
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    // The archive takes over the source only when opening succeeds, so on failure it must be freed
    // here. A null source is accepted.
    zip_source_free(source);
    throw std::runtime_error("Cannot open zip archive from memory: " + reason);
  }
  zip_error_fini(&error);
  return ZipReader(handle, std::move(memory), password);
}

ZipReader::ZipReader(zip* archive, std::unique_ptr<std::vector<std::uint8_t>> memory,
                     std::string_view password)
    : archive_(archive), memory_(std::move(memory)), password_(password) {
  entryCount_ = static_cast<std::uint64_t>(zip_get_num_entries(archive_, 0));
}

// The member initializers have already set the handles to null, so the Close inside the assignment
// finds nothing to release.
ZipReader::ZipReader(ZipReader&& other) noexcept { *this = std::move(other); }

// Closes what this reader held before taking over the other's handles. The source is left with
// null handles and no entries, so its destructor doesn't close them a second time.
ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    Close();
    archive_ = std::exchange(other.archive_, nullptr);
    memory_ = std::move(other.memory_);
    password_ = std::move(other.password_);
    entryCount_ = std::exchange(other.entryCount_, 0);
    nextIndex_ = std::exchange(other.nextIndex_, 0);
    entry_ = std::exchange(other.entry_, nullptr);
    entryName_ = std::move(other.entryName_);
    entryLength_ = other.entryLength_;
    entryRead_ = other.entryRead_;
    entryChecked_ = other.entryChecked_;
  }
  return *this;
}

ZipReader::~ZipReader() { Close(); }

std::uint64_t ZipReader::TotalLength() const {
  constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 0;
  for (std::uint64_t index = 0; index < entryCount_; ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0) {
      throw std::runtime_error(zip_strerror(archive_));
    }
    auto length = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    // Comparing with the room left avoids wrapping around: with 10 below the maximum left and a
    // length of 20, the total becomes the maximum. Without this, huge declared lengths could add
    // up to a small number and pass a size check.
    total = length > kMost - total ? kMost : total + length;
  }
  return total;
}

bool ZipReader::NextEntry() {
  if (nextIndex_ >= entryCount_) {
    CloseEntry();
    return false;
  }
  LoadEntry(nextIndex_);
  return true;
}

void ZipReader::LoadEntry(std::uint64_t index) {
  CloseEntry();
  if (archive_ == nullptr) {
    throw std::runtime_error("The zip archive is closed");
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, index, 0, &stat) != 0) {
    throw std::runtime_error(zip_strerror(archive_));
  }
  // From here on nextIndex_ is one past the current entry, so 0 means that no entry has been
  // loaded yet. It advances only once the entry's details have been read.
  nextIndex_ = index + 1;
  entryName_ = (stat.valid & ZIP_STAT_NAME) != 0 ? stat.name : "";
  entryLength_ = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
  entryRead_ = 0;
  entryChecked_ = false;
}

void ZipReader::OpenEntryData() {
  auto index = nextIndex_ - 1;
  entry_ = password_.empty() ? zip_fopen_index(archive_, index, 0)
                             : zip_fopen_index_encrypted(archive_, index, 0, password_.c_str());
  if (entry_ == nullptr) {
    throw std::runtime_error("Cannot read zip entry " + entryName_ + ": " + zip_strerror(archive_));
  }
}

// Hands out at most what is left of the declared length. For 100000 bytes and a 65536-byte buffer,
// successive full reads return 65536 and 34464, and the next call checks the end and returns 0.
std::size_t ZipReader::Read(std::span<std::uint8_t> buffer) {
  if (nextIndex_ == 0 || archive_ == nullptr) {
    throw std::runtime_error("No zip entry to read");
  }
  if (entry_ == nullptr) {
    OpenEntryData();
  }
  auto remaining = entryLength_ - entryRead_;
  // Tested before the empty-buffer case, so an entry of length 0 is also opened and checked on its
  // first Read.
  if (remaining == 0) {
    CheckEnd();
    return 0;
  }
  if (buffer.empty()) {
    return 0;
  }
  auto wanted = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), remaining));
  zip_int64_t got = zip_fread(entry_, buffer.data(), wanted);
  if (got < 0) {
    throw std::runtime_error("Cannot read zip entry " + entryName_ + ": " +
                             zip_file_strerror(entry_));
  }
  entryRead_ += static_cast<std::uint64_t>(got);
  // This can be 0 before the declared length is reached, when the data ends early. No exception
  // marks that case, so callers must compare their byte count with EntryLength, as ZipExtractor
  // does.
  return static_cast<std::size_t>(got);
}

// Reading past the declared length makes the library check the CRC-32; data
// beyond that length is never handed out.
void ZipReader::CheckEnd() {
  // The probe runs once per entry, so further reads at the end don't touch the library again.
  if (entryChecked_) {
    return;
  }
  entryChecked_ = true;
  std::uint8_t probe;
  zip_int64_t got = zip_fread(entry_, &probe, 1);
  if (got < 0) {
    throw std::runtime_error("Cannot read zip entry " + entryName_ + ": " +
                             zip_file_strerror(entry_));
  }
  if (got > 0) {
    throw std::runtime_error("Zip entry " + entryName_ + " is longer than its declared length");
  }
}

void ZipReader::CloseEntry() {
  if (entry_ != nullptr) {
    zip_fclose(entry_);
    entry_ = nullptr;
  }
}

// The order matters: the entry belongs to the archive, and the archive may still refer to the
// memory, so they are released in that sequence. Discarding fits a read-only archive, which has no
// changes to write. Repeated calls are harmless because the handles are reset.
void ZipReader::Close() {
  CloseEntry();
  if (archive_ != nullptr) {
    zip_discard(archive_);
    archive_ = nullptr;
  }
  memory_.reset();
  entryCount_ = 0;
  nextIndex_ = 0;
}

}  // namespace vesk
