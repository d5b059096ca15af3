/*
 * Reads a whole asset header file into a nested catalogue and writes one back. LoadFile takes all
 * the bytes into memory, then descends from the file header through NextType and NextAsset; each
 * record passes through Next, and each count through CountOf before its children are read.
 * SaveFile walks the same nesting with the Write overloads and opens its output only when every
 * byte is ready. Problems are thrown from wherever they are found, so no half-read catalogue is
 * returned.
 */
#include "vesk/assets/AssetHeaderFile.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/FileIo.h"
#include "vesk/io/PartFile.h"

namespace vesk {

namespace {

// The bytes of one file being read, with the file's name for errors.
struct Source {
  // A reference, so a Source must not outlive the path given to LoadFile.
  const std::filesystem::path& file;
  std::istringstream stream;
  std::ostringstream encoded;  // scratch for the record just read

  // Meaningful only while the stream has not failed: tellg then gives -1, which the cast would
  // turn into a huge offset.
  std::size_t Offset() { return static_cast<std::size_t>(stream.tellg()); }
  std::size_t Left() { return stream.view().size() - Offset(); }
};

[[noreturn]] void Fail(const Source& source, const std::string& what, std::size_t offset) {
  throw std::runtime_error("Bad asset header file " + source.file.string() + ": " + what +
                           " at byte " + std::to_string(offset));
}

template <typename Record>
std::size_t EmptySize() {
  // Measured once per record type by saving a default record, so the size follows the record's
  // Save when its fields change.
  static const std::size_t size = [] {
    std::ostringstream out;
    Record{}.Save(&out);
    return out.view().size();
  }();
  return size;
}

// A record must be exactly what writing it gives: that refuses what the
// lenient primitives would let through, such as a negative string length.
template <typename Record, typename Loader>
Record Next(Source& source, const std::string& kind, Loader load) {
  auto start = source.Offset();
  Record record;
  load(&source.stream, record);
  // Comes before the second Offset call, which needs a stream that has not failed.
  if (!source.stream) {
    Fail(source, "truncated " + kind, start);
  }
  auto length = source.Offset() - start;
  // Emptied first, or the comparison below would also see the bytes of earlier records.
  source.encoded.str({});
  record.Save(&source.encoded);
  if (source.encoded.view() != source.stream.view().substr(start, length)) {
    Fail(source, "malformed " + kind, start);
  }
  return record;
}

// Checked before anything is reserved: every record takes at least the
// bytes of an empty one, so no count can ask for more than the file holds.
template <typename Record>
std::size_t CountOf(Source& source, std::int32_t count, const std::string& kind,
                    std::size_t recordOffset) {
  // Tested before the cast below, where -1 would become a huge unsigned number and be reported as
  // too large instead of negative.
  if (count < 0) {
    Fail(source, "negative " + kind + " count " + std::to_string(count), recordOffset);
  }
  auto left = source.Left();
  // Dividing avoids the overflow that multiplying the count could cause. If 100 bytes were left
  // and an empty record took 24, the limit would be 100 / 24 = 4, so a count of 5 would be
  // refused.
  if (static_cast<std::size_t>(count) > left / EmptySize<Record>()) {
    Fail(source,
         kind + " count " + std::to_string(count) + " is more than the " + std::to_string(left) +
             " bytes left can hold",
         recordOffset);
  }
  return static_cast<std::size_t>(count);
}

AssetHeaderCatalogue::Asset NextAsset(Source& source) {
  AssetHeaderCatalogue::Asset asset;
  // Taken before the header is read, so a bad dependency count is reported at the record that
  // holds it.
  auto offset = source.Offset();
  asset.header = Next<AssetHeader>(source, "asset header", AssetHeaderFile::LoadAssetHeader);
  auto count = CountOf<DepHeader>(source, asset.header.depCount, "dependency", offset);
  asset.deps.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    asset.deps.push_back(
        Next<DepHeader>(source, "dependency header", AssetHeaderFile::LoadDepHeader));
  }
  return asset;
}

AssetHeaderCatalogue::Type NextType(Source& source) {
  AssetHeaderCatalogue::Type type;
  auto offset = source.Offset();
  type.header = Next<TypeHeader>(source, "type header", AssetHeaderFile::LoadTypeHeader);
  // Sized by the bare asset header, the least an asset can take; the dependencies of each asset
  // are checked in NextAsset.
  auto count = CountOf<AssetHeader>(source, type.header.assetCount, "asset", offset);
  type.assets.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    type.assets.push_back(NextAsset(source));
  }
  return type;
}

