/*
 * Builds a zip archive through libzip, which records what is to be added and does the reading,
 * compressing and writing inside zip_close, called by Finish. Files given to AddFile must
 * therefore stay in place until Finish, and bytes given to AddBytes are kept in buffers_ until
 * then. Each added file or byte block goes through Configure, which applies the current level and
 * password. A writer destroyed without Finish drops its pending entries.
 */
#include "vesk/io/ZipWriter.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

namespace vesk {

namespace {

// Reads the error text from the archive handle, so it must be called before that handle is closed
// or discarded.
std::runtime_error Failure(zip* archive, std::string_view what) {
  return std::runtime_error(std::string(what) + ": " + zip_strerror(archive));
}

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& archive) : path_(archive) {
  int code = 0;
  // Truncating makes the archive start without entries even when the path already holds one.
  archive_ = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive_ == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error("Cannot create zip archive " + archive.string() + ": " + reason);
  }
}

ZipWriter::~ZipWriter() {
  if (archive_ != nullptr) {
    zip_discard(archive_);
  }
}

// Affects only entries added afterwards, as each takes the level current when it is added.
void ZipWriter::SetLevel(int level) {
  if (level < 0 || level > 9) {
    throw std::invalid_argument("The compression level must lie between 0 and 9");
  }
  level_ = level;
}

void ZipWriter::SetPassword(std::string_view password) { password_ = password; }

void ZipWriter::AddDirectory(std::string_view name) {
  std::string entry(name);
  if (entry.empty() || entry.back() != '/') {
    entry += '/';
  }
  // Folder entries skip Configure, having no data to compress or encrypt, and so are counted here
  // directly.
  if (zip_dir_add(archive_, entry.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
    throw Failure(archive_, "Cannot add folder " + entry);
  }
  ++entries_;
}

void ZipWriter::AddBytes(std::string_view name, std::vector<std::uint8_t> bytes,
                         std::time_t modified) {
  // The source created next only points at these bytes, so they have to outlive this call.
  auto& kept = buffers_.emplace_back(std::move(bytes));
  zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
  if (source == nullptr) {
    throw Failure(archive_, "Cannot add " + std::string(name));
  }
  std::string entry(name);
  // Adding a name that already exists replaces that entry's data. On success the archive owns the
  // source; on failure it is still ours to free.
  auto index = zip_file_add(archive_, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    throw Failure(archive_, "Cannot add " + entry);
  }
  zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), modified, 0);
  Configure(index);
}

void ZipWriter::AddFile(std::string_view name, const std::filesystem::path& file,
                        std::optional<std::time_t> modified) {
  if (!std::filesystem::is_regular_file(file)) {
    throw std::runtime_error("Cannot add " + file.string() + ": no such file");
  }
  zip_source_t* source = zip_source_file(archive_, file.c_str(), 0, -1);
  if (source == nullptr) {
    throw Failure(archive_, "Cannot add " + file.string());
  }
  std::string entry(name);
  auto index = zip_file_add(archive_, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    throw Failure(archive_, "Cannot add " + entry);
  }
  // Without an explicit time the entry gets the file's own modification time from the source.
  if (modified) {
    zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), *modified, 0);
  }
  Configure(index);
}

void ZipWriter::Configure(std::int64_t index) {
  auto at = static_cast<zip_uint64_t>(index);
  // Level 0 stores the data uncompressed; 1 to 9 are passed on as the deflate level.
  auto method = level_ == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive_, at, method, static_cast<zip_uint32_t>(level_)) != 0) {
    throw Failure(archive_, "Cannot set the compression");
  }
  if (!password_.empty() &&
      zip_file_set_encryption(archive_, at, ZIP_EM_AES_256, password_.c_str()) != 0) {
    throw Failure(archive_, "Cannot set the encryption");
  }
  ++entries_;
}

void ZipWriter::Finish() {
  if (archive_ == nullptr) {
    throw std::runtime_error("The zip archive is already finished");
  }
  if (entries_ == 0) {
    // The library writes no file for an empty archive.
    zip_discard(archive_);
    archive_ = nullptr;
    WriteEmptyArchive();
    return;
  }
  if (zip_close(archive_) != 0) {
    // The message has to be built first, since a failed zip_close leaves the handle open and the
    // discard then destroys it along with its error text.
    auto failure = Failure(archive_, "Cannot write zip archive " + path_.string());
    zip_discard(archive_);
    archive_ = nullptr;
    buffers_.clear();
    throw failure;
  }
  archive_ = nullptr;
  // The buffers can go only now, because zip_close was still reading from them.
  buffers_.clear();
}

void ZipWriter::WriteEmptyArchive() const {
  // End of central directory record with no entries.
  static constexpr char kEmpty[22] = {'P', 'K', 5, 6};
  // The array's 18 unlisted bytes are zero, which gives the record zero entry counts, sizes and
  // comment length. Truncating replaces any older file at this path.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(kEmpty, sizeof kEmpty);
  if (!out) {
    throw std::runtime_error("Cannot write zip archive " + path_.string());
  }
}

}  // namespace vesk
