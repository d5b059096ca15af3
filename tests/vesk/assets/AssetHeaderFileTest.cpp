/*
 * Checks AssetHeaderFile, which saves and loads a catalogue of types, their assets and the
 * dependencies of those assets as one binary file. SmallCatalogue and kSmallCatalogueBytes are the
 * same data as objects and as bytes, so writing and reading are each tested against a fixed layout
 * and not just against each other. FileBytes assembles damaged files from the same format, and the
 * last test matches each one with the fault and byte offset it must report. Tests that touch the
 * disk work in a TempDir of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/FileIo.h"
#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/assets/AssetHeaderFile.h"

namespace vesk {
namespace {

using namespace std::string_literals;
using vesktest::ExpectError;
using vesktest::TempDir;

// Builds file bytes straight from the format: little-endian 32-bit integers
// and strings behind their byte count.
class FileBytes {
 public:
  // Appends the lowest byte first. The value goes through an unsigned type so that negative
  // numbers shift as plain bit patterns: 300 becomes 2C 01 00 00 and -2 becomes FE FF FF FF.
  FileBytes& Int(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    return *this;
  }
  // The length counts bytes, not letters, so a UTF-8 name of two letters can have a length of 6.
  FileBytes& Str(const std::string& text) {
    Int(static_cast<std::int32_t>(text.size()));
    return Raw(text);
  }
  // Appends bytes with no length in front, which is how the tests cut a record short or leave
  // bytes over.
  FileBytes& Raw(const std::string& raw) {
    bytes_ += raw;
    return *this;
  }
  // The four record helpers write the shortest useful strings, so their sizes are fixed and the
  // faults below can be checked by hand: Header is 4+12+4+4 = 24 bytes, Type 13, Asset 27 and Dep
  // 19. The count passed in is written as it is, whether or not that many records follow.
  FileBytes& Header(std::int32_t typeCount) { return Str("AssetBundles").Int(0).Int(typeCount); }
  FileBytes& Type(std::int32_t assetCount) { return Str("T").Int(0).Int(assetCount); }
  FileBytes& Asset(std::int32_t depCount) {
    return Str("f").Str("o").Int(1).Int(1).Str("m").Int(depCount);
  }
  FileBytes& Dep() { return Str("g").Str("h").Int(1).Str("d"); }
  std::size_t Size() const { return bytes_.size(); }
  const std::string& Text() const { return bytes_; }

 private:
  std::string bytes_;
};

// A missing file gives a text that no expected content equals, so a comparison fails with a
// readable message.
std::string ReadBack(const std::filesystem::path& file) {
  auto text = engine::FileIo::ReadText(file);
  return text ? *text : "<missing>";
}

const std::string kMd5a = "9e107d9d372bb6826bd81d3542a419d6";
const std::string kMd5b = "e4d909c290d0fb1ca068ffaddf22cbd0";
const std::string kAtlas = "\xE5\x9B\xBE\xE9\x9B\x86";  // two letters, six bytes

// Small, but it covers the awkward values: a name with multi-byte letters, a negative size, an
// empty md5 and an asset without dependencies. Its counts agree with the nesting, which lets a
// loaded catalogue compare equal to it.
AssetHeaderCatalogue SmallCatalogue() {
  AssetHeaderCatalogue catalogue;
  catalogue.header = {"AssetBundles", 300, 2};
  catalogue.types = {
      {{"Prefab", 120, 1},
       {{{"ui/login.zpk", "LoginView", 80, 100, kMd5a, 1}, {{"ui/atlas.zpk", kAtlas, 20, kMd5b}}}}},
      {{"Text", -2, 1}, {{{"lang/en.zpk", "strings", 5, 5, "", 0}, {}}}},
  };
  return catalogue;
}

// The small catalogue as the format lays it out, byte by byte.
const std::string kSmallCatalogueBytes =
    "\x0C\x00\x00\x00"  // file header: name, 12 bytes
    "AssetBundles"
    "\x2C\x01\x00\x00"  //   size 300
    "\x02\x00\x00\x00"  //   typeCount 2
    "\x06\x00\x00\x00"  // type header: name, 6 bytes
    "Prefab"
    "\x78\x00\x00\x00"  //   size 120
    "\x01\x00\x00\x00"  //   assetCount 1
    "\x0C\x00\x00\x00"  // asset header: fileName, 12 bytes
    "ui/login.zpk"
    "\x09\x00\x00\x00"  //   objName, 9 bytes
    "LoginView"
    "\x50\x00\x00\x00"  //   size 80
    "\x64\x00\x00\x00"  //   totalSize 100
    "\x20\x00\x00\x00"  //   md5, 32 bytes
    "9e107d9d372bb6826bd81d3542a419d6"
    "\x01\x00\x00\x00"  //   depCount 1
    "\x0C\x00\x00\x00"  // dependency header: fileName, 12 bytes
    "ui/atlas.zpk"
    "\x06\x00\x00\x00"  //   objName, 6 bytes of UTF-8
    "\xE5\x9B\xBE\xE9\x9B\x86"
    "\x14\x00\x00\x00"  //   size 20
    "\x20\x00\x00\x00"  //   md5, 32 bytes
    "e4d909c290d0fb1ca068ffaddf22cbd0"
    "\x04\x00\x00\x00"  // type header: name, 4 bytes
    "Text"
    "\xFE\xFF\xFF\xFF"  //   size -2
    "\x01\x00\x00\x00"  //   assetCount 1
    "\x0B\x00\x00\x00"  // asset header: fileName, 11 bytes
    "lang/en.zpk"
    "\x07\x00\x00\x00"  //   objName, 7 bytes
    "strings"
    "\x05\x00\x00\x00"  //   size 5
    "\x05\x00\x00\x00"  //   totalSize 5
    "\x00\x00\x00\x00"  //   md5, empty
    "\x00\x00\x00\x00"  //   depCount 0
    ""s;

TEST(AssetHeaderFileTest, OnlyTheExactTagIsValid) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The last name needs the s suffix: it keeps the zero byte, making a 13-byte name that differs
  // from the tag only past its twelfth byte.
  const std::vector<Case> cases = {
      {"AssetBundles", true},     {"assetbundles", false},  {"ASSETBUNDLES", false},
      {"AssetBundle", false},     {"AssetBundles ", false}, {"", false},
      {"AssetBundles\0"s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AssetHeaderFile::CheckFileHeader({c.name, 0, 0}), c.valid);
  }
  // Only the name decides; a negative size and type count do not make the tag invalid.
  EXPECT_TRUE(AssetHeaderFile::CheckFileHeader({"AssetBundles", -5, -1}));
}

TEST(AssetHeaderFileTest, WritesTheSmallCatalogueByteForByte) {
  TempDir dir;
  auto file = dir.Path() / "assets.hdr";
  AssetHeaderFile::SaveFile(file, SmallCatalogue());
  EXPECT_EQ(ReadBack(file), kSmallCatalogueBytes);
  // The .part file beside the target holds the new bytes during a save and must be gone
  // afterwards.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "assets.hdr.part"));
}

TEST(AssetHeaderFileTest, ReadsTheSmallCatalogueFromItsBytes) {
  TempDir dir;
  auto file = dir.Write("assets.hdr", kSmallCatalogueBytes);
  EXPECT_EQ(AssetHeaderFile::LoadFile(file), SmallCatalogue());
}

TEST(AssetHeaderFileTest, LoadersFillTheCallersRecords) {
  std::istringstream in(kSmallCatalogueBytes);
  FileHeader file;
  TypeHeader type;
  AssetHeader asset;
  DepHeader dep;
  // Each loader reads the next record from the stream, so the calls must follow the file's order:
  // file, type, asset, dependency. Comparing addresses shows that the caller's own record is
  // returned, not a copy.
  EXPECT_EQ(&AssetHeaderFile::LoadFileHeader(&in, file), &file);
  EXPECT_EQ(&AssetHeaderFile::LoadTypeHeader(&in, type), &type);
  EXPECT_EQ(&AssetHeaderFile::LoadAssetHeader(&in, asset), &asset);
  EXPECT_EQ(&AssetHeaderFile::LoadDepHeader(&in, dep), &dep);
  const auto expected = SmallCatalogue();
  EXPECT_EQ(file, expected.header);
  EXPECT_EQ(type, expected.types[0].header);
  EXPECT_EQ(asset, expected.types[0].assets[0].header);
  EXPECT_EQ(dep, expected.types[0].assets[0].deps[0]);
  // After the first asset's one dependency the stream stands at the second type. Reading it into
  // the used record must replace the old values completely.
  EXPECT_EQ(AssetHeaderFile::LoadTypeHeader(&in, type), expected.types[1].header);
}

TEST(AssetHeaderFileTest, CataloguesReadBackAsWritten) {
  AssetHeaderCatalogue empty;
  empty.header = {"AssetBundles", 0, 0};

  AssetHeaderCatalogue varied = SmallCatalogue();
  varied.types.push_back({{"Empty", 0, 0}, {}});
  // The sizes sit at both ends of the 32-bit range, and the object name is empty.
  AssetHeaderCatalogue::Asset wide{{"big.zpk", "", std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min(), kMd5a, 0},
                                   {}};
  // Name lengths run from 0 to 1950 bytes in steps of 50, so both empty and long strings are read
  // back.
  for (int i = 0; i < 40; ++i) {
    wide.deps.push_back({"dep" + std::to_string(i) + ".zpk", std::string(i * 50, 'x'), i, kMd5b});
  }
  // Equality includes the counts, and a loaded catalogue carries the ones from the file, so they
  // have to match the lists here.
  wide.header.depCount = static_cast<std::int32_t>(wide.deps.size());
  varied.types.push_back({{"Wide", 7, 1}, {wide}});
  varied.header.typeCount = static_cast<std::int32_t>(varied.types.size());

  TempDir dir;
  for (const auto& catalogue : {empty, varied}) {
    auto file = dir.Path() / "assets.hdr";
    AssetHeaderFile::SaveFile(file, catalogue);
    EXPECT_EQ(AssetHeaderFile::LoadFile(file), catalogue);
  }
}

TEST(AssetHeaderFileTest, CountsComeFromTheNesting) {
  auto catalogue = SmallCatalogue();
  // None of these wrong counts may reach the file. The writer takes the list sizes instead: 9
  // becomes 2, 0 becomes 1, -4 becomes 1 and 1000 becomes 1.
  catalogue.header.typeCount = 9;
  catalogue.types[0].header.assetCount = 0;
  catalogue.types[0].assets[0].header.depCount = -4;
  catalogue.types[1].header.assetCount = 1000;
  TempDir dir;
  auto file = dir.Path() / "assets.hdr";
  AssetHeaderFile::SaveFile(file, catalogue);
  EXPECT_EQ(ReadBack(file), kSmallCatalogueBytes);
}

TEST(AssetHeaderFileTest, SavingReplacesTheFileWhole) {
  TempDir dir;
  auto file = dir.Path() / "assets.hdr";
  AssetHeaderFile::SaveFile(file, SmallCatalogue());
  AssetHeaderCatalogue smaller;
  smaller.header = {"AssetBundles", 1, 0};
  AssetHeaderFile::SaveFile(file, smaller);
  // The second catalogue is just 24 bytes, so any remainder of the longer first file would show up
  // here.
  EXPECT_EQ(ReadBack(file), FileBytes().Str("AssetBundles").Int(1).Int(0).Text());
}

TEST(AssetHeaderFileTest, AFailedSaveLeavesTheFileAsItWas) {
  TempDir dir;
  auto file = dir.Write("assets.hdr", kSmallCatalogueBytes);
  AssetHeaderCatalogue other;
  other.header = {"AssetBundles", 0, 0};

  // Something that is not a file stands where the new bytes would go.
  std::filesystem::create_directories(dir.Path() / "assets.hdr.part" / "held");
  // The folder in the way makes the save fail before the target is replaced, so the old content
  // must still be there.
  EXPECT_THROW(AssetHeaderFile::SaveFile(file, other), std::system_error);
  EXPECT_EQ(ReadBack(file), kSmallCatalogueBytes);
  // Cleared so that the next failure can come only from the tag, and so that the last check can
  // tell whether that save left a .part file.
  std::filesystem::remove_all(dir.Path() / "assets.hdr.part");

  other.header.name = "assetbundles";
  ExpectError<std::invalid_argument>(
      [&] { AssetHeaderFile::SaveFile(file, other); },
      "An asset header file is tagged \"AssetBundles\", not \"assetbundles\"");
  EXPECT_EQ(ReadBack(file), kSmallCatalogueBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "assets.hdr.part"));
}

TEST(AssetHeaderFileTest, AMissingFileIsAnError) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "folder.hdr");
  // A folder at the path is reported just like a path where nothing exists.
  for (const auto& file : {dir.Path() / "none.hdr", dir.Path() / "folder.hdr"}) {
    ExpectError<std::runtime_error>([&] { AssetHeaderFile::LoadFile(file); },
                                    "No asset header file at " + file.string());
  }
}

TEST(AssetHeaderFileTest, BadFilesAreRefusedWithTheFault) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;
  };
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Faults name the byte where the record at fault begins, not the byte where reading stopped.
  // Here types start at 24, the first asset at 24+13 = 37 and its first dependency at 37+27 = 64.
  const std::size_t typeAt = FileBytes().Header(1).Size();
  const std::size_t assetAt = FileBytes().Header(1).Type(1).Size();
  const std::size_t depAt = FileBytes().Header(1).Type(1).Asset(1).Size();
  auto at = [](std::size_t offset) { return " at byte " + std::to_string(offset); };
  // A count is refused when the bytes left cannot hold that many records even with empty strings.
  // A type then takes 12 bytes, an asset 24 and a dependency 16, so 2 types do not fit in 13
  // bytes, 1 asset not in 23 and 3 dependencies not in 19. Such a fault belongs to the record that
  // holds the count, so a bad asset count is reported at its type. A string length past the end
  // counts as truncated, a negative one as malformed.
  const std::vector<Case> cases = {
      {"empty file", "", "truncated file header at byte 0"},
      {"tag cut short", FileBytes().Int(12).Raw("AssetB").Text(),
       "truncated file header at byte 0"},
      {"tag length past the end", FileBytes().Int(kMax - 15).Raw("AssetBundles").Text(),
       "truncated file header at byte 0"},
      {"type count cut short", FileBytes().Str("AssetBundles").Int(0).Raw("\x01\x00"s).Text(),
       "truncated file header at byte 0"},
      {"tag in other letter case", FileBytes().Str("assetbundles").Int(0).Int(0).Text(),
       "not tagged \"AssetBundles\" at byte 0"},
      {"negative type count", FileBytes().Header(-1).Text(), "negative type count -1 at byte 0"},
      {"type count past the end", FileBytes().Header(kMax).Text(),
       "type count 2147483647 is more than the 0 bytes left can hold at byte 0"},
      {"type count past what is left", FileBytes().Header(2).Type(0).Text(),
       "type count 2 is more than the 13 bytes left can hold at byte 0"},
      {"type header cut short", FileBytes().Header(1).Str("Prefab").Int(0).Raw("\x01\x00"s).Text(),
       "truncated type header" + at(typeAt)},
      {"negative string length", FileBytes().Header(1).Int(-1).Int(0).Int(0).Text(),
       "malformed type header" + at(typeAt)},
      {"negative asset count", FileBytes().Header(1).Type(-5).Text(),
       "negative asset count -5" + at(typeAt)},
      {"asset count past what is left",
       FileBytes().Header(1).Type(1).Raw(std::string(23, 0)).Text(),
       "asset count 1 is more than the 23 bytes left can hold" + at(typeAt)},
      {"asset header cut short",
       FileBytes().Header(1).Type(1).Str("f").Str("o").Int(1).Int(1).Str("m").Raw("\0\0"s).Text(),
       "truncated asset header" + at(assetAt)},
      {"negative dependency count", FileBytes().Header(1).Type(1).Asset(-1).Text(),
       "negative dependency count -1" + at(assetAt)},
      {"dependency count past what is left", FileBytes().Header(1).Type(1).Asset(3).Dep().Text(),
       "dependency count 3 is more than the 19 bytes left can hold" + at(assetAt)},
      {"dependency header cut short",
       FileBytes().Header(1).Type(1).Asset(1).Str("g").Str("h").Int(1).Int(5).Raw("ab").Text(),
       "truncated dependency header" + at(depAt)},
      {"dependency md5 with a negative length",
       FileBytes().Header(1).Type(1).Asset(1).Str("g").Str("h").Int(1).Int(-2).Text(),
       "malformed dependency header" + at(depAt)},
      {"one byte after the last record", FileBytes().Header(0).Raw("\0"s).Text(),
       "1 byte after the last record" + at(typeAt)},
      {"bytes after the last record", FileBytes().Header(1).Type(1).Asset(1).Dep().Dep().Text(),
       "19 bytes after the last record" + at(depAt + 19)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same file, and the full message is the path followed by the fault.
    auto file = dir.Write("bad.hdr", c.bytes);
    ExpectError<std::runtime_error>([&] { AssetHeaderFile::LoadFile(file); },
                                    "Bad asset header file " + file.string() + ": " + c.fault);
  }
}

}  // namespace
}  // namespace vesk
