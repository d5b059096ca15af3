#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "vesk/io/ZipReader.h"

namespace vesktest {

// Runs a shell command line; true when it exits with 0.
inline bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

// Runs a Python script (written to `dir`) with the given arguments.
inline bool RunPython(const TempDir& dir, const std::string& script, const std::string& args) {
  auto file = dir.Write("fixture.py", script);
  return RunCommand("python3 " + file.string() + " " + args);
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  auto text = ReadText(file);
  return {text.begin(), text.end()};
}

// The rest of the reader's current entry.
inline std::string ReadEntry(vesk::ZipReader& reader) {
  std::string content;
  std::vector<std::uint8_t> buffer(4096);
  while (auto count = reader.Read(buffer)) {
    content.append(reinterpret_cast<const char*>(buffer.data()), count);
  }
  return content;
}

// Every entry of the archive: name -> content.
inline std::map<std::string, std::string> ReadAllEntries(vesk::ZipReader& reader) {
  std::map<std::string, std::string> entries;
  while (reader.NextEntry()) {
    entries[reader.EntryName()] = ReadEntry(reader);
  }
  return entries;
}

// Every file and folder below `root`, as "/"-separated relative names
// (folders end in "/").
inline std::vector<std::string> ListTree(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    auto name = item.path().lexically_relative(root).generic_string();
    names.push_back(item.is_directory() ? name + "/" : name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A Python script making a zip (first argument) with entries of any name,
// including ones no well-behaved tool writes.
inline const char* kWriteNamedEntriesScript = R"PY(
import sys, zipfile
out = sys.argv[1]
pairs = sys.argv[2:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(0, len(pairs), 2):
        info = zipfile.ZipInfo(pairs[i])
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, pairs[i + 1])
)PY";

// Writes a deflated entry of `size` zero bytes, then patches both of its
// headers to declare `declared` bytes instead (declared == size: honest).
inline const char* kWriteBombScript = R"PY(
import sys, zipfile, struct
out, size, declared = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("zeros.bin", bytes(size))
    z.writestr("after.txt", "still here")
data = bytearray(open(out, "rb").read())
local = data.find(b"PK\x03\x04")
central = data.find(b"PK\x01\x02")
struct.pack_into("<I", data, local + 22, declared)
struct.pack_into("<I", data, central + 24, declared)
open(out, "wb").write(data)
)PY";

// A stored entry of four bytes whose zip64 headers declare 2^60 bytes,
// written field by field.
inline const char* kWriteHugeDeclarationScript = R"PY(
import sys, struct, zlib
out = sys.argv[1]
name, data, declared = b"huge.bin", b"tiny", 1 << 60
crc = zlib.crc32(data)
local_extra = struct.pack("<HHQQ", 1, 16, declared, len(data))
local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, 0, 0, 0, 0x21, crc,
                    0xFFFFFFFF, 0xFFFFFFFF, len(name), len(local_extra)) + name + local_extra
central_extra = struct.pack("<HHQQ", 1, 16, declared, len(data))
central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, 0, 0x21, crc,
                      0xFFFFFFFF, 0xFFFFFFFF, len(name), len(central_extra), 0, 0, 0, 0,
                      0) + name + central_extra
offset = len(local) + len(data)
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0)
open(out, "wb").write(local + data + central + end)
)PY";

}  // namespace vesktest