// Refuses a size above 2147483647, which the signed count field could not represent.
std::int32_t CountField(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("More records than a 32-bit count can hold");
  }
  return static_cast<std::int32_t>(count);
}

void Write(std::ostream& out, const AssetHeaderCatalogue::Asset& asset) {
  // A copy, because the catalogue is const and its depCount may disagree with the number of
  // dependencies held.
  auto header = asset.header;
  header.depCount = CountField(asset.deps.size());
  header.Save(&out);
  for (const auto& dep : asset.deps) {
    dep.Save(&out);
  }
}

void Write(std::ostream& out, const AssetHeaderCatalogue::Type& type) {
  auto header = type.header;
  header.assetCount = CountField(type.assets.size());
  header.Save(&out);
  for (const auto& asset : type.assets) {
    Write(out, asset);
  }
}

}  // namespace

FileHeader& AssetHeaderFile::LoadFileHeader(std::istream* stream, FileHeader& header) {
  header.Load(stream);
  return header;
}

TypeHeader& AssetHeaderFile::LoadTypeHeader(std::istream* stream, TypeHeader& header) {
  header.Load(stream);
  return header;
}

AssetHeader& AssetHeaderFile::LoadAssetHeader(std::istream* stream, AssetHeader& header) {
  header.Load(stream);
  return header;
}

DepHeader& AssetHeaderFile::LoadDepHeader(std::istream* stream, DepHeader& header) {
  header.Load(stream);
  return header;
}

bool AssetHeaderFile::CheckFileHeader(const FileHeader& header) { return header.name == FileTag; }

void AssetHeaderFile::Clear() {}

AssetHeaderCatalogue AssetHeaderFile::LoadFile(const std::filesystem::path& file) {
  auto bytes = engine::FileIo::ReadText(file);
  if (!bytes) {
    throw std::runtime_error("No asset header file at " + file.string());
  }
  Source source{file, std::istringstream(std::move(*bytes)), {}};

  AssetHeaderCatalogue catalogue;
  catalogue.header = Next<FileHeader>(source, "file header", LoadFileHeader);
  // Checked before typeCount is used, so a file of another kind is reported as untagged and not as
  // having a strange count.
  if (!CheckFileHeader(catalogue.header)) {
    Fail(source, "not tagged \"" + std::string(FileTag) + "\"", 0);
  }
  auto count = CountOf<TypeHeader>(source, catalogue.header.typeCount, "type", 0);
  catalogue.types.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    catalogue.types.push_back(NextType(source));
  }
  if (auto left = source.Left(); left > 0) {
    Fail(source, std::to_string(left) + (left == 1 ? " byte" : " bytes") + " after the last record",
         source.Offset());
  }
  return catalogue;
}

void AssetHeaderFile::SaveFile(const std::filesystem::path& file,
                               const AssetHeaderCatalogue& catalogue) {
  // Refused before anything is encoded or the part file is created.
  if (!CheckFileHeader(catalogue.header)) {
    throw std::invalid_argument("An asset header file is tagged \"" + std::string(FileTag) +
                                "\", not \"" + catalogue.header.name + "\"");
  }
  std::ostringstream out;
  auto header = catalogue.header;
  header.typeCount = CountField(catalogue.types.size());
  header.Save(&out);
  for (const auto& type : catalogue.types) {
    Write(out, type);
  }
  // Reached only after all counts have fitted their fields, so a length_error from CountField
  // leaves the disk untouched.
  PartFile part(file);
  part.Write(out.view());
  part.Commit();
}

}  // namespace vesk
