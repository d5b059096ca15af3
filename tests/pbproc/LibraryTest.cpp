/*
 * Tests the built library as a whole: which symbols it exports, and whether frames survive while
 * its settings are being written. The export test runs nm on the library file and compares the
 * names as sets, so a missing name fails as much as an extra one. The thread test lets four
 * workers encode and decode while a fifth thread writes settings, and counts failures in an atomic
 * that is checked after all have joined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pbproc/CodecFixture.h"

namespace vesktest {
namespace {

class LibraryTest : public CodecFixture {};

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  const std::string command = "nm -D --defined-only --format=posix '" + library + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> names;
  // The function returns a value, so it cannot use a fatal ASSERT; it records the failure and
  // returns an empty set.
  if (!pipe) {
    ADD_FAILURE() << "cannot run nm";
    return names;
  }
  char line[512];
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::istringstream words(line);
    std::string name;
    // In the posix format the symbol's name is the first word of a line.
    words >> name;
    names.insert(name);
  }
  return names;
}

TEST_F(LibraryTest, ExportsExactlyTheSevenFunctions) {
  const std::set<std::string> expected = {"pbproc_encode",
                                          "pbproc_decode",
                                          "pbproc_set_little_endian",
                                          "pbproc_set_expected_flag",
                                          "pbproc_set_encode_compress",
                                          "pbproc_set_magic_code",
                                          "pbproc_delete_array"};
  EXPECT_EQ(DefinedDynamicSymbols(VESK_PBPROC_LIBRARY), expected);
}

// Frames on several threads while another thread keeps writing the settings
// (with the values they already have): the settings are shared words.
TEST_F(LibraryTest, FramesOnManyThreadsWhileSettingsAreWritten) {
  pbproc_set_encode_compress(1);
  pbproc_set_magic_code(99);
  std::atomic<bool> done{false};
  std::thread setter([&] {
    while (!done.load()) {
      pbproc_set_encode_compress(1);
      pbproc_set_magic_code(99);
      pbproc_set_little_endian(1);
      pbproc_set_expected_flag(0);
    }
  });
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        Bytes body(static_cast<std::size_t>(100 + i), static_cast<unsigned char>(t));
        auto frame = Encode(body, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(i));
        // A failed encode becomes an empty result and is counted below, instead of being
        // dereferenced.
        auto decoded = frame ? Decode(*frame) : std::nullopt;
        if (!decoded || decoded->body != body || decoded->index != i) {
          failures.fetch_add(1);
        }
      }
    });
  }
  // The workers are joined first, so settings are written for as long as frames are in work. Only
  // then is done set, without which the setter's loop, and so its join, would not end.
  for (auto& worker : workers) {
    worker.join();
  }
  done.store(true);
  setter.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace vesktest
